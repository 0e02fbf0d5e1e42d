// The name search through whole runs: the answers that follow the price
// summary for the lines of "poisk.dat".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using namespace std::string_literals;

// Two records share a name and differ in the other fields, so a test can tell whether the first or
// both were answered. The highest price, 500, is the one the expected summary line repeats.
const std::string kCatalogue =
    catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18") +
    catalogue_line("Salt Mine Hall", "mining", "Quay 3", "75.5", "9-17") +
    catalogue_line("Toy Museum", "dolls", "Elm 14", "99", "11-16") +
    catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), dos_text("Невский"), "500", "10-18");

// Each answer starts with its line break and ends without one, so expected answers are joined
// simply by adding them. Fields are padded on the left, and a name longer than ten characters
// widens its column instead of being cut.
const std::string kToy = "\n│Toy Museum│       toys│ Elm 12│   250│      10-18│";
const std::string kSalt = "\n│Salt Mine Hall│     mining│ Quay 3│  75.5│       9-17│";
const std::string kHermitage = "\n│   Эрмитаж│   живопись│Невский│   500│      10-18│";
// The answer to an empty query, which is also what a read at the end of the file gives after a
// line break.
const std::string kNoData = "\n No data for search";

// The query is repeated exactly, blanks included, with no space added around it.
std::string not_found(const std::string& query) { return "\n name" + query + "not found"; }

struct SearchCase : Labelled {
  std::string queries;
  std::string answers;  // UTF-8, after the search heading
};

class Search : public ::testing::TestWithParam<SearchCase> {};

TEST_P(Search, AnswersEveryRead) {
  TempDir dir;
  dir.write("k.txt", kCatalogue);
  dir.write("poisk.dat", GetParam().queries);
  RunResult run = run_museums(dir, "k.txt\n");
  EXPECT_EQ(run.status, 0);
  // The report is in code page 866, so the UTF-8 expectation is converted before the bytes are
  // compared. Starting at the price line also proves that nothing stands between the summary and
  // the first answer.
  std::string tail = dos_text("Max price: 500\n\n Search name\n" + GetParam().answers);
  ASSERT_TRUE(run.report);
  // A report shorter than the tail would make the subtraction below wrap around and substr throw.
  ASSERT_GE(run.report->size(), tail.size());
  EXPECT_EQ(run.report->substr(run.report->size() - tail.size()), tail);
}

// A read takes up to 19 characters or stops at a line break, and reading goes on until it meets
// the end of the file. So "\r\n" gives two empty queries, while a short last line without a break
// gives one answer and no more. A line of exactly 19 characters leaves its break for the next
// read: the query, an empty one for the break and an empty one for the end make three answers.
// With 38 characters there are two full pieces before those two.
INSTANTIATE_TEST_SUITE_P(
    Cases, Search,
    ::testing::Values(
        SearchCase{{"worked example"},
                   "Toy Museum\r\ntoy museum\r\n\r\nSalt Mine Hall\r\n",
                   kToy + not_found("toy museum") + kNoData + kSalt + kNoData},
        SearchCase{{"last line without a break"}, "Salt Mine Hall", kSalt},
        SearchCase{{"empty query file"}, "", kNoData},
        SearchCase{{"Ctrl-Z first"}, "\x1aToy Museum\r\n", kNoData},
        SearchCase{{"single line break"}, "\r\n", kNoData + kNoData},
        SearchCase{{"19 characters"},
                   "Salt Mine Hall12345\r\n",
                   not_found("Salt Mine Hall12345") + kNoData + kNoData},
        SearchCase{{"19 characters without a break"},
                   "Salt Mine Hall12345",
                   not_found("Salt Mine Hall12345") + kNoData},
        SearchCase{{"38 characters"},
                   std::string(19, 'x') + std::string(19, 'y') + "\r\n",
                   not_found(std::string(19, 'x')) + not_found(std::string(19, 'y')) + kNoData + kNoData},
        SearchCase{{"second piece of a long line is found"},
                   "1234567890123456789Salt Mine Hall\r\n",
                   not_found("1234567890123456789") + kSalt + kNoData},
        SearchCase{{"blanks around the query"},
                   " Toy Museum\r\nToy Museum \r\n   \r\n",
                   not_found(" Toy Museum") + not_found("Toy Museum ") + not_found("   ") + kNoData},
        SearchCase{{"case matters"},
                   "TOY MUSEUM\r\n" + dos_text("эрмитаж") + "\r\n" + dos_text("Эрмитаж"),
                   not_found("TOY MUSEUM") + not_found("эрмитаж") + kHermitage},
        SearchCase{{"equal names give the first"}, "Toy Museum\r\nToy Museum", kToy + kToy},
        // A query ends at its NUL: a first NUL leaves it empty.
        SearchCase{{"NUL in a query"},
                   "Salt Mine Hall\0xyz\r\n\0Toy Museum\r\nToy\0\r\n"s,
                   kSalt + kNoData + not_found("Toy") + kNoData}),
    case_name<SearchCase>);

// -i: each query answered with every record whose name equals it ignoring
// case (Latin, Cyrillic, Ё as Е), in the catalogue's order, typed or named,
// in code page 866 or read from UTF-8; what no name equals, and the empty
// line, as without it.
struct IgnoreCaseCase : Labelled {
  std::vector<std::string> arguments;
  // Holds the catalogue's name when the arguments don't give it, and is empty when they do.
  std::string typed;
  std::string catalogue;
  std::string queries;
  std::string answers;  // UTF-8, after the search heading
};

