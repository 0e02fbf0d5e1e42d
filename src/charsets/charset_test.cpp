#include "charsets/charset.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "tests/labelled_case.h"

namespace charsets {
namespace {

TEST(CharsetNamed, TakesTheNamesIconvKnowsInAnyCase) {
  struct Case {
    const char* name;
    std::optional<Charset> charset;
  } cases[] = {
      {"cp866", Charset::cp866},   {"IBM866", Charset::cp866},
      {"866", Charset::cp866},     {"utf-8", Charset::utf8},
      {"UTF8", Charset::utf8},     {"Utf-8", Charset::utf8},
      {"CP1251", Charset::cp1251}, {"windows-1251", Charset::cp1251},
      {"1251", Charset::cp1251},   {"koi8-r", Charset::koi8r},
      {"CSKOI8R", Charset::koi8r}, {"koi8-u", std::nullopt},
      {"latin1", std::nullopt},    {"", std::nullopt},
      {"utf-16", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(charset_named(c.name), c.charset) << c.name;
}

// The bytes decoded in pieces of every size, and the substitutions kept.
std::string decoded(Charset charset, const std::string& bytes, std::size_t piece,
                    std::vector<Substitution>* substitutions = nullptr) {
  std::unique_ptr<CharsetDecoder> decoder = decoder_for(charset);
  decoder->keep_substitutions(substitutions);
  std::string out;
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    std::string part = bytes.substr(at, piece);
    unsigned char room[64];
    std::size_t n = decoder->decode(reinterpret_cast<const unsigned char*>(part.data()), part.size(), room);
    out.append(reinterpret_cast<char*>(room), n);
  }
  unsigned char rest[1];
  out.append(reinterpret_cast<char*>(rest), decoder->finish(rest));
  return out;
}

TEST(Utf8Decoder, OneCodePage866ByteForEachCharacterWhateverThePieces) {
  struct Case {
    std::string utf8;
    std::string cp866;
  } cases[] = {
      {"Эрмитаж", "\x9D\xE0\xAC\xA8\xE2\xA0\xA6"},
      {"\xEF\xBB\xBFToy", "Toy"},  // a byte-order mark at the start is dropped
      {"a\xEF\xBB\xBF", "a?"},     // elsewhere it is a character code page 866 lacks
      {"«—»", "???"},              // one question mark for each character
      {"\xFF\xC3", "??"},          // a byte that cannot be, and a sequence left open
      {"\xC0\xAF", "??"},          // an overlong form is no character
      {"\xED\xA0\x80x", "???x"},   // nor is a surrogate, one for each byte
      {"\xE2\x94x", "?x"},         // a sequence broken off stands as one
      // One for each maximal subpart: longer than needed, beyond U+10FFFF,
      // a start of four bytes broken off, a start of three cut at the end.
      {"\xE0\x80\x80", "???"},
      {"\xF4\x90\x80\x80", "????"},
      {"\xF0\x9F\x98x", "?x"},
      {"x\xE2\x82", "x?"},
      {"\xEF\xBBToy", "?Toy"},  // a byte-order mark cut short is the sequence it began
  };
  for (const Case& c : cases) {
    for (std::size_t piece : {1u, 2u, 3u, 40u}) {
      EXPECT_EQ(decoded(Charset::utf8, c.utf8, piece), c.cp866) << c.utf8 << " in pieces of " << piece;
    }
  }
}

TEST(Utf8Decoder, KeepsWhereEachSubstitutionStands) {
  std::vector<Substitution> kept;
  EXPECT_EQ(decoded(Charset::utf8, "ab\xC3\xA9\xFF", 2, &kept), "ab??");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].at, 2u);
  EXPECT_EQ(kept[0].character, U'é');
  EXPECT_FALSE(kept[0].malformed);
  EXPECT_EQ(kept[1].at, 3u);
  EXPECT_EQ(kept[1].character, 0xFFu);
  EXPECT_TRUE(kept[1].malformed);
}

// What a decoder gives, in pieces cut where `cuts` says, and the
// substitutions it notes.
struct Decoded {
  std::string text;
  std::vector<Substitution> kept;
};
Decoded decoded_in_pieces(const std::string& utf8, const std::vector<std::size_t>& cuts) {
  Decoded d;
  Utf8Decoder decoder(Utf8Decoder::Mark::dropped);
  decoder.keep_substitutions(&d.kept);
  std::vector<unsigned char> room(utf8.size() + 1);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    std::size_t n = decoder.decode(bytes + from, cut - from, room.data());
    d.text.append(reinterpret_cast<char*>(room.data()), n);
    from = cut;
  }
  std::size_t n = decoder.decode(bytes + from, utf8.size() - from, room.data());
  n += decoder.finish(room.data() + n);
  d.text.append(reinterpret_cast<char*>(room.data()), n);
  return d;
}

