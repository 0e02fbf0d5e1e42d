#include "charsets/case_fold.h"

#include <gtest/gtest.h>

#include "charsets/cp866.h"

namespace charsets {
namespace {

// The small letter of a character as Unicode says it for the letters code
// page 866 has, Ё and ё being е: worked out from the characters, not from
// the bytes' ranges, so that a slip in the table's ranges shows.
char32_t expected_fold(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c >= U'А' && c <= U'Я') return c + 0x20;
  if (c == U'Ё' || c == U'ё') return U'е';
  if (c >= U'Ѐ' && c <= U'Џ') return c + 0x50;  // Є, Ї, Ў among them
  return c;
}

TEST(CaseFold, FoldsEveryByteAsUnicodeDoes) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    char32_t expected = expected_fold(unicode_of(static_cast<unsigned char>(byte)));
    EXPECT_EQ(unicode_of(static_cast<unsigned char>(folded(static_cast<char>(byte)))), expected);
  }
}

TEST(CaseFold, FoldsTextAByteForAByte) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Toy Museum", "toy museum", true},
      {"\x8C\xE3\xA7\xA5\xA9", "\xAC\x93\x87\x85\x89", true},  // Музей, мУЗЕЙ
      {"\xF0\xAB\xAA\xA0", "\xA5\xAB\xAA\xA0", true},          // Ёлка, елка
      {"\xF1\xAB\xAA\xA0", "\x85\x8B\x8A\x80", true},          // ёлка, ЕЛКА
      {"\xA8", "\xA9", false},                                 // и, й
      {"Toy", "Toy ", false},
      {"[", "{", false},  // 0x5B and 0x7B differ in the bit that letters' case is
      {"", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(equal_folded(c.a, c.b), c.equal);
    EXPECT_EQ(folded(c.a) == folded(c.b), c.equal);
  }
}

}  // namespace
}  // namespace charsets
