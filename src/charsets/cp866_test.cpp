#include "charsets/cp866.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "tests/labelled_case.h"

namespace charsets {
namespace {

std::string utf8_of(unsigned char byte) {
  unsigned char out[kMostUtf8Bytes];
  return std::string(reinterpret_cast<char*>(out), std::size_t(put_utf8(byte, out) - out));
}

std::string shown_utf8_of(unsigned char byte) {
  unsigned char out[kMostUtf8Bytes];
  return std::string(reinterpret_cast<char*>(out), std::size_t(put_utf8_shown(byte, out) - out));
}

// What reaches a terminal holds no control byte but the line break and the
// CR before it; the other bytes are as put_utf8 gives them.
TEST(PutUtf8Shown, NeverPassesAControlByte) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    std::string shown = shown_utf8_of(static_cast<unsigned char>(byte));
    if (byte == '\n' || byte == '\r' || (byte >= 0x20 && byte != 0x7F)) {
      EXPECT_EQ(shown, utf8_of(static_cast<unsigned char>(byte)));
      continue;
    }
    for (char c : shown) EXPECT_GE(static_cast<unsigned char>(c), 0x20);
    EXPECT_NE(shown, "\x7F");
  }
  EXPECT_EQ(shown_utf8_of(0x1B), "←");
  EXPECT_EQ(shown_utf8_of(0x07), "•");
  EXPECT_EQ(shown_utf8_of(0x09), "○");
}

std::string decoded(const std::string& utf8) {
  Utf8Decoder decoder;
  std::string out(utf8.size() + 2, '\0');
  auto* at = reinterpret_cast<unsigned char*>(out.data());
  std::size_t n = decoder.decode(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), at);
  n += decoder.finish(at + n);
  out.resize(n);
  return out;
}

// The system's own converter: Windows' code page 866, or the C library's
// iconv where it has one (a cross-built one may not).
class SystemConverter {
 public:
#ifdef _WIN32
  bool available() const { return true; }
  std::string utf8_of(unsigned char byte) const {
    wchar_t wide[2];
    char out[8];
    int units = MultiByteToWideChar(866, 0, reinterpret_cast<const char*>(&byte), 1, wide, 2);
    int length = WideCharToMultiByte(CP_UTF8, 0, wide, units, out, sizeof out, nullptr, nullptr);
    return std::string(out, std::size_t(length));
  }
#else
  SystemConverter() : converter_(iconv_open("UTF-8", "CP866")) {}
  ~SystemConverter() {
    if (available()) iconv_close(converter_);
  }
  bool available() const { return converter_ != reinterpret_cast<iconv_t>(-1); }
  std::string utf8_of(unsigned char byte) const {
    char in = char(byte);
    char out[8];
    char* in_at = &in;
    std::size_t in_left = 1;
    char* out_at = out;
    std::size_t out_left = sizeof out;
    if (iconv(converter_, &in_at, &in_left, &out_at, &out_left) == std::size_t(-1)) return "";
    return std::string(out, sizeof out - out_left);
  }

 private:
  iconv_t converter_;
#endif
};

TEST(Cp866, AgreesWithTheSystemsConverter) {
  SystemConverter system;
  if (!system.available()) GTEST_SKIP() << "no CP866 converter here";
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(system.utf8_of(static_cast<unsigned char>(byte)), utf8_of(static_cast<unsigned char>(byte)))
        << byte;
  }
}

// A text of every byte, the NUL and the high half among them, is each
// byte's UTF-8 in turn.
TEST(Cp866, TextIsItsBytesInUtf8) {
  std::string text, expected;
  for (int byte = 0; byte < 256; ++byte) {
    text += char(byte);
    expected += utf8_of(static_cast<unsigned char>(byte));
  }
  EXPECT_EQ(utf8_of_cp866(text), expected);
  EXPECT_EQ(utf8_of_cp866("\x8C\xE3\xA7\xA5\xA9 \xCD"), "Музей ═");
}

TEST(Cp866, EveryByteComesBackFromItsUtf8) {
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(cp866_of(unicode_of(static_cast<unsigned char>(byte))), byte);
    EXPECT_EQ(decoded(utf8_of(static_cast<unsigned char>(byte))), std::string(1, char(byte))) << byte;
  }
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
                      DecodeCase{{"longer than needed"}, "\xE0\x80\xAF", "?"},
                      DecodeCase{{"surrogate"}, "\xED\xA0\x80", "?"},
                      DecodeCase{{"beyond Unicode"}, "\xF4\x90\x80\x80", "?"},
                      DecodeCase{{"cut at the end"}, "ab\xD0", "ab?"}),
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

}  // namespace
}  // namespace charsets
