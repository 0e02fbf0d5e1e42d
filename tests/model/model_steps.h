// The real rendering and the number read, step by step, on the model
// arithmetic: what the program must give, written apart from it.
#pragma once

#include <string>
#include <string_view>

namespace model {

// Sign part and body together, as the real write puts them out unpadded.
std::string render(float x);

struct NumberResult {
  float target;          // the value stored, or the start value
  int state;             // end-of-file 1, failed 2
  std::size_t consumed;  // characters taken from the text
};

// The number read on a good stream holding exactly text (no CR, no Ctrl-Z).
NumberResult read_number(std::string_view text, float start);

}  // namespace model
