#include "charsets/cp866.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

#include "charsets/charset.h"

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

// A run, converted into room for exactly kMostUtf8Bytes a byte (so that a
// store past it is the sanitizers' to see), against its bytes one at a time.
void expect_run_is_each_byte(const std::string& run) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(run.data());
  std::vector<unsigned char> room(run.size() * kMostUtf8Bytes + (run.empty() ? 1 : 0));
  std::string one_by_one, shown_one_by_one;
  for (unsigned char byte : run) {
    one_by_one += utf8_of(byte);
    shown_one_by_one += shown_utf8_of(byte);
  }
  unsigned char* end = put_utf8_run(bytes, run.size(), room.data());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(room.data()), std::size_t(end - room.data())), one_by_one);
  end = put_utf8_run_shown(bytes, run.size(), room.data());
  EXPECT_EQ(std::string(reinterpret_cast<char*>(room.data()), std::size_t(end - room.data())),
            shown_one_by_one);
}

// A run is taken eight bytes at a time where they are their own UTF-8 (and,
// shown, no control byte among them), else byte by byte: every byte at
// every place of runs around that width, among bytes on each side of the
// tests' edges (0x1F and 0x20, 0x7E and 0x7F, 0x7F and 0x80, the line
// break that a shown run keeps).
TEST(PutUtf8Run, IsEachByteInTurnWhereverItStands) {
  for (char fill : {'a', '\x1F', ' ', '~', '\x7F', '\n', '\x80', '\xFF'}) {
    for (std::size_t length = 0; length <= 17; ++length) {
      SCOPED_TRACE(testing::Message()
                   << "fill " << int(static_cast<unsigned char>(fill)) << ", length " << length);
      expect_run_is_each_byte(std::string(length, fill));
      for (std::size_t at = 0; at < length; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string run(length, fill);
          run[at] = char(byte);
          expect_run_is_each_byte(run);
        }
      }
    }
  }
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += char(byte);
  expect_run_is_each_byte(every_byte + every_byte);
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

}  // namespace
}  // namespace charsets
