#include "platform/i18n.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/mo_catalogue.h"

namespace platform {
namespace {

TEST(Patterns, FillInTurnAndDropAHoleWithoutText) {
  EXPECT_EQ(filled("«%s» для «%s»", {"a", "b"}), "«a» для «b»");
  EXPECT_EQ(filled("«%s» и %s", {"a"}), "«a» и ");
  EXPECT_EQ(filled("без дыр", {"a"}), "без дыр");
  EXPECT_EQ(filled("%s%%s", {"100", "x"}), "100%x");
}

std::vector<unsigned char> file_bytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The catalogue msgfmt compiled from po/ru.po, as Windows reads it.
TEST(MoCatalogue, FindsTheTranslationsMsgfmtWrote) {
  std::vector<unsigned char> bytes = file_bytes(MUSEUMS_TEST_CATALOGUE);
  if (bytes.empty()) GTEST_SKIP() << "no museums.mo was built: msgfmt (Debian: gettext) is missing";
  MoCatalogue catalogue(bytes);
  EXPECT_GT(catalogue.size(), 2u);
  ASSERT_NE(catalogue.find("write error"), nullptr);
  EXPECT_STREQ(catalogue.find("write error"), "ошибка записи");
  EXPECT_STREQ(catalogue.find("extra operand '%s'"), "лишний операнд «%s»");
  EXPECT_EQ(catalogue.find("write erro"), nullptr);
  EXPECT_EQ(catalogue.find("write error "), nullptr);
  EXPECT_EQ(catalogue.find(""), nullptr);  // the header, which is no translation
  EXPECT_EQ(catalogue.find("fail"), nullptr);
}

// A catalogue of the header and two texts, as msgfmt lays it out: the
// header's seven words, the table of the English texts at 28, that of the
// translations at 52, the strings from 76.
std::vector<unsigned char> small_catalogue(bool big_endian) {
  std::vector<unsigned char> bytes;
  auto word = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<unsigned char>(value >> (big_endian ? 24 - 8 * i : 8 * i)));
  };
  const std::uint32_t layout[] = {0x950412de, 0,  3, 28, 52, 0,
                                  0,                               // magic, revision, count, tables, no hash
                                  0,          76, 1, 77, 1,  79,   // "", "a", "b"
                                  0,          76, 1, 81, 1,  83};  // "", "A", "B"
  for (std::uint32_t value : layout) word(value);
  const char strings[] = "\0a\0b\0A\0B";
  bytes.insert(bytes.end(), strings, strings + sizeof strings);
  return bytes;
}

TEST(MoCatalogue, ReadsEitherByteOrder) {
  for (bool big_endian : {false, true}) {
    std::vector<unsigned char> bytes = small_catalogue(big_endian);
    MoCatalogue catalogue(bytes);
    EXPECT_EQ(catalogue.size(), 3u);
    EXPECT_STREQ(catalogue.find("a"), "A");
    EXPECT_STREQ(catalogue.find("b"), "B");
    EXPECT_EQ(catalogue.find("c"), nullptr);
    EXPECT_EQ(catalogue.find("0"), nullptr);
  }
}

// Bytes that are no catalogue, or are cut short, translate nothing and
// are never read past their end.
TEST(MoCatalogue, FindsNothingInBrokenBytes) {
  std::vector<unsigned char> cut = small_catalogue(false);
  cut.pop_back();  // the last translation's NUL
  EXPECT_STREQ(MoCatalogue(cut).find("a"), "A");
  EXPECT_EQ(MoCatalogue(cut).find("b"), nullptr);
  std::vector<unsigned char> header_only = small_catalogue(false);
  header_only.resize(60);  // the tables cut
  EXPECT_EQ(MoCatalogue(header_only).size(), 0u);
  EXPECT_EQ(MoCatalogue(header_only).find("a"), nullptr);
  std::vector<unsigned char> wrong_magic = small_catalogue(false);
  wrong_magic[0] ^= 1;
  EXPECT_EQ(MoCatalogue(wrong_magic).find("a"), nullptr);
  std::vector<unsigned char> far_string = small_catalogue(false);
  far_string[28 + 12] = 0xff;  // "a" said to lie far past the end
  EXPECT_EQ(MoCatalogue(far_string).find("a"), nullptr);
  EXPECT_EQ(MoCatalogue(std::span<const unsigned char>()).find("a"), nullptr);
}

}  // namespace
}  // namespace platform
