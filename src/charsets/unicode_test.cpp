#include "charsets/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace charsets {
namespace {

// What a reader emits: each character, and whether it was malformed (or lone).
using Emitted = std::vector<std::pair<char32_t, bool>>;

template <class Sequence>
Emitted read_utf8(const std::string& bytes) {
  Sequence sequence;
  Emitted out;
  auto emit = [&out](char32_t c, bool malformed) { out.emplace_back(c, malformed); };
  for (char byte : bytes) sequence.take(static_cast<unsigned char>(byte), emit);
  sequence.finish(emit);
  return out;
}

Emitted read_utf16(const std::u16string& units) {
  Utf16Sequence sequence;
  Emitted out;
  auto emit = [&out](char32_t c, bool lone) { out.emplace_back(c, lone); };
  for (char16_t unit : units) sequence.take(unit, emit);
  sequence.finish(emit);
  return out;
}

TEST(EncodeUtf8, GivesTheFormOfEachLength) {
  struct Case {
    char32_t code;
    std::string utf8;
  } cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {U'ж', "\xD0\xB6"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {U'╬', "\xE2\x95\xAC"},
      {0xD800, "\xED\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_of(c.code), c.utf8) << std::hex << std::uint32_t(c.code);
}

// The writer and the reader agree on every code: UTF-8 proper takes each
// but a surrogate, whose three bytes it refuses one by one, as no two of
// them begin a well-formed sequence; WTF-8 takes that too.
TEST(Utf8Sequence, ReadsBackEveryCodeTheWriterWrites) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    std::string utf8 = utf8_of(code);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    Emitted proper = read_utf8<Utf8Sequence>(utf8);
    auto byte = [&utf8](std::size_t i) { return char32_t(static_cast<unsigned char>(utf8[i])); };
    Emitted expected =
        surrogate ? Emitted{{0xED, true}, {byte(1), true}, {byte(2), true}} : Emitted{{code, false}};
    ASSERT_EQ(proper, expected) << std::hex << std::uint32_t(code);
    ASSERT_EQ(read_utf8<Wtf8Sequence>(utf8), (Emitted{{code, false}})) << std::hex << std::uint32_t(code);
  }
}

// WTF-8 differs from UTF-8 in the surrogates alone: every other malformed
// sequence is refused alike.
TEST(Wtf8Sequence, RefusesWhatUtf8DoesButTheSurrogates) {
  struct Case {
    const char* label;
    std::string bytes;
    Emitted emitted;
  } cases[] = {
      {"longer than needed", "\xC0\xAF", {{0xC0, true}, {0xAF, true}}},
      {"three bytes for two", "\xE0\x80\xAF", {{0xE0, true}, {0x80, true}, {0xAF, true}}},
      {"four bytes for three", "\xF0\x8F\xBF\xBF", {{0xF0, true}, {0x8F, true}, {0xBF, true}, {0xBF, true}}},
      {"beyond Unicode", "\xF4\x90\x80\x80", {{0xF4, true}, {0x90, true}, {0x80, true}, {0x80, true}}},
      {"a maximal subpart broken off is one", "\xF0\x9F\x98x", {{0xF0, true}, {U'x', false}}},
      {"its last byte then begins anew", "\xE2\x82\xE2\x82\xAC", {{0xE2, true}, {0x20AC, false}}},
      {"broken off", "\xE2\x94x", {{0xE2, true}, {U'x', false}}},
      {"cut at the end", "a\xD0", {{U'a', false}, {0xD0, true}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_utf8<Wtf8Sequence>(c.bytes), c.emitted) << c.label;
    EXPECT_EQ(read_utf8<Utf8Sequence>(c.bytes), c.emitted) << c.label;
  }
}

TEST(Utf16Sequence, ReadsBackEveryCodeTheWriterWrites) {
  for (char32_t code = 0; code <= 0x10FFFF; ++code) {
    char16_t units[2];
    std::u16string utf16(units, encode_utf16(code, units));
    ASSERT_EQ(utf16.size(), code < 0x10000 ? 1u : 2u) << std::hex << std::uint32_t(code);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    ASSERT_EQ(read_utf16(utf16), (Emitted{{code, surrogate}})) << std::hex << std::uint32_t(code);
  }
}

// A surrogate that is no half of a pair is emitted as itself, and what
// follows a high half that no low one ends begins anew.
TEST(Utf16Sequence, GivesALoneSurrogateAsItself) {
  struct Case {
    const char* label;
    std::u16string units;
    Emitted emitted;
  } cases[] = {
      {"lone high", {u'a', char16_t(0xD800), u'b'}, {{U'a', false}, {0xD800, true}, {U'b', false}}},
      {"lone low", {u'a', char16_t(0xDC00), u'b'}, {{U'a', false}, {0xDC00, true}, {U'b', false}}},
      {"two highs, then a pair",
       {char16_t(0xD800), char16_t(0xD83D), char16_t(0xDE00)},
       {{0xD800, true}, {0x1F600, false}}},
      {"high at the end", {u'a', char16_t(0xD83D)}, {{U'a', false}, {0xD83D, true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_utf16(c.units), c.emitted) << c.label;
}

}  // namespace
}  // namespace charsets
