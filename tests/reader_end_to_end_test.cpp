// The catalogue reader through whole runs: the count and the echo of every
// record on the console, with the fields as the fixed columns give them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using namespace std::string_literals;

using ::testing::StartsWith;

// The console of a complete run: prompt, name, the count twice, and each
// record's fields run together after a line end.
std::string echo(int count, const std::vector<std::string>& records) {
  // One record "X" gives the prompt, then "k.txt1", "1", an empty line and "X", with no line end
  // after the last record.
  std::string text = kPrompt + "k.txt" + std::to_string(count) + "\r\n" + std::to_string(count) + "\r\n";
  for (const std::string& record : records) text += "\r\n" + record;
  return text;
}

// The empty poisk.dat leaves nothing to search for. The result holds the report's bytes itself, so
// a test can look at them after the folder's object is gone.
RunResult read_catalogue(const std::string& catalogue) {
  TempDir dir;
  dir.write("k.txt", catalogue);
  dir.write("poisk.dat", "");
  return run_museums(dir, "k.txt\n");
}

// The blanks before the prices are there on purpose: the echo must show 150 and 250 without them.
const std::string kGlass = catalogue_line("Glass Museum", "Crafts", "5 Quay Road", "  150", "10-18 daily");
const std::string kToy = catalogue_line("Toy Museum", "toys", "Elm 12", "  250", "10-18");

// In each case count equals the number of records, since a line that yields no fields is still
// echoed, as "0": empty texts and a zero price.
struct ReaderCase : Labelled {
  std::string catalogue;
  int count;
  std::vector<std::string> records;
};

// The instantiation below names this suite Cases/Reader, so the plain TESTs of Reader further down
// form a suite of their own and can do without the fixture.
class Reader : public ::testing::TestWithParam<ReaderCase> {};

// The whole console is compared, so a stray byte fails the case. Malformed catalogues are expected
// to end with status 0 too.
TEST_P(Reader, CountsAndEchoes) {
  const ReaderCase& c = GetParam();
  RunResult run = read_catalogue(c.catalogue);
  EXPECT_EQ(run.console, echo(c.count, c.records));
  EXPECT_EQ(run.status, 0);
}

