// The report table through whole runs. "poisk.dat" is missing, so the
// report ends with the price summary and the run with "Fail".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/labelled_case.h"
#include "tests/program_run.h"
#include "tests/report_golden.h"

namespace testing_support {
namespace {

using ::testing::EndsWith;

// Runs the whole program on one small catalogue per case and compares the report file byte for
// byte. A case pairs the catalogue's bytes with the text expected after the heading, and one test
// body serves the whole list. The expected text stays readable in UTF-8 until dos_text turns head
// and table together into the report's own bytes.
struct ReportCase : Labelled {
  std::string catalogue;
  std::string table;  // UTF-8, from the first row to the last price
};

class Report : public ::testing::TestWithParam<ReportCase> {};

// No query file is written, which is why the status is 1; with one, the search section would
// follow the summary and the equality would fail. The console is held to its ending because the
// echoed records come before it.
TEST_P(Report, IsFramedTableAndSummary) {
  TempDir dir;
  dir.write("k.txt", GetParam().catalogue);
  RunResult run = run_museums(dir, "k.txt\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.console, EndsWith("Fail"));
  EXPECT_EQ(run.report, dos_text(kReportHead + GetParam().table));
}

// Cells are right-aligned to 10, 11, 7, 6 and 11 characters, and a longer text widens its row
// instead of being cut: "250" gets three blanks, while "Salt Mine Hall" takes all its 14. Padding
// counts letters, not UTF-8 bytes, so "Эрмитаж", seven letters, gets three blanks. Prices show
// single precision: 99.99 prints as 99.989998, and 16777216 as 1.677722e+07, in the row and the
// summary alike. Each table must end with kReportBottom and its own price lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, Report,
    ::testing::Values(
        ReportCase{{"worked example"},
                   catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18") +
                       catalogue_line("Salt Mine Hall", "mining", "Quay 3", "75.5", "9-17"),
                   "│Toy Museum│       toys│ Elm 12│   250│      10-18│\n"
                   "│Salt Mine Hall│     mining│ Quay 3│  75.5│       9-17│\n" +
                       kReportBottom + "Min price: 75.5\nMax price: 250"},
        ReportCase{{"no records"}, "", kReportBottom + "Min price: 0\nMax price: 0"},
        ReportCase{{"values that exactly fit and that overflow"},
                   catalogue_line("ABCDEFGHIJ", "abcdefghijk", "Road 12", "12.125", "10-18 daily") +
                       catalogue_line("Salt Mine Hall", "mining museum", "Long Road 1234", "99.99",
                                      "9-17 every day") +
                       catalogue_line("", "", "", "3", ""),
                   "│ABCDEFGHIJ│abcdefghijk│Road 12│12.125│10-18 daily│\n"
                   "│Salt Mine Hall│mining museum│Long Road 1234│99.989998│9-17 every day│\n"
                   "│          │           │       │     3│           │\n" +
                       kReportBottom + "Min price: 3\nMax price: 99.989998"},
        ReportCase{{"prices"},
                   catalogue_line("P1", "k", "a", "0", "t") + catalogue_line("P2", "k", "a", "12.5", "t") +
                       catalogue_line("P3", "k", "a", "-5", "t") +
                       catalogue_line("P4", "k", "a", "1000000", "t") +
                       catalogue_line("P5", "k", "a", "16777216", "t"),
                   "│        P1│          k│      a│     0│          t│\n"
                   "│        P2│          k│      a│  12.5│          t│\n"
                   "│        P3│          k│      a│    -5│          t│\n"
                   "│        P4│          k│      a│1000000│          t│\n"
                   "│        P5│          k│      a│1.677722e+07│          t│\n" +
                       kReportBottom + "Min price: -5\nMax price: 1.677722e+07"},
        ReportCase{
            {"Cyrillic names and equal names"},
            catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), dos_text("Невский"), "500", "10-18") +
                catalogue_line(dos_text("Эрмитаж"), "copy", "b", "1", "x"),
            "│   Эрмитаж│   живопись│Невский│   500│      10-18│\n"
            "│   Эрмитаж│       copy│      b│     1│          x│\n" +
                kReportBottom + "Min price: 1\nMax price: 500"}),
    case_name<ReportCase>);

}  // namespace
}  // namespace testing_support
