/*
 * Runs trim_blanks in place on a table of short strings and compares what is left.
 */
#include "catalogue/reader.h"

#include <gtest/gtest.h>

#include <string>

namespace catalogue {
namespace {

// Tabs, inner blanks and the byte 0xA0 must survive, since only 0x20 is stripped.
TEST(TrimBlanks, StripsOnlyBlanksAtBothEnds) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},           {"     ", ""},         {"  Glass Museum  ", "Glass Museum"},
      {"a  b", "a  b"},   {"\tkind ", "\tkind"}, {" addr\t", "addr\t"},
      {"\xA0x\xA0", "\xA0x\xA0"},
  };
  for (const Case& c : cases) {
    char field[32];
    c.in.copy(field, c.in.size());
    // copy writes no terminator, and trim_blanks(field) measures with strlen.
    field[c.in.size()] = '\0';
    trim_blanks(field);
    EXPECT_EQ(std::string(field), c.out) << "'" << c.in << "'";
  }
}

}  // namespace
}  // namespace catalogue