// Fields run on across line ends. After "Short" the kind takes 13 characters of the next line,
// "Toy Museum", and the address the next 14, "toys"; the price then meets "Elm", which is no
// number, and gives 0. Once a price has failed, the records left are empty. Hours stop after 79
// characters: of 85 h's behind a blank, 78 stay and 7 become the next name. The wide line has 47
// characters before its 207 z's, 254 in all, and adds two to the count.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reader,
    ::testing::Values(
        ReaderCase{{"worked example"}, kGlass, 1, {"Glass MuseumCrafts5 Quay Road15010-18 daily"}},
        ReaderCase{{"empty catalogue"}, "", 0, {}},
        ReaderCase{
            {"extra empty line"}, kGlass + "\r\n", 2, {"Glass MuseumCrafts5 Quay Road15010-18 daily", "0"}},
        ReaderCase{{"last line without a break"},
                   kGlass + kToy.substr(0, kToy.size() - 2),
                   2,
                   {"Glass MuseumCrafts5 Quay Road15010-18 daily", "Toy MuseumtoysElm 1225010-18"}},
        ReaderCase{{"Ctrl-Z after the last line"},
                   kGlass + "\x1a" + kToy,
                   1,
                   {"Glass MuseumCrafts5 Quay Road15010-18 daily"}},
        ReaderCase{{"short line shifts the next one"}, "Short\r\n" + kToy, 2, {"ShortToy Museumtoys0", "0"}},
        ReaderCase{{"18 characters leave an empty kind"},
                   "Eighteen-character\r\nStreet 1234567 99 open\r\n",
                   2,
                   {"Eighteen-characterStreet 123456799open", "0"}},
        ReaderCase{{"31 characters leave an empty address"},
                   std::string("Museum of Clocks  clocks       \r\n") + "42 noon\r\n",
                   2,
                   {"Museum of Clocksclocks42noon", "0"}},
        ReaderCase{{"line ending after column 45"},
                   catalogue_line("Lone", "k", "a", "", "").substr(0, 45) + "\r\n" + kToy,
                   2,
                   {"Lonek"
                    "a0",
                    "0"}},
        ReaderCase{{"price with a suffix"},
                   catalogue_line("Bell Hall", "bells", "Hill 1", "150rub", "9-5"),
                   1,
                   {"Bell HallbellsHill 1150rub 9-5"}},
        ReaderCase{{"price that is no number"},
                   catalogue_line("Bad", "x", "y", "free", "all day") + kToy,
                   2,
                   {"Badxy0", "0"}},
        ReaderCase{{"more than 79 characters after the price"},
                   catalogue_line("Long", "k", "a", "1", std::string(85, 'h')) + kToy,
                   2,
                   {"Longka1" + std::string(78, 'h'), "hhhhhhhToy Museumtoys0"}},
        ReaderCase{{"blank-only and tab fields"},
                   catalogue_line("   ", "\tkind", "addr\t", "3", "   "),
                   1,
                   {"\tkindaddr\t3"}},
        ReaderCase{{"negative price"},
                   catalogue_line("Debt House", "loss", "Down 1", "-5", "never"),
                   1,
                   {"Debt HouselossDown 1-5never"}},
        ReaderCase{{"254-character line counts twice"},
                   catalogue_line("Wide", "w", "a", "7", std::string(254 - 47, 'z')) + kToy,
                   3,
                   {"Widewa7" + std::string(78, 'z'), std::string(45, 'z') + "0", "0"}},
        // A NUL is stored with the field, and the text ends there: what
        // follows it in the field is dropped before the trim.
        ReaderCase{{"NUL in each field"},
                   catalogue_line("ab \0cd"s, "\0toys"s, "Elm\0 12"s, "250", "10 \0-18"s),
                   1,
                   {"abElm25010"}},
        ReaderCase{{"NUL after the price starts the hours"},
                   catalogue_line("Bell Hall", "bells", "Hill 1", "150\0 9-5"s, ""),
                   1,
                   {"Bell HallbellsHill 1150"}}),
    case_name<ReaderCase>);

// Prices run from 1 to the number of lines, so the report's lowest and highest prices show that
// both the first and the last line were read.
TEST(Reader, ElevenAndFiftyLinesAreAllRead) {
  for (int lines : {11, 50}) {
    std::string catalogue;
    std::vector<std::string> records;
    for (int i = 0; i < lines; ++i) {
      std::string name = "Museum " + std::to_string(i);
      catalogue += catalogue_line(name, "kind", "Road", std::to_string(i + 1), "9-17");
      records.push_back(name + "kindRoad" + std::to_string(i + 1) + "9-17");
    }
    RunResult run = read_catalogue(catalogue);
    EXPECT_EQ(run.console, echo(lines, records));
    ASSERT_TRUE(run.report);
    // The text starts inside the name's cell, so blanks before the name do not matter. dos_text
    // turns the table's bars into the bytes that the report holds.
    std::string last_row = dos_text("Museum " + std::to_string(lines - 1) + "│       kind│");
    EXPECT_NE(run.report->find(last_row), std::string::npos);
    EXPECT_NE(run.report->find("Min price: 1\r\nMax price: " + std::to_string(lines)), std::string::npos);
  }
}

// The limit is the largest signed 16-bit number, tried from both sides with bare line feeds, which
// count as lines without a CR. For the accepted file the start of the long console is enough: the
// count, then the beginning of its repeat. One line more gives the message in place of the count
// and status 1. Comparing the report with "" also demands that the file exists, since a missing
// one would be none.
TEST(Reader, MoreThan32767LinesAreRefused) {
  std::string lines(32767, '\n');
  RunResult accepted = read_catalogue(lines);
  EXPECT_EQ(accepted.status, 0);
  EXPECT_THAT(accepted.console, StartsWith(kPrompt + "k.txt32767\r\n32"));
  RunResult refused = read_catalogue(lines + "\n");
  EXPECT_EQ(refused.console, kPrompt + "k.txtToo many lines in file data");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.report, "");
}

}  // namespace
}  // namespace testing_support
