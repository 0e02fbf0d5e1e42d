// The end of a run: the clean-up of the streams and the exit status, after
// a complete run or a failure exit.
#pragma once

namespace catalogue {

/// Writes the message to the console output, then ends with status 1.
[[noreturn]] void failure_exit(const char* message);

/// Keeps the message of a fault that does not end the run (a file that
/// could not be read to its end); the first one kept is what a run that
/// would end with status 0 shows at its exit instead.
void note_failure(const char* message);

/// Flushes the console output, closes "res.cpp", then the catalogue stream,
/// drops unread typed input, and exits. A noted failure, or a report that
/// could not be written ("fail"), turns status 0 into 1 with its message on
/// the console; so does a console output that could not be written.
[[noreturn]] void exit_after_cleanup(int status);

/// What ends the process after the clean-up. A harness that runs whole
/// runs inside one process sets a hook that unwinds back to it; a hook that
/// returns leaves the process to end as usual.
using ExitHook = void (*)(int status);
void set_exit_hook(ExitHook hook);

}  // namespace catalogue