// A piece is read eight ASCII bytes at a time and a well-formed pair at
// once, while a byte alone goes through the sequence one by one: the two
// give the same bytes and note the same substitutions, however the text
// is cut, over texts made of fragments of every kind (the letters, pairs
// that code page 866 lacks or has outside Cyrillic, longer forms, every
// malformed start, marks, the text rules' bytes).
TEST(Utf8Decoder, InRunsAsByteByByte) {
  const std::vector<std::string> fragments = {
      "a",        "Museum 0 ", "Музей", "Ёё",           "\xC3\xA9", "\xC2\xA0", "\xC2\xB0",
      "\xDF\xBF", "—",         "😀",     "\xEF\xBB\xBF", "\x80",     "\xBF",     "\xC0",
      "\xC1\x81", "\xC2",      "\xDF",  "\xD0\xD0",     "\xE0\x80", "\xE0\xA0", "\xED\xA0\x80",
      "\xF0\x90", "\xF4\x90",  "\xF5",  "\xFF",         "\r\n",     "\x1A",     std::string(1, '\0')};
  std::mt19937 dice(20261226);
  for (int text = 0; text < 3000; ++text) {
    std::string utf8;
    for (int count = int(dice() % 40); count > 0; --count) utf8 += fragments[dice() % fragments.size()];
    std::vector<std::size_t> every_byte, some;
    for (std::size_t at = 1; at < utf8.size(); ++at) {
      every_byte.push_back(at);
      if (dice() % 7 == 0) some.push_back(at);
    }
    Decoded one_by_one = decoded_in_pieces(utf8, every_byte);
    for (const auto& cuts : {std::vector<std::size_t>{}, some}) {
      Decoded in_runs = decoded_in_pieces(utf8, cuts);
      ASSERT_EQ(in_runs.text, one_by_one.text) << testing::PrintToString(utf8);
      ASSERT_EQ(in_runs.kept.size(), one_by_one.kept.size()) << testing::PrintToString(utf8);
      for (std::size_t k = 0; k < in_runs.kept.size(); ++k) {
        EXPECT_EQ(in_runs.kept[k].at, one_by_one.kept[k].at);
        EXPECT_EQ(in_runs.kept[k].character, one_by_one.kept[k].character);
        EXPECT_EQ(in_runs.kept[k].malformed, one_by_one.kept[k].malformed);
      }
    }
  }
}

// The typed text's decoder: a byte-order mark is a character like any other.
std::string decoded(const std::string& utf8) {
  Utf8Decoder decoder;
  std::string out(utf8.size() + 2, '\0');
  auto* at = reinterpret_cast<unsigned char*>(out.data());
  std::size_t n = decoder.decode(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), at);
  n += decoder.finish(at + n);
  out.resize(n);
  return out;
}

struct DecodeCase : testing_support::Labelled {
  std::string utf8;
  std::string cp866;
};

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, GivesOneBytePerCharacter) { EXPECT_EQ(decoded(GetParam().utf8), GetParam().cp866); }

