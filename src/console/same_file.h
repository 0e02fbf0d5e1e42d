// Whether two names, or a name and an open file, denote one file: the
// guards that keep the report from being written over its own input or
// into the console output. A character device (/dev/null, a terminal) is
// never "one file" with anything here: opening it empties nothing, and
// what is written to it is not read back.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace console {

/// True when two identities are one file for the guards: never a device;
/// a disk file that the system could not fully name may be the other, and
/// a guard that cannot tell refuses rather than give way.
bool one_file(const std::optional<platform::FileIdentity>& a, const std::optional<platform::FileIdentity>& b);

/// A file as the guards compare it: the open one when given (for a name
/// that stands for a standard stream, as "-" does, the file that the shell
/// opened for it), else the one its name denotes; neither, no file.
struct FileRef {
  const char* name = nullptr;
  platform::Handle open = platform::kNoFile;
};

/// The file's identity; nothing when there is no such file.
std::optional<platform::FileIdentity> identity_of(const FileRef& file);

/// True when both denote one existing file.
bool same_file(const FileRef& a, const FileRef& b);

/// True when two open handles are one file; false when either is kNoFile.
bool same_open_file(platform::Handle a, platform::Handle b);

}  // namespace console
