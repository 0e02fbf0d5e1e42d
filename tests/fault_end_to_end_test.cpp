// Whole runs under faults of the machine and of the user: catalogues that
// cannot be read twice, read errors, a console in non-blocking mode, too
// little memory, a file-size limit, a background job, a report that is the
// console or the catalogue, typed input left over, an endless query file
// after the report failed, an interrupted close. None hangs, none aborts,
// none ends as a success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "tests/catalogue_folder.h"
#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::EndsWith;

const std::string kToy = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
const std::string kSalt = catalogue_line("Salt Mine Hall", "mining", "Quay 3", "75.5", "9-17");
const char kNoUnixTerminal[] =
    "these are the POSIX terminal's rules: wine's console reads the pseudo-terminal itself, in raw "
    "mode, and draws its own screen there";
const char kNoShim[] = "no fault shim in this build";
const std::string kEchoed = "\r\nToy MuseumtoysElm 1225010-18\r\nSalt Mine HallminingQuay 375.59-17";
const std::string kToyEcho = "k.txt1\r\n1\r\n\r\nToy MuseumtoysElm 1225010-18";

TEST(Catalogue, ThatIsNoOrdinaryFileFailsAtOnce) {
  struct Case {
    const char* typed;
    void (*make)(const TempDir&);
  } cases[] = {
      {"k.txt", [](const TempDir& d) { ASSERT_EQ(mkfifo(d.file("k.txt").c_str(), 0600), 0); }},
      {"k.txt", [](const TempDir& d) { ASSERT_EQ(symlink("/dev/zero", d.file("k.txt").c_str()), 0); }},
      {"/dev/urandom", [](const TempDir&) {}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.make(dir);
    dir.write("poisk.dat", "");
    RunResult run = run_museums(dir, std::string(c.typed) + "\n", {.timeout_seconds = 5});
    EXPECT_FALSE(run.timed_out) << c.typed;
    EXPECT_EQ(run.console, kPrompt + c.typed + "Fail to read file data");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.report, "");
  }
}

struct ReadErrorCase : Labelled {
  const char* fault;
  bool report_on_full_disk;
  std::string console;  // after the prompt
};

class ReadError : public ::testing::TestWithParam<ReadErrorCase> {};

// The run goes on as at the end of the data, then ends with the message of
// the first failure and status 1.
TEST_P(ReadError, EndsTheRunWithTheFilesMessage) {
  auto options = under_fault(std::string("MUSEUMS_FAULT_READ=") + GetParam().fault);
  if (!options) GTEST_SKIP() << kNoShim;
  CatalogueFolder dir(kToy + kSalt, "Toy Museum\r\n");
  if (GetParam().report_on_full_disk) {
    ASSERT_EQ(symlink("/dev/full", dir.file("res.cpp").c_str()), 0);
  }
  RunResult run = run_museums(dir, "k.txt\n", *options);
  EXPECT_EQ(run.console, kPrompt + GetParam().console);
  EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadError,
    ::testing::Values(
        ReadErrorCase{{"catalogue first pass"}, "k.txt:1", false, "k.txt0\r\n0\r\nFail to read file data"},
        ReadErrorCase{
            {"catalogue second pass"}, "k.txt:2", false, "k.txt2\r\n2\r\n\r\n0\r\n0Fail to read file data"},
        ReadErrorCase{{"query file"}, "poisk.dat:1", false, "k.txt2\r\n2\r\n" + kEchoed + "Fail"},
        ReadErrorCase{{"catalogue before the report failed"},
                      "k.txt:2",
                      true,
                      "k.txt2\r\n2\r\n\r\n0\r\n0Fail to read file data"}),
    case_name<ReadErrorCase>);

TEST(ReadError, QueryFileErrorLeavesALoneNoDataAnswer) {
  auto options = under_fault("MUSEUMS_FAULT_READ=poisk.dat:1");
  if (!options) GTEST_SKIP() << kNoShim;
  CatalogueFolder dir(kToy, "Toy Museum\r\n");
  RunResult run = run_museums(dir, "k.txt\n", *options);
  ASSERT_TRUE(run.report);
  std::string tail = dos_text("\n\n Search name\n\n No data for search");
  EXPECT_THAT(run.report.value_or(""), EndsWith(tail));
}

