// Runs the built program in a scratch directory with typed input, and gives
// back the exact console bytes, the report bytes and the exit status.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/temp_dir.h"

// In a test body: what the test needs and does not find skips it by
// hand; CI has everything (MUSEUMS_REQUIRE_ALL), so there it fails.
#define NEED(condition, what)                                            \
  do {                                                                   \
    if (!(condition)) {                                                  \
      if (std::getenv("MUSEUMS_REQUIRE_ALL") != nullptr) FAIL() << what; \
      GTEST_SKIP() << what;                                              \
    }                                                                    \
  } while (false)

namespace testing_support {

// What a run writes first.
inline const std::string kPrompt = "enter file name - ";

struct RunResult {
  std::string console;
  std::string errors;                 // what went to standard error
  std::string terminal;               // what reached the pseudo-terminal, when one was given
  std::string unread;                 // typed on the terminal and left in its input queue at the end
  std::string shown_before_typing;    // what the terminal had shown when the typing began
  std::optional<std::string> report;  // none when "res.cpp" is no file
  int status = -1;                    // -1 when the program did not exit by itself
  bool timed_out = false;
};

struct RunOptions {
  std::string console_path = {};        // where standard output goes; a scratch file if empty
  bool append_console = false;          // console_path is appended to, as >> does
  bool close_console = false;           // standard output closed, as >&- does
  bool console_to_closed_pipe = false;  // standard output a pipe that nobody reads
  bool terminal = false;                // a pseudo-terminal as the controlling terminal
  const char* term = "xterm";
  std::string input_path = {};       // standard input is this file instead of the typed text, as < does
  bool close_input = false;          // standard input closed, as <&- does
  bool type_on_terminal = false;     // typed on the terminal, which is then standard input
  bool console_on_terminal = false;  // standard output is the terminal
  bool errors_on_terminal = false;   // standard error is the terminal
  int type_delay_ms = 0;             // typing starts this long after the start
  std::string type_later = {};       // typed as much later again
  // Each text is typed on the terminal type_delay_ms after it has shown its
  // cue, after the cue before it: for a program whose start takes its own
  // time, and a terminal that it sets up in the meantime.
  std::vector<std::pair<std::string, std::string>> type_on_cue = {};
  int show_delay_ms = 0;                      // the terminal's output is read only after this long
  bool nonblocking_input = false;             // standard input inherited in non-blocking mode
  bool typed_through_pipe = false;            // standard input a pipe that the typed text is written to
  bool background = false;                    // in a process group apart from the terminal's foreground
  bool ignore_sigttin = false;                // a background read of the terminal fails instead of stopping
  long file_size_limit = 0;                   // bytes, as ulimit -f sets it; 0 for none
  long address_space_limit = 0;               // bytes, as ulimit -v sets it; 0 for none
  std::vector<std::string> environment = {};  // NAME=value settings for the program, after LC_MESSAGES=C
  std::vector<std::string> arguments = {};
  int timeout_seconds = 20;
};

// The program runs in dir, with TERM set, detached from any terminal
// unless one is asked for; a cross-built one runs under its emulator.
RunResult run_museums(const TempDir& dir, const std::string& typed, const RunOptions& options = {});

// False where an address-space limit would bind the emulator or the
// sanitizers' shadow memory rather than the program.
bool address_space_limit_applies();

// True when the program under test is the Windows one, run through wine.
bool windows_program();

// The environment that puts the fault shim under the program with one
// fault; none where the shim cannot be used in this build (under an
// emulator) or cannot give that fault (an allocation fault beside the
// sanitizers' allocator). The faults:
// MUSEUMS_FAULT_READ=name:n (the n-th open of a file of that name gets EIO
// on its first read; name:n:bytes, on the read after that many bytes),
// MUSEUMS_FAULT_CLOSE=name (closing it reports EINTR),
// MUSEUMS_FAULT_ALLOC_ABOVE=bytes (larger allocations fail; with
// ":then-all", every one after the first that failed),
// MUSEUMS_FAULT_REPLACE=name:n:other (other is renamed over name just
// before its n-th open), MUSEUMS_FAULT_SLOW_OPEN=name:n:ms (its n-th open
// waits that long first), MUSEUMS_FAULT_CALL=fsync or renameat (each such
// call fails with EIO).
std::optional<std::vector<std::string>> fault_environment(const std::string& fault);

// What a shell command writes on standard output; nothing when it cannot
// be run or fails.
std::optional<std::string> output_of(const std::string& command);

// Code page 866 bytes of a UTF-8 text, each "\n" stored as "\r\n".
std::string dos_text(std::string_view utf8);

// One catalogue line in its fixed columns: name 1-18, kind 19-31,
// address 32-45, then the price text and the hours, ended by CR LF.
std::string catalogue_line(std::string_view name, std::string_view kind, std::string_view address,
                           std::string_view price, std::string_view hours);

}  // namespace testing_support
