#include "charsets/guess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <random>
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

// A run of plain bytes taken at once is as many takes: the same set and
// the same first signs, counted over every byte, after any text before it.
TEST(SetGuess, PlainRunsAtOnceAsByteByByte) {
  const std::string text = std::string("ab \xD0") + in_set(Charset::koi8r, "Музей") + " x  \xE2\x82 yz " +
                           in_set(Charset::cp1251, "Музей") + "\xD0\x9C !";
  SetGuess by_bytes;
  SetGuess by_runs;
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    std::size_t run = 1;
    while (byte < 0x80 && i + run < text.size() && static_cast<unsigned char>(text[i + run]) < 0x80) ++run;
    for (std::size_t k = 0; k < run; ++k) by_bytes.take(static_cast<unsigned char>(text[i + k]));
    if (byte < 0x80) {
      by_runs.take_plain(reinterpret_cast<const unsigned char*>(text.data() + i), run);
    } else {
      by_runs.take(byte);
    }
    i += run;
    EXPECT_EQ(by_runs.shown(), by_bytes.shown()) << i;
    for (Charset set : {Charset::utf8, Charset::cp1251, Charset::koi8r})
      EXPECT_EQ(by_runs.first_sign(set), by_bytes.first_sign(set)) << i;
  }
}

// What the check makes of a file's bytes: each one but a CR taken, none
// from the end-of-data mark on, and a set named where it is likeliest
// and has shown its sign.
std::optional<Charset> as_the_check_reads(const std::string& bytes) {
  SetGuess guess;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1a) break;
    if (byte != '\r') guess.take(byte);
  }
  Charset set = guess.likely();
  if (set == Charset::cp866 || !guess.first_sign(set)) return {};
  return set;
}

// The named run's block form says what the check says of the same bytes,
// however they are cut into blocks: the runs of plain text it passes in
// long steps, the CRs, a mark in one block and the blocks after it, and
// a sequence cut by a block's end.
TEST(FileGuess, SaysWhatTheCheckSaysWhateverTheBlocks) {
  std::mt19937 random(42);
  const std::string pieces[] = {"Toy Museum 250 10-18\n",
                                std::string(70, 'a'),
                                "\r",
                                "\r\n",
                                "\x1a",
                                "Музей",
                                in_set(Charset::cp1251, "Музей игрушки"),
                                in_set(Charset::koi8r, "Музей игрушки"),
                                "\xD0",
                                "\xE2\x82",
                                "\xB0\xB1",
                                "\x8C\xE3\xA7\xA5\xA9"};
  for (int round = 0; round < 5000; ++round) {
    std::string bytes;
    for (int n = std::uniform_int_distribution<int>(0, 12)(random); n > 0; --n)
      bytes += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    FileGuess guess;
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t length =
          std::min(bytes.size() - at, std::uniform_int_distribution<std::size_t>(1, 200)(random));
      guess.take_block(reinterpret_cast<const unsigned char*>(bytes.data() + at), length);
      at += length;
    }
    ASSERT_EQ(guess.looks_like(), as_the_check_reads(bytes)) << round << ": " << bytes;
  }
}

}  // namespace
}  // namespace charsets
