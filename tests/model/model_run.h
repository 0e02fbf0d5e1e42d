// The whole typed run written again from the program's rules, plainly:
// C strings and strlen, one byte at a time, the table searched in order.
// It shares nothing with the program; the end-to-end comparison and the
// run fuzzer hold the program to it byte for byte.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace model {

struct RunInput {
  std::string typed;                         // the console input, byte for byte
  std::map<std::string, std::string> files;  // the directory before the run: name -> bytes
};

struct RunOutput {
  std::string console;                // the console output as a redirected file receives it
  std::optional<std::string> report;  // "res.cpp" after the run; none when there is no such file
  int status = 0;
  // The run is one that the rules leave open, and the rest of the output
  // is not the run's: the typed name leads out of the directory (an
  // absolute path, or ".."), where the model does not know the files, or
  // the catalogue holds a number of more digits than the extended range
  // can take (the number read's choice).
  bool undetermined = false;
};

// A run without options, with standard input and output redirected to
// files: no screen clear reaches the console bytes, and the last line is
// left open as the old program left it (only a terminal's is ended).
RunOutput run(const RunInput& input);

}  // namespace model
