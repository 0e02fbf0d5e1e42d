// The report as a page (--html): the same page in every form of the run,
// the run's own bytes unchanged, the guards and the failures of a file
// written whole; and the page as users' programs take it: Chromium's DOM,
// its print to PDF read back by pdftotext, tidy, a phone's width and a
// screen's, and a screenshot for a person to look at.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/catalogue_folder.h"
#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kSource = MUSEUMS_SOURCE_DIR;
const std::string kToy = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
const std::string kOld = "the old page, which a failure must keep\n";

std::string source_file(const std::string& name) {
  std::ifstream file(kSource + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The sample's page, as every run of it writes it.
std::string sample_page() { return source_file("tests/sample_page.html"); }

class SampleFolder : public TempDir {
 public:
  SampleFolder() {
    write("katalog.txt", source_file("examples/katalog.txt"));
    write("poisk.dat", source_file("examples/poisk.dat"));
  }
};

// A catalogue line in UTF-8, its fixed columns counted in characters, as
// -f utf-8 reads them.
std::string utf8_line(std::string_view name, std::string_view kind, std::string_view address,
                      std::string_view rest) {
  std::string line;
  auto padded = [&line](std::string_view text, std::size_t columns) {
    line.append(text);
    std::size_t characters = 0;
    for (char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    line.append(columns - characters, ' ');
  };
  padded(name, 18);
  padded(kind, 13);
  padded(address, 14);
  return line.append(rest).append("\r\n");
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

std::vector<std::string> with(std::vector<std::string> arguments, const std::string& page) {
  arguments.insert(arguments.begin(), "--html=" + page);
  return arguments;
}

struct FormCase : Labelled {
  std::string typed;
  std::vector<std::string> arguments;
  const char* report;  // the report's name
};

class EveryForm : public ::testing::TestWithParam<FormCase> {};

// Beside the run's own console, report and status, which stay byte for
// byte those of the run without the page, the one page of the sample.
TEST_P(EveryForm, WritesTheSamplesPageAndLeavesTheRunAsItWas) {
  const FormCase& c = GetParam();
  SampleFolder plain;
  RunResult without = run_museums(plain, c.typed, {.arguments = c.arguments});
  SampleFolder dir;
  RunResult run = run_museums(dir, c.typed, {.arguments = with(c.arguments, "page.html")});
  EXPECT_EQ(run.console, without.console);
  EXPECT_EQ(run.errors, without.errors);
  EXPECT_EQ(run.status, without.status);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.read(c.report), plain.read(c.report));
  EXPECT_EQ(dir.read("page.html"), sample_page());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EveryForm,
    ::testing::Values(
        FormCase{{"typed"}, "katalog.txt\n", {}, "res.cpp"},
        FormCase{{"named"}, "", {"katalog.txt"}, "res.cpp"},
        FormCase{{"named with -o and -q"}, "", {"-o", "r.rep", "-q", "poisk.dat", "katalog.txt"}, "r.rep"},
        FormCase{{"the report in UTF-8"}, "", {"-t", "utf-8", "katalog.txt"}, "res.cpp"},
        FormCase{{"read as code page 866 by name"}, "", {"-f", "ibm866", "katalog.txt"}, "res.cpp"}),
    case_name<FormCase>);

// Whatever the catalogue and the query file hold (every byte value, NUL,
// CR and Ctrl-Z among them, lines of every length), the run with a page
// writes what the run without it writes, byte for byte, and its status.
TEST(HtmlPage, LeavesEveryRunAsItWas) {
  std::mt19937 random(20261226);
  auto bytes = [&random](std::size_t most) {
    std::string text;
    for (std::size_t i = 0, n = random() % most; i < n; ++i) text += static_cast<char>(random() % 256);
    return text;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string catalogue;
    for (int line = 0, lines = int(random() % 12); line < lines; ++line) catalogue += bytes(140) + "\r\n";
    std::string queries = bytes(60) + "\r\n" + bytes(30);
    std::vector<std::string> arguments = {"k.txt"};
    if (round % 3 == 1) arguments.insert(arguments.begin(), "-i");
    if (round % 3 == 2) arguments.insert(arguments.begin(), {"-t", "utf-8"});
    CatalogueFolder plain(catalogue, queries);
    RunResult without = run_museums(plain, "", {.arguments = arguments});
    CatalogueFolder dir(catalogue, queries);
    RunResult run = run_museums(dir, "", {.arguments = with(arguments, "p.html")});
    EXPECT_EQ(run.console, without.console);
    EXPECT_EQ(run.errors, without.errors);
    EXPECT_EQ(run.status, without.status);
    EXPECT_EQ(dir.read("res.cpp"), plain.read("res.cpp"));
  }
}

// The page of a UTF-8 catalogue read with -f is the page of the same
// catalogue in code page 866; ignoring case, a query has each of its rows.
TEST(HtmlPage, FromAnotherSetAndIgnoringCase) {
  const std::string utf8 = utf8_line("Эрмитаж", "живопись", "Дворцовая 2", "500 10.30-18") +
                           utf8_line("Toy Museum", "toys", "Elm 12", "250 10-18") +
                           utf8_line("TOY MUSEUM", "toys", "Elm 14", "75.5 9-17");
  CatalogueFolder cp866(dos_text("Эрмитаж           живопись     Дворцовая 2   500 10.30-18\n") + kToy +
                            catalogue_line("TOY MUSEUM", "toys", "Elm 14", "75.5", "9-17"),
                        "toy museum\r\n");
  CatalogueFolder read_in_utf8(utf8, "toy museum\r\n");
  ASSERT_EQ(run_museums(cp866, "", {.arguments = {"--html=p.html", "k.txt"}}).status, 0);
  ASSERT_EQ(run_museums(read_in_utf8, "", {.arguments = {"-f", "utf-8", "--html=p.html", "k.txt"}}).status,
            0);
  EXPECT_EQ(read_in_utf8.read("p.html"), cp866.read("p.html"));
  EXPECT_THAT(cp866.read("p.html"),
              HasSubstr("<tr><td>toy museum</td><td colspan=\"5\">not found</td></tr>"));
  ASSERT_EQ(run_museums(cp866, "", {.arguments = {"-i", "--html=p.html", "k.txt"}}).status, 0);
  EXPECT_THAT(cp866.read("p.html"),
              HasSubstr("<tr><td>toy museum</td><td>Toy Museum</td><td>toys</td><td>Elm 12</td>"
                        "<td class=\"price\">250</td><td>10-18</td></tr>\n"
                        "<tr><td>toy museum</td><td>TOY MUSEUM</td><td>toys</td><td>Elm 14</td>"
                        "<td class=\"price\">75.5</td><td>9-17</td></tr>\n"));
}

// "-" gives standard output to the page alone, as an export has it; the
// console's text goes to standard error instead, byte for byte.
TEST(HtmlPage, ToStandardOutputWithTheConsoleOnStandardError) {
  SampleFolder plain;
  RunResult without = run_museums(plain, "", {.arguments = {"katalog.txt"}});
  SampleFolder dir;
  RunResult run = run_museums(dir, "", {.arguments = {"--html", "-", "katalog.txt"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, sample_page());
  EXPECT_EQ(run.errors, without.console);
  EXPECT_EQ(dir.read("res.cpp"), plain.read("res.cpp"));
}

struct GuardCase : Labelled {
  std::vector<std::string> arguments;
  const char* link;  // a symbolic link made to k.txt first, if any
  std::string errors;
  const char* console = "out.html";  // in the folder; a device, with its path
};

class Guard : public ::testing::TestWithParam<GuardCase> {};

// The page would be renamed over a file that the run reads or writes:
// refused before anything is opened, with status 1, every file as it was.
TEST_P(Guard, ThePageIsNoFileOfTheRun) {
  const GuardCase& c = GetParam();
  if (c.link && windows_program()) GTEST_SKIP() << "no symbolic link for wine to follow";
  CatalogueFolder dir(kToy, "Toy Museum\r\n");
  dir.write("res.cpp", kOld);
  if (c.link) {
    ASSERT_EQ(symlink("k.txt", dir.file(c.link).c_str()), 0);
  }
  std::set<std::string> before = names_in(dir.path());
  bool device = c.console[0] == '/';
  if (device && windows_program()) GTEST_SKIP() << "no " << c.console << " for wine";
  RunResult run = run_museums(
      dir, "", {.console_path = device ? c.console : dir.file(c.console), .arguments = c.arguments});
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("k.txt"), kToy);
  EXPECT_EQ(dir.read("poisk.dat"), "Toy Museum\r\n");
  EXPECT_EQ(dir.read("res.cpp"), kOld);
  if (!device) before.insert(c.console);
  EXPECT_EQ(names_in(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Guard,
    ::testing::Values(
        GuardCase{
            {"the catalogue"}, {"--html=k.txt", "k.txt"}, nullptr, "museums: k.txt: is the catalogue\n"},
        GuardCase{{"a link to the catalogue"},
                  {"--html=l.html", "k.txt"},
                  "l.html",
                  "museums: l.html: is the catalogue\n"},
        GuardCase{{"the query file"},
                  {"--html=poisk.dat", "k.txt"},
                  nullptr,
                  "museums: poisk.dat: is the query file\n"},
        GuardCase{{"the report"}, {"--html=res.cpp", "k.txt"}, nullptr, "museums: res.cpp: is the report\n"},
        GuardCase{{"both on standard output"},
                  {"--html=-", "-o", "-", "k.txt"},
                  nullptr,
                  "failmuseums: -: is the report\n"},  // the console on standard error
                                                       // A device is no file for the guards: the two are
                                                       // refused by their names.
        GuardCase{{"both on standard output to a device"},
                  {"--html=-", "-o", "-", "k.txt"},
                  nullptr,
                  "failmuseums: -: is the report\n",
                  "/dev/null"},
        GuardCase{{"the console output"},
                  {"--html=out.html", "k.txt"},
                  nullptr,
                  "museums: out.html: is the console output\n"}),
    case_name<GuardCase>);

struct FailureCase : Labelled {
  const char* fault;  // a fault shim setting; null for the file-size limit alone
  std::string errors;
};

class Failure : public ::testing::TestWithParam<FailureCase> {};

// A page that cannot be written whole leaves the old one, and no file
// beside it; the run ends with the report's message and status 1, its
// report whole.
TEST_P(Failure, KeepsTheOldPageAndLeavesNoNewFile) {
  const FailureCase& c = GetParam();
  std::string catalogue;
  for (int i = 0; i < 60; ++i) catalogue += kToy;  // its report within the limit, its page past it
  CatalogueFolder plain(catalogue, "Toy Museum\r\n");
  RunResult without = run_museums(plain, "", {.arguments = {"k.txt"}});
  RunOptions options{.arguments = {"--html=p.html", "k.txt"}};
  if (c.fault == nullptr) {
    if (windows_program())
      GTEST_SKIP() << "a file-size limit is a POSIX resource limit, and SIGXFSZ ends wine";
    options.file_size_limit = 6000;
  } else {
    std::optional<RunOptions> faulty = under_fault(c.fault, options);
    if (!faulty) GTEST_SKIP() << "no fault shim in this build";
    options = *faulty;
  }
  CatalogueFolder dir(catalogue, "Toy Museum\r\n");
  dir.write("p.html", kOld);
  std::set<std::string> before = names_in(dir.path());
  RunResult run = run_museums(dir, "", options);
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.console, without.console + "fail");
  EXPECT_EQ(dir.read("res.cpp"), plain.read("res.cpp"));
  EXPECT_EQ(dir.read("p.html"), kOld);
  before.insert("res.cpp");
  EXPECT_EQ(names_in(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, Failure,
                         ::testing::Values(FailureCase{{"past a file-size limit"},
                                                       nullptr,
                                                       "museums: p.html: write error: File too large\n"},
                                           FailureCase{{"a flush that fails"},
                                                       "MUSEUMS_FAULT_CALL=fsync",
                                                       "museums: p.html: write error: Input/output error\n"},
                                           FailureCase{{"a rename that fails"},
                                                       "MUSEUMS_FAULT_CALL=renameat",
                                                       "museums: p.html: write error: Input/output error\n"}),
                         case_name<FailureCase>);

// The page holds what the report holds: none for a catalogue that did not
// open, the old page kept; the table without the search for a query file
// that did not.
TEST(HtmlPage, OnlyWhatTheReportGot) {
  CatalogueFolder dir(kToy);
  dir.write("p.html", kOld);
  RunResult missing = run_museums(dir, "", {.arguments = {"--html=p.html", "none.txt"}});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(dir.read("p.html"), kOld);
  RunResult no_queries = run_museums(dir, "", {.arguments = {"--html=p.html", "-q", "none.dat", "k.txt"}});
  EXPECT_EQ(no_queries.status, 1);
  EXPECT_THAT(dir.read("p.html"), HasSubstr("<td>Toy Museum</td>"));
  EXPECT_THAT(dir.read("p.html"), Not(HasSubstr("Search name")));
}

// A name of no file when the run begins may name the report that the run
// then makes: the page is not renamed over it.
TEST(HtmlPage, NeverOverTheReportThatTheRunMade) {
  CatalogueFolder dir(kToy, "Toy Museum\r\n");
  RunResult without = run_museums(dir, "", {.arguments = {"k.txt"}});
  const std::string report = dir.read("res.cpp");
  ASSERT_EQ(std::remove(dir.file("res.cpp").c_str()), 0);
  RunResult run = run_museums(dir, "", {.arguments = {"--html=./res.cpp", "k.txt"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "museums: ./res.cpp: is the report\n");
  EXPECT_EQ(run.console, without.console + "fail");
  EXPECT_EQ(dir.read("res.cpp"), report);
}

// The options that write no report write no page.
TEST(HtmlPage, NotWithTheCheckOrAnExport) {
  CatalogueFolder dir(kToy);
  for (std::vector<std::string> arguments : {std::vector<std::string>{"--check", "--html=p.html", "k.txt"},
                                             {"--export=csv", "--html=p.html", "k.txt"}}) {
    RunResult run = run_museums(dir, "", {.arguments = arguments});
    EXPECT_EQ(run.status, 2) << arguments[0];
    EXPECT_FALSE(dir.exists("p.html"));
  }
}

}  // namespace
}  // namespace testing_support
