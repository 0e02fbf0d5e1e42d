#include "exchange/zip.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace exchange {
namespace {

// The check values that the CRC-32's definition gives, and one byte of
// every value, which only a table built right gets.
TEST(Crc32, GivesTheKnownCheckValues) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += char(byte);
  struct Case {
    std::string_view bytes;
    std::uint32_t crc;
  } cases[] = {
      {"", 0x00000000},          {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926}, {"The quick brown fox jumps over the lazy dog", 0x414FA339},
      {every_byte, 0x29058C73},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crc32(c.bytes), c.crc) << c.bytes.size() << " bytes";
    // In two pieces, the second's CRC taken on from the first's.
    std::string_view first = c.bytes.substr(0, c.bytes.size() / 3);
    EXPECT_EQ(crc32(c.bytes.substr(first.size()), crc32(first)), c.crc) << c.bytes.size() << " bytes";
  }
}

// Two entries, byte for byte, one given in pieces: each local header then
// its bytes, the directory that points back at each, and its end; numbers
// little-endian, the date 1980-01-01 00:00 in each header, the same on
// every run.
TEST(StoredZip, WritesEachEntryStoredAndTheDirectoryOfThem) {
  StoredZip zip;
  zip.add("a", {"h", "", "i"});
  zip.add("d/b", {});
  using namespace std::string_literals;
  const std::string common_a =
      "\x14\0\0\0\0\0\0\0\x21\0"s
      "\xAC\x2A\x93\xD8"s
      "\2\0\0\0\2\0\0\0\1\0\0\0"s;
  const std::string common_b =
      "\x14\0\0\0\0\0\0\0\x21\0"s
      "\0\0\0\0"s
      "\0\0\0\0\0\0\0\0\3\0\0\0"s;
  const std::string local_a = "PK\3\4"s + common_a + "a" + "hi";
  const std::string local_b = "PK\3\4"s + common_b + "d/b";
  const std::string directory = "PK\1\2\x14\0"s + common_a + "\0\0\0\0\0\0\0\0\0\0\0\0\0\0"s + "a" +
                                "PK\1\2\x14\0"s + common_b + "\0\0\0\0\0\0\0\0\0\0\x21\0\0\0"s + "d/b";
  const std::string end = "PK\5\6\0\0\0\0\2\0\2\0"s + char(directory.size()) + "\0\0\0"s +
                          char(local_a.size() + local_b.size()) + "\0\0\0\0\0"s;
  EXPECT_EQ(crc32("hi"), 0xD8932AACU);
  EXPECT_EQ(std::move(zip).finish(), local_a + local_b + directory + end);
}

// No entry is an archive of its end alone, which zip programs open.
TEST(StoredZip, OfNoEntryIsTheEndAlone) {
  using namespace std::string_literals;
  EXPECT_EQ(StoredZip().finish(), "PK\5\6"s + std::string(18, '\0'));
}

}  // namespace
}  // namespace exchange
