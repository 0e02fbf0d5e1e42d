#include "check/catalogue_check.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace catalogue {
namespace {

// A line in the fixed columns: name 1-18, kind 19-31, address 32-45.
std::string line(std::string_view name, std::string_view kind, std::string_view address,
                 std::string_view rest) {
  std::string text(name);
  text.resize(18, ' ');
  text += kind;
  text.resize(31, ' ');
  text += address;
  text.resize(45, ' ');
  return text + std::string(rest) + "\r\n";
}

struct Kept {
  std::size_t line;
  Museum record;
};
class Keeper final : public CheckedSink {
 public:
  explicit Keeper(std::vector<Kept>& kept) : kept_(kept) {}
  void keep(std::size_t line, const Museum& record) override { kept_.push_back({line, record}); }

 private:
  std::vector<Kept>& kept_;
};

// The records that the export writes are the ones the run reads: each
// with the line it starts on; after a misread price the run's blank ones,
// of no line; the finding at the price's place.
TEST(FindingsOf, GiveEachRecordAsTheRunReadsIt) {
  const std::string held = line("Toy Museum", "toys", "Elm 12", "250 10-18") +
                           line("Salt Mine Hall", "mining", "Quay 3", "free 9-17") +
                           line("Railway Museum", "technology", "Station Sq. 1", "350 10-17");
  std::size_t count = 0;
  std::vector<Kept> records;
  Keeper keeper(records);
  std::string findings = findings_of({"k.txt", &held}, false, count, &keeper);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(findings,
            "k.txt:2:46: price is not a number: 'free 9-17'; its price is 0 and every later record "
            "is blank\n");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].line, 1u);
  EXPECT_STREQ(records[0].record.name, "Toy Museum");
  EXPECT_EQ(records[0].record.price, 250.0f);
  EXPECT_STREQ(records[0].record.hours, "10-18");
  EXPECT_EQ(records[1].line, 2u);
  EXPECT_STREQ(records[1].record.name, "Salt Mine Hall");
  EXPECT_EQ(records[1].record.price, 0.0f);
  EXPECT_EQ(records[2].line, 0u);
  EXPECT_STREQ(records[2].record.name, "");
}

// A clean catalogue has no finding; one in UTF-8 read as code page 866 is
// said once, with the set to read it in, and read in that set it is clean.
TEST(FindingsOf, SayTheCharacterSetOnceAndNothingOfACleanCatalogue) {
  const std::string utf8 = line("Эрмитаж", "paintings", "Palace Sq. 2", "500 10-18");
  std::size_t count = 0;
  EXPECT_EQ(findings_of({"k.txt", &utf8}, false, count),
            "k.txt:1:1: text looks like UTF-8, not code page 866; "
            "run with --from-code=utf-8\n");
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(findings_of({"k.txt", &utf8, charsets::Charset::utf8}, false, count), "");
  const std::string clean = line("Toy Museum", "toys", "Elm 12", "250 10-18");
  EXPECT_EQ(findings_of({"k.txt", &clean}, false, count), "");
  EXPECT_EQ(count, 0u);
}

// KOI8-R and Windows-1251 share their letters' bytes: a KOI8-R catalogue
// is named as KOI8-R, and read in it is clean.
TEST(FindingsOf, TellKoi8rFromWindows1251) {
  const std::string koi8r = line("\xEB\xD5\xCE\xD3\xD4\xCB\xC1\xCD\xC5\xD2\xC1", "", "", "300 11-18");
  const std::string cp1251 = line("\xCA\xF3\xED\xF1\xF2\xEA\xE0\xEC\xE5\xF0\xE0", "", "", "300 11-18");
  std::size_t count = 0;
  EXPECT_EQ(findings_of({"k.txt", &koi8r}, false, count),
            "k.txt:1:1: text looks like KOI8-R, not code page 866; run with --from-code=koi8-r\n");
  EXPECT_EQ(findings_of({"k.txt", &koi8r, charsets::Charset::koi8r}, false, count), "");
  EXPECT_EQ(findings_of({"k.txt", &cp1251}, false, count),
            "k.txt:1:1: text looks like Windows-1251, not code page 866; run with --from-code=cp1251\n");
}

}  // namespace
}  // namespace catalogue
