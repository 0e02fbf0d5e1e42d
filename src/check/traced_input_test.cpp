#include "check/traced_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "records/reader.h"
#include "tests/input_rest.h"
#include "textio/number_read.h"

namespace catalogue {
namespace {

// Bytes of every kind that the rules or the trace take apart, CRs, line
// breaks, a rare Ctrl-Z, NULs and high bytes among plain text, long enough
// to span blocks.
std::string random_bytes(std::mt19937& rng) {
  static constexpr unsigned char kAlphabet[] = {'a',  'b',  ' ',  ' ',  '1',  '.',  '-',
                                                '\r', '\r', '\n', '\n', '\t', 0x00, 0x80,
                                                0xA0, 0xE0, 0xC3, 0xFF, '7',  '0',  'z'};
  std::string bytes(std::uniform_int_distribution<std::size_t>(0, 3000)(rng), '\0');
  for (char& b : bytes) {
    b = char(kAlphabet[std::uniform_int_distribution<std::size_t>(0, std::size(kAlphabet) - 1)(rng)]);
    if (std::uniform_int_distribution<int>(0, 4000)(rng) == 0) b = 0x1a;
  }
  return bytes;
}

// The text-mode characters: up to the first Ctrl-Z, without the CRs.
std::string characters_of(const std::string& raw) {
  std::string text;
  for (char c : raw.substr(0, raw.find('\x1a')))
    if (c != '\r') text += c;
  return text;
}

// The place of the character after the first `consumed` ones.
Position place_after(const std::string& text, std::size_t consumed) {
  Position at;
  for (std::size_t i = 0; i < consumed; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

// One of the reads that the count, the records and the query check make.
void read_one(textio::InputStream& in, unsigned kind, std::int16_t capacity) {
  char line[256];
  float price = 0;
  switch (kind) {
    case 0:
      in.read_line(line, capacity);
      break;
    case 1:
      textio::read_number(in, price);
      break;
    case 2:
      if (in.peek_char() != textio::kEndMarker) in.consume_char();
      break;
    case 3:
      (void)in.read_line_in_buffer(std::size_t(capacity));
      break;
    default:
      (void)in.next_char();
  }
}

// Between any two reads the place is that of the next character that a
// read takes, as the same reads of a plain stream leave it, whatever the
// blocks the trace hands over.
TEST(TracedInput, PlacesTheNextCharacterBetweenAnyTwoReads) {
  static constexpr std::int16_t kCapacities[] = {1, 2, 5, 14, 15, 19, 80, 255};
  std::mt19937 rng(44);
  for (int round = 0; round < 150; ++round) {
    std::string raw = random_bytes(rng);
    std::string text = characters_of(raw);
    struct Step {
      unsigned kind;
      std::int16_t capacity;
    };
    std::vector<Step> steps(60);
    for (Step& s : steps) {
      s = {std::uniform_int_distribution<unsigned>(0, 4)(rng),
           kCapacities[std::uniform_int_distribution<std::size_t>(0, std::size(kCapacities) - 1)(rng)]};
    }
    // The places found from each block's line breaks, and as each byte is
    // traced.
    TracedInput by_breaks(kFixedColumns, Traced::places);
    TracedInput by_bytes(kFixedColumns, Traced::lines);
    by_breaks.hold(raw);
    by_bytes.hold(raw);
    for (std::size_t n = 0; n < steps.size(); ++n) {
      read_one(by_breaks, steps[n].kind, steps[n].capacity);
      read_one(by_bytes, steps[n].kind, steps[n].capacity);
      textio::MemoryInput plain(raw);
      for (std::size_t i = 0; i <= n; ++i) read_one(plain, steps[i].kind, steps[i].capacity);
      std::size_t consumed = text.size() - testing_support::rest_of(plain).size();
      ASSERT_EQ(by_breaks.position(), place_after(text, consumed)) << "round " << round << ", read " << n;
      ASSERT_EQ(by_bytes.position(), place_after(text, consumed)) << "round " << round << ", read " << n;
    }
  }
}

// After the count, the lines hold every character read, split at the line
// breaks; a line holds what the rules took of it, a CR or the Ctrl-Z alone
// too. The lone CRs in the fixed columns and the end mark stand where a
// byte-at-a-time reading found them.
TEST(TracedInput, KeepsWhatTheCountRead) {
  std::mt19937 rng(4404);
  for (int round = 0; round < 150; ++round) {
    std::string raw = random_bytes(rng);
    TracedInput traced(kFixedColumns, Traced::lines);
    traced.hold(raw);
    ASSERT_TRUE(count_lines(traced)) << round;
    std::vector<std::string> lines;
    std::vector<Position> lone_crs;
    std::optional<Position> mark;
    Position at;
    std::optional<Position> cr;
    for (std::size_t i = 0; i < raw.size() && !mark; ++i) {
      char c = raw[i];
      if (lines.size() < at.line) lines.emplace_back();
      if (cr && c != '\n' && c != '\r') lone_crs.push_back(*cr);
      cr.reset();
      if (c == '\r') {
        if (at.column <= kFixedColumns) cr = at;
      } else if (c == '\x1a') {
        if (i + 1 < raw.size()) mark = at;
        break;
      } else if (c == '\n') {
        at = {at.line + 1, 1};
      } else {
        lines.back() += c;
        ++at.column;
      }
    }
    ASSERT_EQ(traced.line_count(), lines.size()) << round;
    for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(traced.lines()[i], lines[i]) << round;
    EXPECT_EQ(traced.lone_crs(), lone_crs) << round;
    EXPECT_EQ(traced.early_end_mark(), mark) << round;
  }
}

}  // namespace
}  // namespace catalogue
