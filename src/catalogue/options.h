// The answers that end the program before any run: the help, the version
// and a usage error, each written outside the stream rules, being the
// system's own text and not the old program's.
#pragma once

#include "catalogue/command_line.h"

namespace catalogue {

/// The exit status of a command line that makes no sense.
inline constexpr int kUsageStatus = 2;

/// Writes the help or the version on standard output; gives the exit
/// status, 1 with a message on standard error when it could not be written.
int answer_option(Mode mode);

/// Writes the error and the pointer to --help on standard error; gives
/// kUsageStatus.
int answer_usage_error(const UsageError& error);

}  // namespace catalogue