// A closed standard output is no place for a file the run opens: the
// report is a normal run's, byte for byte, and the console's failure gives
// status 1.
TEST(Console, ClosedOutputTakesNoFile) {
  if (windows_program()) GTEST_SKIP() << "a closed descriptor is a POSIX case";
  CatalogueFolder normal_dir(kToy, "Toy Museum\r\n");
  CatalogueFolder closed_dir(kToy, "Toy Museum\r\n");
  const std::vector<std::string> arguments = {"-o", "out.rep", "k.txt"};
  RunResult normal = run_museums(normal_dir, "", {.arguments = arguments});
  RunResult closed = run_museums(closed_dir, "", {.close_console = true, .arguments = arguments});
  ASSERT_EQ(normal.status, 0);
  EXPECT_EQ(closed.status, 1);
  EXPECT_EQ(closed_dir.read("out.rep"), normal_dir.read("out.rep"));
}

// A closed standard input (<&-) is one that cannot be read, never an empty
// catalogue: the run ends as for a catalogue that does not open, its
// report kept, and the export says so in its status.
TEST(Console, ClosedInputIsAReadError) {
  if (windows_program()) GTEST_SKIP() << "a closed descriptor is a POSIX case";
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::string console;
    std::string errors;
  } cases[] = {
      {"-o z.rep -", {"-o", "z.rep", "-"}, "Fail to read file data", "museums: -: Bad file descriptor\n"},
      {"typed", {}, kPrompt + "Fail to read file data", ""},
      {"--export=csv -",
       {"--export=csv", "-"},
       "line,name,kind,address,price,price_shown,hours\r\n",
       "museums: -: read error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("z.rep", "older report");
    dir.write("res.cpp", "older report");
    dir.write("poisk.dat", "");
    RunResult run = run_museums(dir, "", {.close_input = true, .arguments = c.arguments});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.console, c.console);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(dir.read("z.rep"), "older report");
  }
}

TEST(Console, InNonBlockingModeWaitsForTheTypedName) {
  if (windows_program()) GTEST_SKIP() << kNoUnixTerminal;
  CatalogueFolder dir(kToy);
  RunResult run = run_museums(dir, "k.txt\n",
                              {.type_on_terminal = true, .type_delay_ms = 300, .nonblocking_input = true});
  EXPECT_EQ(run.console, kPrompt + kToyEcho);
  EXPECT_EQ(run.status, 0);
}

// Standard input and output are one terminal here, so both are in
// non-blocking mode; the terminal is slow to show, and the echo of many
// records fills it.
TEST(Console, InNonBlockingModeWaitsForRoomOnTheTerminal) {
  if (windows_program()) GTEST_SKIP() << kNoUnixTerminal;
  std::string catalogue;
  for (int i = 0; i < 5000; ++i) catalogue += kToy;
  CatalogueFolder dir(catalogue);
  RunResult run = run_museums(dir, "k.txt\n",
                              {.type_on_terminal = true,
                               .console_on_terminal = true,
                               .show_delay_ms = 500,
                               .nonblocking_input = true});
  EXPECT_EQ(run.status, 0);
  std::string shown = "k.txt5000\r\r\n5000\r\r\n";
  for (int i = 0; i < 5000; ++i) shown += "\r\r\nToy MuseumtoysElm 1225010-18";
  shown += "\r\r\n";  // the last line ended at the terminal
  ASSERT_GE(run.terminal.size(), shown.size());
  EXPECT_THAT(run.terminal, EndsWith(shown));
}

TEST(Memory, TooLittleEndsWithAMessageAfterTheCleanUp) {
  auto options = under_fault("MUSEUMS_FAULT_ALLOC_ABOVE=1000000");
  if (!options) GTEST_SKIP() << kNoShim;
  TempDir dir;  // no query file: the run ends before the search
  dir.write("k.txt", std::string(32767, '\n'));
  RunResult run = run_museums(dir, "k.txt\n", *options);
  EXPECT_EQ(run.console, kPrompt + "k.txt32767\r\nNot enough memory");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.report, "");
}

