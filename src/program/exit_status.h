// The exit statuses, one table for every way the program ends: the help,
// the version, a run, a check and a command line that makes no sense.
#pragma once

#include <cstdlib>

namespace catalogue {

enum ExitStatus : int {
  kDone = EXIT_SUCCESS,    // a complete run or check, the help or the version written
  kFailed = EXIT_FAILURE,  // a run that failed, a check that found something, output not written
  kUsageError = 2,         // a command line that makes no sense; nothing else done
};

}  // namespace catalogue
