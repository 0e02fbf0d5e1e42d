#include "charsets/guess.h"

#include <gtest/gtest.h>

#include <string>

#include "charsets/cp866.h"
#include "tests/labelled_case.h"

namespace charsets {
namespace {

// UTF-8 text in a one-byte set, by the sets' own tables.
std::string in_set(Charset charset, const std::string& utf8) {
  std::string out;
  Utf8Sequence sequence;
  auto put = [&](char32_t c, bool) {
    for (int byte = 0; byte < 256; ++byte) {
      auto b = static_cast<unsigned char>(byte);
      char32_t mine = charset == Charset::cp1251  ? cp1251_character(b)
                      : charset == Charset::koi8r ? koi8r_character(b)
                                                  : unicode_of(b);
      if (mine == c) return out.push_back(static_cast<char>(b));
    }
    ADD_FAILURE() << "no byte for U+" << std::hex << unsigned(c);
  };
  for (char byte : utf8) sequence.take(static_cast<unsigned char>(byte), put);
  return out;
}

Charset guessed(const std::string& bytes) {
  SetGuess guess;
  for (char byte : bytes) guess.take(static_cast<unsigned char>(byte));
  return guess.likely();
}

struct TextCase : testing_support::Labelled {
  std::string utf8;
};

class GuessOfEachSet : public testing::TestWithParam<TextCase> {};

// Each text in each set is named as that set: Windows-1251 and KOI8-R
// share their letters' bytes, one's capitals the other's small letters.
TEST_P(GuessOfEachSet, NamesTheSetTheTextIsIn) {
  const std::string& text = GetParam().utf8;
  EXPECT_EQ(guessed(text), Charset::utf8);
  for (Charset set : {Charset::cp866, Charset::cp1251, Charset::koi8r}) {
    EXPECT_EQ(guessed(in_set(set, text)), set) << name_of(set);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, GuessOfEachSet,
                         testing::Values(TextCase{{"a name with capitals"}, "Государственный Эрмитаж"},
                                         TextCase{{"small letters"}, "живопись"},
                                         TextCase{{"one short word"}, "Музей"},
                                         TextCase{{"a line of a catalogue"},
                                                  "Русский музей     живопись  Инженерная 4  450 10-18"},
                                         TextCase{{"capitals only"}, "МУЗЕЙ ИГРУШКИ"},
                                         TextCase{{"yo"}, "Ёлка ёжика"}),
                         testing_support::case_name<TextCase>);

TEST(SetGuess, IsCodePage866WhereNothingSaysOtherwise) {
  EXPECT_EQ(guessed(""), Charset::cp866);
  EXPECT_EQ(guessed("Toy Museum 250 10-18\r\n"), Charset::cp866);
  EXPECT_EQ(guessed("\xB0\xB1\xB2"), Charset::cp866) << "box drawing, no letter in any set";
}

// UTF-8 only when every sequence is whole and well formed.
TEST(SetGuess, TakesUtf8OnlyWhenItIsWellFormed) {
  EXPECT_EQ(guessed("Музей"), Charset::utf8);
  EXPECT_NE(guessed("Музей\xD0"), Charset::utf8) << "cut at the end";
  EXPECT_NE(guessed("Музей\xD0x"), Charset::utf8) << "broken off by ASCII";
  EXPECT_NE(guessed("Музей\xE0\x80\x80"), Charset::utf8) << "longer than needed";
  EXPECT_NE(guessed("Музей\xED\xA0\x80"), Charset::utf8) << "a surrogate";
}

TEST(SetGuess, FirstSignIsCountedOverTheBytesTaken) {
  SetGuess guess;
  for (char byte : std::string("ab Му") + in_set(Charset::koi8r, "Музей"))
    guess.take(static_cast<unsigned char>(byte));
  EXPECT_EQ(guess.first_sign(Charset::utf8), 3u);
  EXPECT_EQ(guess.first_sign(Charset::cp1251), 3u) << "0xD0 is a letter there";
  EXPECT_EQ(guess.first_sign(Charset::cp866), std::nullopt);
  SetGuess ascii;
  ascii.take('a');
  EXPECT_EQ(ascii.first_sign(Charset::koi8r), std::nullopt);
}

}  // namespace
}  // namespace charsets
