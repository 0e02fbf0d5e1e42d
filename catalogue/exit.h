// The end of a run: the clean-up of the streams and the exit status, after
// a complete run or a failure exit.
#pragma once

namespace museums {

// Writes the message to the console output, then ends with status 1.
[[noreturn]] void failure_exit(const char* message);

// Flushes the console output, closes "res.cpp", then the catalogue stream,
// and exits. A report or console output that could not be written turns
// status 0 into 1, the report with "fail" on the console.
[[noreturn]] void exit_after_cleanup(int status);

// Ends the process with the status.
[[noreturn]] void end_process(int status);

}  // namespace museums
