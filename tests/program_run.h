// Runs the built program in a scratch directory with typed input, and gives
// back the exact console bytes, the report bytes and the exit status.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tests/temp_dir.h"

namespace testing_support {

struct RunResult {
  std::string console;
  std::string terminal;  // what reached the controlling terminal, when one was given
  std::optional<std::string> report;  // none when "res.cpp" is no file
  int status = -1;
};

struct RunOptions {
  std::string console_path;  // where standard output goes; a scratch file if empty
  bool terminal = false;     // a pseudo-terminal as the controlling terminal
  const char* term = "xterm";
};

// The program runs in dir, with TERM set, detached from any terminal
// unless one is asked for; a cross-built one runs under its emulator.
RunResult run_museums(const TempDir& dir, const std::string& typed, const RunOptions& options = {});

// Code page 866 bytes of a UTF-8 text, each "\n" stored as "\r\n".
std::string dos_text(std::string_view utf8);

// One catalogue line in its fixed columns: name 1-18, kind 19-31,
// address 32-45, then the price text and the hours, ended by CR LF.
std::string catalogue_line(std::string_view name, std::string_view tipe, std::string_view adrs,
                           std::string_view price, std::string_view time);

}  // namespace testing_support
