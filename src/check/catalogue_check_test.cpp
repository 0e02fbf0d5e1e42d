#include "check/catalogue_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "tests/counted_new.h"
#include "tests/fixed_columns_line.h"

namespace catalogue {
namespace {

using testing_support::fixed_columns_line;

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
  const std::string held = fixed_columns_line("Toy Museum", "toys", "Elm 12", "250 10-18") +
                           fixed_columns_line("Salt Mine Hall", "mining", "Quay 3", "free 9-17") +
                           fixed_columns_line("Railway Museum", "technology", "Station Sq. 1", "350 10-17");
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
  const std::string utf8 = fixed_columns_line("Эрмитаж", "paintings", "Palace Sq. 2", "500 10-18");
  std::size_t count = 0;
  EXPECT_EQ(findings_of({"k.txt", &utf8}, false, count),
            "k.txt:1:1: text looks like UTF-8, not code page 866; "
            "run with --from-code=utf-8\n");
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(findings_of({"k.txt", &utf8, charsets::Charset::utf8}, false, count), "");
  const std::string clean = fixed_columns_line("Toy Museum", "toys", "Elm 12", "250 10-18");
  EXPECT_EQ(findings_of({"k.txt", &clean}, false, count), "");
  EXPECT_EQ(count, 0u);
}

// KOI8-R and Windows-1251 share their letters' bytes: a KOI8-R catalogue
// is named as KOI8-R, and read in it is clean.
TEST(FindingsOf, TellKoi8rFromWindows1251) {
  const std::string koi8r =
      fixed_columns_line("\xEB\xD5\xCE\xD3\xD4\xCB\xC1\xCD\xC5\xD2\xC1", "", "", "300 11-18");
  const std::string cp1251 =
      fixed_columns_line("\xCA\xF3\xED\xF1\xF2\xEA\xE0\xEC\xE5\xF0\xE0", "", "", "300 11-18");
  std::size_t count = 0;
  EXPECT_EQ(findings_of({"k.txt", &koi8r}, false, count),
            "k.txt:1:1: text looks like KOI8-R, not code page 866; run with --from-code=koi8-r\n");
  EXPECT_EQ(findings_of({"k.txt", &koi8r, charsets::Charset::koi8r}, false, count), "");
  EXPECT_EQ(findings_of({"k.txt", &cp1251}, false, count),
            "k.txt:1:1: text looks like Windows-1251, not code page 866; run with --from-code=cp1251\n");
}

// Where most lines are not valid in the set given, or have characters that
// code page 866 lacks read in it, the wrong set is said once with the one
// the bytes fit, a few findings follow, and the line that more are left
// out comes last.
TEST(FindingsOf, SayOnceThatTheSetGivenIsWrongAndListAFew) {
  const std::string clean = fixed_columns_line("Toy Museum", "toys", "Elm 12", "250 10-18");
  struct Case {
    const char* label;
    std::string held;
    charsets::Charset given;
    std::string findings;
  } cases[] = {
      {"Windows-1251 read as UTF-8",
       fixed_columns_line("\xDD\xF0\xEC\xE8\xF2\xE0\xE6", "k", "a", "500 10-18") +
           fixed_columns_line("\xCA\xF3\xED\xF1\xF2\xEA\xE0\xEC\xE5\xF0\xE0", "k", "a", "300 11-18") + clean,
       charsets::Charset::utf8,
       "k.txt: most lines are not valid UTF-8; the text looks like Windows-1251: run with "
       "--from-code=cp1251\n"
       "k.txt:1:1: byte 0xDD is not valid utf-8; the run reads it as '?'\n"
       "k.txt:1:2: byte 0xF0 is not valid utf-8; the run reads it as '?'\n"
       "k.txt:1:3: byte 0xEC is not valid utf-8; the run reads it as '?'\n"
       "k.txt: more characters that code page 866 lacks, and bytes not valid in UTF-8, than are listed\n"},
      {"code page 866 read as Windows-1251",
       fixed_columns_line("\x9D\xE0\xAC\xA8\xE2\xA0\xA6", "k", "a", "500 10-18") +
           fixed_columns_line("\x8A\xE3\xAD\xE1\xE2\xAA\xA0\xAC\xA5\xE0\xA0", "k", "a", "300 11-18") + clean,
       charsets::Charset::cp1251,
       "k.txt: most lines read as Windows-1251 have characters that code page 866 lacks; the text looks like "
       "code page 866: run with --from-code=cp866\n"
       "k.txt:1:1: character U+045C is not in code page 866; the run reads it as '?'\n"
       "k.txt:1:3: character U+00AC is not in code page 866; the run reads it as '?'\n"
       "k.txt:1:7: character U+00A6 is not in code page 866; the run reads it as '?'\n"
       "k.txt: more characters that code page 866 lacks, and bytes not valid in Windows-1251, than are "
       "listed\n"},
      // Bytes that are no letter in any set (box drawing, '°', '±'): each
      // is listed, as before.
      {"most lines wrong, no set fits better",
       fixed_columns_line("ab\xB0", "k", "a", "1 h") + fixed_columns_line("cd\xB1", "k", "a", "1 h"),
       charsets::Charset::utf8,
       "k.txt:1:3: byte 0xB0 is not valid utf-8; the run reads it as '?'\n"
       "k.txt:2:3: byte 0xB1 is not valid utf-8; the run reads it as '?'\n"},
      // The text is the set given; only a line is wrong: each is listed.
      {"one line in three wrong",
       clean + fixed_columns_line("\xDD\xF0\xEC\xE8\xF2\xE0\xE6", "k", "a", "1 h") + clean,
       charsets::Charset::utf8,
       "k.txt:2:1: byte 0xDD is not valid utf-8; the run reads it as '?'\n"
       "k.txt:2:2: byte 0xF0 is not valid utf-8; the run reads it as '?'\n"
       "k.txt:2:3: byte 0xEC is not valid utf-8; the run reads it as '?'\n"
       "k.txt:2:4: byte 0xE8 is not valid utf-8; the run reads it as '?'\n"
       "k.txt:2:5: byte 0xF2 is not valid utf-8; the run reads it as '?'\n"
       "k.txt:2:6: byte 0xE0 is not valid utf-8; the run reads it as '?'\n"
       "k.txt:2:7: byte 0xE6 is not valid utf-8; the run reads it as '?'\n"},
  };
  for (const Case& c : cases) {
    std::size_t count = 0;
    EXPECT_EQ(findings_of({"k.txt", &c.held, c.given}, false, count), c.findings) << c.label;
    EXPECT_EQ(count, std::size_t(std::count(c.findings.begin(), c.findings.end(), '\n'))) << c.label;
  }
}

// The line that more were found than are listed comes after every other
// finding, a later line's too.
TEST(FindingsOf, SayLastThatMoreAreLeftOut) {
  std::string guillemets;
  for (int i = 0; i < 40; ++i) guillemets += "«";
  const std::string held = fixed_columns_line("a", "k", "a", "1 " + guillemets) +
                           fixed_columns_line("b", "k", "a", "1 " + guillemets) +
                           fixed_columns_line("c", "k", "a", "1 " + guillemets) +
                           fixed_columns_line("d", "k", "a", "12,50 10-18");
  std::size_t count = 0;
  std::string findings = findings_of({"k.txt", &held, charsets::Charset::utf8}, false, count);
  EXPECT_EQ(count, 102u) << "the first 100 of 120, the comma, and the line that says so";
  EXPECT_TRUE(findings.ends_with(
      "k.txt:4:48: decimal comma in the price: the run reads 12 and takes ',50 10-18' as the hours\n"
      "k.txt: more characters that code page 866 lacks, and bytes not valid in UTF-8, than are listed\n"))
      << findings;
}

// The check holds its lines in one buffer and makes each record's
// findings only where there are some: a catalogue eight times as long
// costs a few more doublings of that buffer, not an allocation a record.
TEST(FindingsOf, AllocateNothingForEachRecord) {
  auto allocations_for = [](std::size_t records) {
    std::string held;
    for (std::size_t i = 0; i < records; ++i)
      held +=
          fixed_columns_line("Museum " + std::to_string(i), "\x8C\xE3\xA7\xA5\xA9", "Elm 12", "99.99 10-18");
    std::size_t count = 0;
    std::vector<Kept> records_kept;
    records_kept.reserve(records);
    Keeper keeper(records_kept);
    std::size_t before = testing_support::allocations_made;
    std::string findings = findings_of({"k.txt", &held}, false, count, &keeper);
    EXPECT_EQ(count, 0u) << findings;
    return testing_support::allocations_made - before;
  };
  std::size_t few = allocations_for(1000);
  EXPECT_LE(allocations_for(8000), few + 12) << few;
}

}  // namespace
}  // namespace catalogue
