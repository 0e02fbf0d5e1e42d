#include "console/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// What a name or a quoted text may hold that would steer the terminal or
// forge a line, and what must stay: the letters of code page 866 and of
// UTF-8, and bytes that are no such sequence.
TEST(WithoutControls, ShowsEachControlAsOneQuestionMark) {
  struct Case {
    const char* label;
    std::string text;
    std::string shown;
  } cases[] = {
      {"a title escape", "a\x1b]0;x\x07z", "a?]0;x?z"},
      {"a line break that forges a finding", "k.txt\nk.txt:1: ok", "k.txt?k.txt:1: ok"},
      {"CR, DEL and NUL",
       std::string("a\rb\x7f"
                   "c\0d",
                   7),
       "a?b?c?d"},
      {"C1 CSI and NEL in UTF-8",
       "a\xc2\x9b"
       "31m\xc2\x85z",
       "a?31m?z"},
      {"right-to-left override",
       "txt.\xe2\x80\xae"
       "exe",
       "txt.?exe"},
      {"line and paragraph separators",
       "a\xe2\x80\xa8"
       "b\xe2\x80\xa9",
       "a?b?"},
      {"isolates and marks", "\xe2\x81\xa6\xe2\x81\xa9\xe2\x80\x8f\xd8\x9c", "????"},
      {"Cyrillic in UTF-8", "Музей.txt", "Музей.txt"},
      {"code page 866 letters", "\x8c\xe3\xa7\xa5\xa9\x9b", "\x8c\xe3\xa7\xa5\xa9\x9b"},
      {"no-break space and a cut sequence",
       "a\xc2\xa0"
       "b\xe2\x80",
       "a\xc2\xa0"
       "b\xe2\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(without_controls(c.text), c.shown);
  }
}

// The place's name is shown in line, whatever follows it.
TEST(Place, GivesTheLineAndColumnThatItHas) {
  EXPECT_EQ(place("k.txt"), "k.txt: ");
  EXPECT_EQ(place("k.txt", 12), "k.txt:12: ");
  EXPECT_EQ(place("k.txt", 12, 3), "k.txt:12:3: ");
  EXPECT_EQ(place("a\nk.txt", 1), "a?k.txt:1: ");
}

}  // namespace
}  // namespace console