// A run with too little memory for the rows and names that the search
// needs, though enough for the table: every row is still written, from the
// table, and only the search says that memory ran out. Limits from below
// the table's size to above what the whole run asks for give each of the
// three outcomes, each a piece of the whole run's report.
TEST(Memory, RoomForTheTableButNotTheSearchStillWritesEveryRow) {
  if (!under_fault("MUSEUMS_FAULT_ALLOC_ABOVE=0")) GTEST_SKIP() << kNoShim;
  std::string catalogue;
  for (int i = 0; i < 5000; ++i) {
    catalogue +=
        catalogue_line("Museum " + std::to_string(i), "toys", "Elm 12", std::to_string(i % 977), "10-18");
  }
  CatalogueFolder dir(catalogue, "Museum 4999\r\nNowhere\r\n");
  RunResult whole = run_museums(dir, "k.txt\n");
  ASSERT_EQ(whole.status, 0);
  const std::string searched = " Search name\r\n";
  std::size_t table_end = whole.report->find(searched);
  ASSERT_NE(table_end, std::string::npos);
  const std::string table_only = whole.report->substr(0, table_end + searched.size());
  bool table_without_search = false;
  for (long limit = 900'000; limit <= 1'500'000; limit += 10'000) {
    SCOPED_TRACE(limit);
    RunResult run =
        run_museums(dir, "k.txt\n", *under_fault("MUSEUMS_FAULT_ALLOC_ABOVE=" + std::to_string(limit)));
    if (run.status == 0) {
      EXPECT_EQ(run.console, whole.console);
      EXPECT_EQ(run.report, whole.report);
    } else if (run.report == "") {
      EXPECT_EQ(run.console, kPrompt + "k.txt5000\r\nNot enough memory");
    } else {
      table_without_search = true;
      EXPECT_EQ(run.report, table_only);
      EXPECT_EQ(run.console, whole.console + "Not enough memory");
      EXPECT_EQ(run.status, 1);
    }
  }
  EXPECT_TRUE(table_without_search);
}

// Memory gone for good once the command line's texts have failed: the
// message is still said, with no memory for its text.
TEST(Memory, GoneForGoodStillGivesTheMessage) {
  auto options = under_fault("MUSEUMS_FAULT_ALLOC_ABOVE=100000:then-all",
                             {.arguments = {"--check", std::string(120000, 'k')}});
  if (!options) GTEST_SKIP() << kNoShim;
  TempDir dir;
  RunResult run = run_museums(dir, "", *options);
  EXPECT_EQ(run.errors, "museums: memory exhausted\n");
  EXPECT_EQ(run.status, 1);
}

// A file's failure with no memory for its line (a name of 100000
// characters, the line twice its room): the file and the reason are still
// said, not "memory exhausted" in their place.
TEST(Memory, GoneForTheLineStillSaysTheFileAndTheReason) {
  const std::string fault = "MUSEUMS_FAULT_ALLOC_ABOVE=150000:then-all";
  if (!under_fault(fault)) GTEST_SKIP() << kNoShim;
  TempDir dir;
  const std::string name(100000, 'k');
  const std::pair<const char*, const char*> cases[] = {
      {"--export=csv", "cannot be opened"},
      {"--import=csv", "cannot be read"},
  };
  for (const auto& [mode, reason] : cases) {
    SCOPED_TRACE(mode);
    RunResult run = run_museums(dir, "", *under_fault(fault, {.arguments = {mode, name}}));
    EXPECT_EQ(run.errors, "museums: " + name + ": " + reason + "\n");
    EXPECT_EQ(run.status, 1);
  }
}

// From the least address space the program starts in upward: each limit
// gives the message and status 1, or a complete run; never an abort.
TEST(Memory, EveryAddressSpaceLimitEndsWithTheMessageOrACompleteRun) {
  if (!address_space_limit_applies()) GTEST_SKIP() << "the limit would bind the emulator or the sanitizers";
  constexpr long kStep = 4096;
  CatalogueFolder dir(kToy, "Toy Museum\r\n");
  // 127: the system or the loader could not start it (the status that
  // exec failures and the loader's own errors give).
  constexpr int kNotStarted = 127;
  auto starts = [&](long limit) {
    return run_museums(dir, "", {.address_space_limit = limit, .arguments = {"--version"}}).status !=
           kNotStarted;
  };
  long fails = 1 << 20;
  long starts_at = 1 << 28;
  ASSERT_FALSE(starts(fails));
  ASSERT_TRUE(starts(starts_at));
  while (starts_at - fails > kStep) {
    long middle = (fails + starts_at) / 2 / kStep * kStep;
    (starts(middle) ? starts_at : fails) = middle;
  }
  const std::string complete = kPrompt + kToyEcho;
  int complete_in_a_row = 0;
  for (long limit = starts_at; complete_in_a_row < 16; limit += kStep) {
    SCOPED_TRACE(limit);
    ASSERT_LT(limit, starts_at + (64 << 20)) << "no complete run";
    RunResult run = run_museums(dir, "k.txt\n", {.address_space_limit = limit});
    if (run.status == 0) {
      EXPECT_EQ(run.console, complete);
      ++complete_in_a_row;
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_THAT(run.console, EndsWith("Not enough memory"));
      complete_in_a_row = 0;
    }
  }
}

