// The names that Windows keeps for its devices wherever they stand: a
// write to "aux.csv" or "sub\nul.txt" reaches a serial port or nowhere,
// never a file of that name. The rule alone, on every system, so that its
// cases are tested wherever the tests run; windows.cpp applies it.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace platform::detail {

/// What a UTF-8 path names under Windows' rule: the last part of the path
/// (after the last '\' or '/', or a drive's "C:"), up to its first '.' or
/// ':' and without the blanks before them, is CON, PRN, AUX, NUL, COM1 to
/// COM9, LPT1 to LPT9 or COM or LPT with a superscript 1, 2 or 3, in any
/// case. A path that begins "\\?\" is taken by the system as it is, and
/// names a file.
DeviceName windows_device_name(std::string_view path);

}  // namespace platform::detail
