#include "charsets/wide_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace charsets {
namespace {

std::u16string of_cp866(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  out.resize(std::size_t(put_utf16_of_cp866(text, out.data()) - out.data()));
  return out;
}

std::u16string of_utf8(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  out.resize(std::size_t(put_utf16_of_utf8(text, out.data()) - out.data()));
  return out;
}

// The letters, the box drawing and the last byte, as the console shows
// them at code page 866; the control bytes and ASCII as they are.
TEST(WideText, CodePage866BytesAreTheirCharacters) {
  EXPECT_EQ(of_cp866("\x8C\xE3\xA7\xA5\xA9 \xCD\xB3\xFC\xFF"), u"Музей ═│№\u00A0");
  EXPECT_EQ(of_cp866(std::string_view("a\r\n\x01\0", 5)), std::u16string(u"a\r\n\x01\0", 5));
}

TEST(WideText, Utf8IsItsCharactersAndMalformedSequencesAreReplaced) {
  struct Case {
    const char* utf8;
    std::u16string utf16;
  } cases[] = {
      {"Музей, café", u"Музей, café"},
      {"\xF0\x9F\x98\x80!", u"\U0001F600!"},  // beyond 16 bits: a surrogate pair
      {"a\xFFz", u"a\uFFFDz"},                // a byte that begins nothing
      {"\xD0", u"\uFFFD"},                    // cut off at the end
      {"\xD0"
       "A",
       u"\uFFFDA"},                             // cut off by the next character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // longer than needed
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // a surrogate's own code, a byte at a time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(of_utf8(c.utf8), c.utf16);
  }
}

// Pieces cut where utf8_piece says keep every character whole, and so
// give together what the whole text gives.
TEST(WideText, Utf8PiecesEndNoCharacterInItsMiddle) {
  std::string text =
      "ab\xF0\x9F\x98\x80"
      "Музей";
  for (std::size_t most = 4; most <= text.size() + 1; ++most) {
    SCOPED_TRACE(most);
    std::u16string joined;
    for (std::string_view rest = text; !rest.empty();) {
      std::size_t piece = utf8_piece(rest, most);
      ASSERT_GT(piece, 0u);
      ASSERT_LE(piece, most);
      joined += of_utf8(rest.substr(0, piece));
      rest.remove_prefix(piece);
    }
    EXPECT_EQ(joined, of_utf8(text));
  }
  // A run of continuation bytes longer than a character's is cut anyway.
  EXPECT_EQ(utf8_piece("\x80\x80\x80\x80\x80\x80", 4), 4u);
}

}  // namespace
}  // namespace charsets