class IgnoreCase : public ::testing::TestWithParam<IgnoreCaseCase> {};

TEST_P(IgnoreCase, AnswersEveryRecordOfTheNameInOrder) {
  const IgnoreCaseCase& c = GetParam();
  TempDir dir;
  dir.write("k.txt", c.catalogue);
  dir.write("poisk.dat", c.queries);
  RunResult run = run_museums(dir, c.typed, {.arguments = c.arguments});
  EXPECT_EQ(run.status, 0);
  // The tail starts after the price, since the catalogues differ in their highest one: 500 in the
  // shared catalogue, 250 in the UTF-8 one.
  std::string tail = dos_text("\n\n Search name\n" + c.answers);
  ASSERT_TRUE(run.report);
  ASSERT_GE(run.report->size(), tail.size());
  EXPECT_EQ(run.report->substr(run.report->size() - tail.size()), tail);
}

// The second record of the repeated name, which a search without -i does not reach.
const std::string kToyDolls = "\n│Toy Museum│      dolls│ Elm 14│    99│      11-16│";
// "Salt mine" is only the beginning of a name in the catalogue, so it shows that the whole name
// has to match. The last query has the exact case and still must bring both records. It has no
// line break, so no empty query follows it.
const std::string kCaseQueries = "toy museum\r\n" + dos_text("эРМИТАЖ") + "\r\nSalt mine\r\n\r\nToy Museum";
const std::string kCaseAnswers =
    kToy + kToyDolls + kHermitage + not_found("Salt mine") + kNoData + kToy + kToyDolls;

// A UTF-8 catalogue line: the columns count characters.
std::string utf8_line(const std::string& name, const std::string& rest) {
  std::size_t characters = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "Ёлка" is 8 bytes but 4
  // characters, so 14 blanks follow it.
  for (unsigned char c : name) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  // The name may have at most 18 characters, or the unsigned subtraction wraps around.
  return name + std::string(18 - characters, ' ') + rest + "\r\n";
}

// The first two cases expect the same answers whether the catalogue is typed or named. In the
// third the queries are UTF-8 as well: "елка" and "ёЛКА" each bring both records in file order,
// "елки" differs by a letter and brings none, and the end of the file adds the last answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoreCase,
    ::testing::Values(IgnoreCaseCase{{"typed"}, {"-i"}, "k.txt\n", kCatalogue, kCaseQueries, kCaseAnswers},
                      IgnoreCaseCase{
                          {"named"}, {"--ignore-case", "k.txt"}, "", kCatalogue, kCaseQueries, kCaseAnswers},
                      IgnoreCaseCase{{"from UTF-8, Yo as Ye"},
                                     {"-f", "utf-8", "-i", "k.txt"},
                                     "",
                                     utf8_line("Ёлка", "toys         Elm 12        250 10-18") +
                                         utf8_line("ЕЛКА", "toys         Elm 14        99 11-16"),
                                     "елка\r\nёЛКА\r\nелки\r\n",
                                     "\n│      Ёлка│       toys│ Elm 12│   250│      10-18│"
                                     "\n│      ЕЛКА│       toys│ Elm 14│    99│      11-16│"
                                     "\n│      Ёлка│       toys│ Elm 12│   250│      10-18│"
                                     "\n│      ЕЛКА│       toys│ Elm 14│    99│      11-16│" +
                                         not_found("елки") + kNoData}),
    case_name<IgnoreCaseCase>);

// A name field holding a NUL is found by the text before it, trimmed.
TEST(Search, ANameEndsAtItsNul) {
  TempDir dir;
  // The s suffix keeps the text after the NUL, where a plain literal would end. The field's text
  // before it is "ab ", which is shown and searched as "ab".
  dir.write("k.txt", catalogue_line("ab \0cd"s, "toys", "Elm 12", "250", "10-18"));
  dir.write("poisk.dat", "ab\r\n\0xyz\r\nab \r\n"s);
  RunResult run = run_museums(dir, "k.txt\n");
  EXPECT_EQ(run.status, 0);
  std::string row = "\n│        ab│       toys│ Elm 12│   250│      10-18│";
  ASSERT_TRUE(run.report);
  EXPECT_NE(run.report->find(dos_text(row.substr(1) + "\n")), std::string::npos) << "the table row";
  // The blank is trimmed from the record's name but not from the query, so "ab" finds the row and
  // "ab " does not. The query that starts with a NUL counts as empty, as does the read at the end.
  std::string answers = dos_text("Search name\n" + row + kNoData + not_found("ab ") + kNoData);
  EXPECT_EQ(run.report->substr(run.report->size() - answers.size()), answers);
}

// With an empty catalogue the search still runs and answers each read: the name, the empty line
// and the end of the file.
TEST(Search, NoRecordsFindNothing) {
  TempDir dir;
  dir.write("k.txt", "");
  dir.write("poisk.dat", "Toy Museum\r\n\r\n");
  RunResult run = run_museums(dir, "k.txt\n");
  EXPECT_EQ(run.status, 0);
  std::string tail = dos_text("Max price: 0\n\n Search name\n" + not_found("Toy Museum") + kNoData + kNoData);
  ASSERT_TRUE(run.report);
  EXPECT_EQ(run.report->substr(run.report->size() - tail.size()), tail);
}

}  // namespace
}  // namespace testing_support