TEST(FileSizeLimit, CutsTheReportAndEndsWithFail) {
  if (windows_program())
    GTEST_SKIP() << "a file-size limit is a POSIX resource limit, and SIGXFSZ ends wine itself";
  std::string queries;
  for (int i = 0; i < 40; ++i) queries += "Toy Museum\r\n";
  CatalogueFolder dir(kToy, queries);
  RunResult run = run_museums(dir, "k.txt\n", {.file_size_limit = 1024});
  EXPECT_EQ(run.console, kPrompt + kToyEcho + "fail");
  EXPECT_EQ(run.status, 1);
  ASSERT_TRUE(run.report);
  EXPECT_EQ(run.report->size(), 1024u);
}

TEST(ScreenClear, NeverFromABackgroundJob) {
  TempDir dir;
  RunResult run = run_museums(dir, "\n", {.terminal = true, .background = true});
  EXPECT_EQ(run.terminal, "");
  EXPECT_EQ(run.console, kPrompt + "Fail to read file data");
  EXPECT_EQ(run.status, 1);
}

TEST(Report, ThatIsTheConsoleOutputIsNotOpened) {
  if (windows_program()) {
    GTEST_SKIP() << "wine gives a standard handle no file information (GetFileInformationByHandle fails), "
                    "so the console output's identity cannot be matched with the named file's";
  }
  for (bool append : {true, false}) {
    CatalogueFolder dir(kToy);
    dir.write("res.cpp", "older report\r\n");
    RunResult run =
        run_museums(dir, "k.txt\n", {.console_path = dir.file("res.cpp"), .append_console = append});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.report, std::string(append ? "older report\r\n" : "") + kPrompt + "k.txtfail");
  }
}

// What the program did not read must not reach the shell after it.
TEST(TypedInput, LeftUnreadIsDropped) {
  if (windows_program()) GTEST_SKIP() << kNoUnixTerminal;
  struct Case {
    std::string typed;
    std::string console;
  } cases[] = {
      {"k.txt" + std::string(600, 'x') + "; touch INJECTED\n",
       kPrompt + "k.txtxxxxxxxxxFail to read file data"},
      {"k.txt\nrm -rf ~\n", kPrompt + kToyEcho},
  };
  for (const Case& c : cases) {
    CatalogueFolder dir(kToy);
    RunResult run = run_museums(dir, c.typed, {.type_on_terminal = true});
    EXPECT_EQ(run.console, c.console);
    EXPECT_EQ(run.unread, "");
  }
}

// Type-ahead typed while the run goes on is the user's next command: it
// reaches the shell, as with any program.
TEST(TypedInput, TypedDuringTheRunReachesTheShell) {
  if (windows_program()) GTEST_SKIP() << kNoUnixTerminal;
  auto slow = under_fault("MUSEUMS_FAULT_SLOW_OPEN=poisk.dat:1:1500",
                          {.type_on_terminal = true, .type_delay_ms = 300, .type_later = "ls\n"});
  if (!slow) GTEST_SKIP() << kNoShim;
  CatalogueFolder dir(kToy);
  RunResult run = run_museums(dir, "k.txt\n", *slow);
  EXPECT_EQ(run.console, kPrompt + kToyEcho);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.unread, "ls\n");
}

// A background job would be stopped by the terminal for touching its
// input queue, which holds the foreground's typing anyway.
TEST(TypedInput, NeverDiscardedFromABackgroundJob) {
  if (windows_program()) GTEST_SKIP() << kNoUnixTerminal;
  TempDir dir;
  RunResult run = run_museums(dir, "",
                              {.terminal = true,
                               .type_on_terminal = true,
                               .background = true,
                               .ignore_sigttin = true,
                               .timeout_seconds = 5});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.console, kPrompt + "Fail to read file data");
  EXPECT_EQ(run.status, 1);
}

TEST(Search, StopsWhenTheReportHasFailed) {
  TempDir dir;
  dir.write("k.txt", kToy);
  ASSERT_EQ(symlink("/dev/zero", dir.file("poisk.dat").c_str()), 0);
  ASSERT_EQ(symlink("/dev/full", dir.file("res.cpp").c_str()), 0);
  RunResult run = run_museums(dir, "k.txt\n", {.timeout_seconds = 5});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.console, kPrompt + kToyEcho + "fail");
  EXPECT_EQ(run.status, 1);
}

TEST(Report, InterruptedCloseIsNoFailure) {
  auto options = under_fault("MUSEUMS_FAULT_CLOSE=res.cpp");
  if (!options) GTEST_SKIP() << kNoShim;
  CatalogueFolder dir(kToy, "Toy Museum\r\n");
  RunResult run = run_museums(dir, "k.txt\n", *options);
  EXPECT_EQ(run.console, kPrompt + kToyEcho);
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace testing_support
