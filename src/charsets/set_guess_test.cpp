/*
 * Checks both ways of feeding the guess in set_guess.h: byte by byte with each offset as the
 * place, and in file blocks with no place. A table of short texts fixes the set and first sign
 * that the byte form gives. Hand-cut blocks then try the CRs, the end mark and sequences split
 * between blocks. Last, random texts go through both forms, with the byte form's answer as the one
 * the block form must match.
 */
#include "charsets/set_guess.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/labelled_case.h"

namespace charsets {
namespace {

using testing_support::case_name;
using testing_support::Labelled;

// The set guessed and the offset of its first sign, taking each byte at
// its offset.
std::optional<std::pair<Charset, std::size_t>> guessed(const std::string& text) {
  SetGuess<std::size_t> guess;
  for (std::size_t i = 0; i < text.size(); ++i) guess.take(static_cast<unsigned char>(text[i]), i);
  auto found = guess.guess();
  if (!found) return {};
  return std::pair{found->set, found->at};
}

// An empty want stands for a text that shows no set other than code page 866. The label is the
// base's part, so each case gives it in inner braces first.
struct GuessCase : Labelled {
  std::string text;
  std::optional<std::pair<Charset, std::size_t>> want;
};

class Guess : public ::testing::TestWithParam<GuessCase> {};

TEST_P(Guess, NamesTheSetAndItsFirstSign) { EXPECT_EQ(guessed(GetParam().text), GetParam().want); }

// Where UTF-8 fails, the letter counts decide, and a tie names nothing: "\xD0\x9C\x9C" counts one
// Windows-1251 byte against two, and "\x80\xC0\x81\xC1" two against two. In the Эрмитаж case only
// DD, F0 and F2 count, as 0xE0-0xEF count for neither set; three against none names Windows-1251.
INSTANTIATE_TEST_SUITE_P(
    Cases, Guess,
    ::testing::Values(GuessCase{{"plain ASCII fits code page 866"}, "Toy Museum 250 10-18", {}},
                      GuessCase{{"code page 866 Cyrillic"}, "\x8C\xE3\xA7\xA5\xA9 Hall", {}},  // Музей
                      GuessCase{{"UTF-8 Cyrillic at its first lead byte"},
                                "Toy \xD0\x9C\xD1\x83\xD0\xB7\xD0\xB5\xD0\xB9",
                                std::pair{Charset::utf8, std::size_t(4)}},
                      GuessCase{{"a four-byte UTF-8 character"},
                                "x\xF0\x9F\x98\x80",
                                std::pair{Charset::utf8, std::size_t(1)}},
                      GuessCase{{"UTF-8 cut short at the end is none"}, "ab\xE2\x82\xAC\xE2", {}},
                      GuessCase{{"a lone continuation byte is no UTF-8"}, "\xD0\x9C\x9C", {}},
                      GuessCase{{"a lead byte of an overlong form is no UTF-8"}, "\xC0\x80", {}},
                      // Эрмитаж in Windows-1251: more of its letters than code page 866's.
                      GuessCase{{"Windows-1251 at its first letter"},
                                "No \xDD\xF0\xEC\xE8\xF2\xE0\xE6",
                                std::pair{Charset::cp1251, std::size_t(3)}},
                      GuessCase{{"as many letters of each set is code page 866"}, "\x80\xC0\x81\xC1", {}},
                      GuessCase{{"broken UTF-8 may still be Windows-1251"},
                                "\xF0\xF0\xF0",
                                std::pair{Charset::cp1251, std::size_t(0)}}),
    case_name<GuessCase>);

// What the run sees: blocks as the file holds them, CRs and all.
std::optional<Charset> guessed_in_blocks(const std::vector<std::string>& blocks) {
  // One guess takes all the blocks, so a sequence left open or an end mark seen in one carries
  // into the next.
  SetGuess<NoPlace> guess;
  for (const std::string& block : blocks)
    guess.take_block(reinterpret_cast<const unsigned char*>(block.data()), block.size());
  auto found = guess.guess();
  return found ? std::optional(found->set) : std::nullopt;
}

TEST(GuessInBlocks, LeavesOutTheCrsAndAllFromTheEndMarkOn) {
  EXPECT_EQ(guessed_in_blocks({"Toy \xD0\r\x9C"}), Charset::utf8) << "a CR takes no place in a sequence";
  // Were 0xFF taken, it would break the UTF-8, and two bytes against one would give Windows-1251.
  EXPECT_EQ(guessed_in_blocks({"\xD0\x9C\x1A\xFF"}), Charset::utf8) << "nothing after the end mark";
  EXPECT_EQ(guessed_in_blocks({"\xD0\x9C\x1A", "\xFF"}), Charset::utf8) << "nor in a later block";
  EXPECT_EQ(guessed_in_blocks({"\x1A\xD0\x9C"}), std::nullopt);
  const std::string plain(70, 'a');
  EXPECT_EQ(guessed_in_blocks({plain + "\xD0", "\x9C" + plain}), Charset::utf8)
      << "a sequence across two blocks";
  // The 'a' after 0xD0 breaks the sequence, and the counts then tie at one each, so no set is
  // named.
  EXPECT_EQ(guessed_in_blocks({plain + "\xD0", plain + "\x9C"}), std::nullopt) << "and one broken there";
}

// The block form, 64 plain bytes at a time, guesses as the byte form
// does over the same text, CRs left out and cut at the end mark, wherever
// the blocks are split.
TEST(GuessInBlocks, AgreesWithTheBytesTakenOneByOne) {
  std::mt19937 random(42);
  const std::string alphabet = std::string("abc \r\n\x1A") + "\xD0\x9C\xB0\xE0\xF0\x80\xC2\xE2\x82\xAC";
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    std::size_t length = random() % 200;
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly plain text, so that the 64-byte steps are taken.
      text += random() % 16 != 0 ? char('a' + random() % 26) : alphabet[random() % alphabet.size()];
    }
    // With no end mark, find gives npos and substr keeps the whole text.
    std::string text_mode = text.substr(0, text.find('\x1A'));
    std::erase(text_mode, '\r');
    std::optional<Charset> want;
    // Only the set is compared, as the block form keeps no offsets.
    if (auto one_by_one = guessed(text_mode)) want = one_by_one->first;
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at < text.size();) {
      // Sizes run from 1 to 140, so blocks fall on both sides of the 64-byte step; substr shortens
      // the last one to what remains.
      std::size_t size = 1 + random() % 140;
      blocks.push_back(text.substr(at, size));
      at += size;
    }
    ASSERT_EQ(guessed_in_blocks(blocks), want) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace charsets
