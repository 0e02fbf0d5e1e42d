// A file name typed at the console, as the file system knows it.
#pragma once

#include <cstddef>

#include "console/cp866.h"

namespace console {

/// Room for the system's form of a typed name of up to `characters`.
inline constexpr std::size_t system_name_room(std::size_t characters) {
  return characters * kMostUtf8Bytes + 1;
}

/// The typed code page 866 name in UTF-8 when the console decoded it from
/// UTF-8 (the file system there speaks UTF-8), as typed otherwise. Cut to
/// fit room, never in the middle of a character.
void name_for_system(const char* typed, bool typed_in_utf8, char* out, std::size_t room);

}  // namespace console
