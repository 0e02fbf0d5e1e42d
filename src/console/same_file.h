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

/// True when both names denote one existing file.
bool same_file(const char* a, const char* b);

/// True when the named file is the open one; false when file is kNoFile.
bool is_open_file(const char* name, platform::Handle file);

/// True when two open handles are one file; false when either is kNoFile.
bool same_open_file(platform::Handle a, platform::Handle b);

}  // namespace console
