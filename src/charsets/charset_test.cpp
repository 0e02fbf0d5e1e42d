#include "charsets/charset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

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
      {"1251", Charset::cp1251},   {"latin1", std::nullopt},
      {"", std::nullopt},          {"utf-16", std::nullopt},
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
      {"\xED\xA0\x80x", "?x"},     // nor is a surrogate
      {"\xE2\x94x", "?x"},         // a sequence broken off stands as one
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

// The Windows-1251 table against the system's converter, where it has one.
std::optional<char32_t> system_cp1251(unsigned char byte) {
#ifdef _WIN32
  char in = static_cast<char>(byte);
  wchar_t out[2];
  if (MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, out, 2) != 1) return std::nullopt;
  return char32_t(out[0]);
#else
  iconv_t converter = iconv_open("UTF-32LE", "CP1251");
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

TEST(Cp1251, TableIsTheSystemsConverter) {
#ifndef _WIN32
  iconv_t probe = iconv_open("UTF-32LE", "CP1251");
  if (probe == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "this C library has no CP1251 module";
  iconv_close(probe);
#endif
  for (int byte = 0; byte < 256; ++byte) {
    if (byte == 0x98) continue;  // undefined: converters differ on what they give for it
    std::optional<char32_t> system = system_cp1251(static_cast<unsigned char>(byte));
    ASSERT_TRUE(system) << byte;
    EXPECT_EQ(cp1251_character(static_cast<unsigned char>(byte)), *system) << byte;
  }
  EXPECT_EQ(cp1251_character(0x98), kNotACharacter);
  EXPECT_EQ(decoded(Charset::cp1251, "\xDD\xF0\xEC\x98\xAB", 1), "\x9D\xE0\xAC??");
}

}  // namespace
}  // namespace charsets
