/*
 * Folds and compares whole texts through the one-byte fold; texts of different lengths are never
 * equal.
 */
#include "charsets/case_fold.h"

#include <algorithm>

namespace charsets {

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = folded(c);
  return out;
}

bool equal_folded(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return folded(x) == folded(y); });
}

}  // namespace charsets
