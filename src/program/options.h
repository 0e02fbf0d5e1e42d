// The answers that end the program before any run: the help, the version
// and a usage error, each written outside the stream rules, being the
// system's own text and not the old program's.
#pragma once

#include "program/command_line.h"
#include "program/exit_status.h"

namespace catalogue {

/// Writes the help or the version on standard output; false when it could
/// not be written.
[[nodiscard]] bool answer_option(Mode mode);

/// Writes the error and the pointer to --help on standard error.
void answer_usage_error(const UsageError& error);

/// Done when an answer was written; else "write error" said, and failed.
[[nodiscard]] ExitStatus written_or_failed(bool written);

}  // namespace catalogue