// However the text is cut into pieces, the bytes are the same.
TEST_P(Utf8Decoding, InTwoPiecesGivesTheSame) {
  const std::string& utf8 = GetParam().utf8;
  for (std::size_t cut = 0; cut <= utf8.size(); ++cut) {
    Utf8Decoder decoder;
    std::string out(utf8.size() + 3, '\0');
    auto* at = reinterpret_cast<unsigned char*>(out.data());
    auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = decoder.decode(in, cut, at);
    n += decoder.decode(in + cut, utf8.size() - cut, at + n);
    n += decoder.finish(at + n);
    out.resize(n);
    EXPECT_EQ(out, GetParam().cp866) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    ::testing::Values(DecodeCase{{"ASCII and controls"}, "k.txt\r\n\x1a", "k.txt\r\n\x1a"},
                      DecodeCase{{"Cyrillic"}, "музеи.txt", "\xAC\xE3\xA7\xA5\xA8.txt"},
                      DecodeCase{{"box drawing"}, "╒═╕", "\xD5\xCD\xB8"},
                      DecodeCase{{"no code page 866 form"}, "a€b日c😀", "a?b?c?"},
                      DecodeCase{{"lone continuation bytes"},
                                 "a\x80\xBF"
                                 "b",
                                 "a??b"},
                      DecodeCase{{"sequence broken off"},
                                 "\xD0"
                                 "a\xE2\x94"
                                 "b",
                                 "?a?b"},
                      DecodeCase{{"bytes that never begin one"}, "\xC0\xC1\xF5\xFF", "????"},
                      DecodeCase{{"longer than needed"}, "\xE0\x80\xAF", "???"},
                      DecodeCase{{"surrogate"}, "\xED\xA0\x80", "???"},
                      DecodeCase{{"beyond Unicode"}, "\xF4\x90\x80\x80", "????"},
                      DecodeCase{{"cut at the end"}, "ab\xD0", "ab?"},
                      DecodeCase{{"byte-order mark typed"}, "\xEF\xBB\xBFk", "?k"}),
    testing_support::case_name<DecodeCase>);

struct Utf16Case : testing_support::Labelled {
  std::u16string utf16;
  std::string cp866;
};

// However the text is cut into two pieces, one byte per character.
class Utf16Decoding : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16Decoding, GivesOneBytePerCharacterHoweverCut) {
  const std::u16string& units = GetParam().utf16;
  for (std::size_t cut = 0; cut <= units.size(); ++cut) {
    Utf16Decoder decoder;
    std::string out(units.size() + 3, '\0');
    auto* at = reinterpret_cast<unsigned char*>(out.data());
    std::size_t n = decoder.decode(units.data(), cut, at);
    n += decoder.decode(units.data() + cut, units.size() - cut, at + n);
    n += decoder.finish(at + n);
    out.resize(n);
    EXPECT_EQ(out, GetParam().cp866) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16Decoding,
    ::testing::Values(
        Utf16Case{{"ASCII and controls"}, u"k.txt\r\n\x1a", "k.txt\r\n\x1a"},
        Utf16Case{{"Cyrillic"}, u"музеи.txt", "\xAC\xE3\xA7\xA5\xA8.txt"},
        Utf16Case{{"box drawing"}, u"╒═╕", "\xD5\xCD\xB8"},
        Utf16Case{{"no code page 866 form, never a look-alike"}, u"café ｋ€", "caf? ??"},
        Utf16Case{{"beyond 16 bits"}, u"a😀b", "a?b"},
        Utf16Case{{"lone high surrogate"}, std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b"},
        Utf16Case{{"lone low surrogate"}, std::u16string(u"a") + char16_t(0xDC00) + u"b", "a?b"},
        Utf16Case{{"two high surrogates"}, {char16_t(0xD800), char16_t(0xD800), u'b'}, "??b"},
        Utf16Case{{"cut at the end"}, std::u16string(u"ab") + char16_t(0xD83D), "ab?"}),
    testing_support::case_name<Utf16Case>);

// A set's table against the system's converter, where it has one: by its
// code page on Windows, by its iconv name elsewhere.
std::optional<char32_t> system_character(unsigned code_page, const char* name, unsigned char byte) {
#ifdef _WIN32
  (void)name;
  char in = static_cast<char>(byte);
  wchar_t out[2];
  if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) return std::nullopt;
  return char32_t(out[0]);
#else
  (void)code_page;
  iconv_t converter = iconv_open("UTF-32LE", name);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4];
  char* from = in;
  char* to = reinterpret_cast<char*>(out);
  std::size_t in_left = 1, out_left = 4;
  bool done = iconv(converter, &from, &in_left, &to, &out_left) != std::size_t(-1) && out_left == 0;
  iconv_close(converter);
  if (!done) return std::nullopt;
  return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
#endif
}

struct TableCase : testing_support::Labelled {
  unsigned code_page;
  const char* name;
  char32_t (*character)(unsigned char);
  int undefined;  // the one byte the set leaves undefined; -1 for none
};

class SingleByteTable : public testing::TestWithParam<TableCase> {};

TEST_P(SingleByteTable, IsTheSystemsConverter) {
  const TableCase& c = GetParam();
#ifndef _WIN32
  iconv_t probe = iconv_open("UTF-32LE", c.name);
  if (probe == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "this C library has no " << c.name << " module";
  iconv_close(probe);
#endif
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == c.undefined) continue;  // converters differ on what they give for it
    std::optional<char32_t> system = system_character(c.code_page, c.name, static_cast<unsigned char>(byte));
    ASSERT_TRUE(system) << byte;
    EXPECT_EQ(c.character(static_cast<unsigned char>(byte)), *system) << byte;
  }
  if (c.undefined >= 0) {
    EXPECT_EQ(c.character(static_cast<unsigned char>(c.undefined)), kNotACharacter);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, SingleByteTable,
                         testing::Values(TableCase{{"Windows-1251"}, 1251, "CP1251", cp1251_character, 0x98},
                                         TableCase{{"KOI8-R"}, 20866, "KOI8-R", koi8r_character, -1}),
                         testing_support::case_name<TableCase>);

TEST(SingleByteDecoder, TheirLettersAsCodePage866sAndWhatItLacksAsAQuestionMark) {
  EXPECT_EQ(decoded(Charset::cp1251, "\xDD\xF0\xEC\x98\xAB", 1), "\x9D\xE0\xAC??");
  // KOI8-R's "Эрмитаж", its box drawing, and a square root code page 866 has
  // at another byte; the sign '≤' (0x98) it lacks.
  EXPECT_EQ(decoded(Charset::koi8r, "\xFC\xD2\xCD\xC9\xD4\xC1\xD6\xA0\x96\x98", 3),
            "\x9D\xE0\xAC\xA8\xE2\xA0\xA6\xCD\xFB?");
}

// ASCII is copied eight bytes at a time up to the first byte from 0x80,
// the rest by the table: every byte at every place of runs around that
// width, among ASCII or high bytes, is what it is alone, and is noted
// where it stands.
TEST(SingleByteDecoder, InRunsAsByteByByte) {
  for (Charset charset : {Charset::cp1251, Charset::koi8r}) {
    for (char fill : {'a', '\xC0', '\x98'}) {
      for (std::size_t length = 1; length <= 17; ++length) {
        for (std::size_t at = 0; at < length; ++at) {
          for (int byte = 0; byte < 256; ++byte) {
            std::string run(length, fill);
            run[at] = char(byte);
            std::vector<Substitution> whole, one_by_one;
            ASSERT_EQ(decoded(charset, run, length, &whole), decoded(charset, run, 1, &one_by_one))
                << testing::PrintToString(run);
            ASSERT_EQ(whole.size(), one_by_one.size());
            for (std::size_t k = 0; k < whole.size(); ++k) {
              EXPECT_EQ(whole[k].at, one_by_one[k].at);
              EXPECT_EQ(whole[k].character, one_by_one[k].character);
            }
          }
        }
      }
    }
  }
}

// What lets a count take their bytes undecoded: each byte is one
// character, and only the line break, the CR and the end mark themselves
// are those; UTF-8's characters take more bytes.
TEST(SingleByteDecoder, TheirLinesCountAsTheirBytes) {
  for (Charset charset : {Charset::cp866, Charset::cp1251, Charset::koi8r}) {
    ASSERT_TRUE(counts_as_its_bytes(charset)) << int(charset);
    if (charset == Charset::cp866) continue;  // read as it is
    for (int byte = 0; byte < 256; ++byte) {
      std::string one = decoded(charset, std::string(1, char(byte)), 1);
      ASSERT_EQ(one.size(), 1u) << byte;
      for (char line_byte : {'\n', '\r', '\x1A'}) {
        EXPECT_EQ(one[0] == line_byte, byte == static_cast<unsigned char>(line_byte))
            << int(charset) << ", " << byte;
      }
    }
  }
  EXPECT_FALSE(counts_as_its_bytes(Charset::utf8));
}

TEST(SingleByteDecoder, KeepsWhereEachSubstitutionStands) {
  std::vector<Substitution> kept;
  EXPECT_EQ(decoded(Charset::cp1251,
                    "a\xAB\xDD\x98"
                    "b",
                    2, &kept),
            "a?\x9D?b");
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].at, 1u);
  EXPECT_EQ(kept[0].character, U'«');
  EXPECT_FALSE(kept[0].malformed);
  EXPECT_EQ(kept[1].at, 3u);
  EXPECT_EQ(kept[1].character, 0x98u);
  EXPECT_TRUE(kept[1].malformed);
  kept.clear();
  EXPECT_EQ(decoded(Charset::koi8r, "\x98\x96", 1, &kept), "?\xFB");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].character, U'≤');
  EXPECT_FALSE(kept[0].malformed);
}

}  // namespace
}  // namespace charsets
