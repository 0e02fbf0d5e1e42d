// The dialogue, the report file's creation, the failure exits and the exit
// status of whole runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "tests/program_run.h"
#include "tests/report_golden.h"

namespace testing_support {
namespace {

using namespace std::string_literals;

TEST(RunDriver, ReportThatCannotBeCreatedEndsWithFail) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("res.cpp"));
  dir.write("k.txt", catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18"));
  RunResult run = run_museums(dir, "k.txt\n");
  EXPECT_EQ(run.console, kPrompt + "k.txtfail");
  EXPECT_EQ(run.status, 1);
}

TEST(RunDriver, EmptyInputAndMissingCatalogueFailToRead) {
  for (const std::string& typed : {""s, "\n"s,
                                   "\x1a"
                                   "k.txt\n"s,
                                   "\0k.txt\n"s, "missing.txt\n"s}) {
    TempDir dir;
    dir.write("res.cpp", "older report");
    RunResult run = run_museums(dir, typed);
    std::string name = typed == "missing.txt\n" ? "missing.txt" : "";
    EXPECT_EQ(run.console, kPrompt + name + "Fail to read file data") << typed;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.report, "");
  }
}

TEST(RunDriver, LongNameIsCutToFourteenCharacters) {
  TempDir dir;
  dir.write("abcdefghijklmn", "");
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, "abcdefghijklmnopqrstuvwxyz\n");
  EXPECT_EQ(run.console, kPrompt + "abcdefghijklmn0\r\n0\r\n");
  EXPECT_EQ(run.status, 0);
}

// The typed name ends at a NUL typed with it: the echo, the cut and the
// open take the text before it.
TEST(RunDriver, TypedNameEndsAtItsNul) {
  TempDir dir;
  dir.write("k.txt", "");
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, "k.txt\0abcdefghijklmnop\n"s);
  EXPECT_EQ(run.console, kPrompt + "k.txt0\r\n0\r\n");
  EXPECT_EQ(run.status, 0);
}

TEST(RunDriver, DirectoryNamedAsCatalogueIsNoFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("museums"));
  RunResult run = run_museums(dir, "museums\n");
  EXPECT_EQ(run.console, kPrompt + "museumsFail to read file data");
  EXPECT_EQ(run.status, 1);
}

// The name is code page 866 as typed. POSIX takes its bytes as the name;
// Windows opens the file with those letters (wine keeps the name in UTF-8).
TEST(RunDriver, TypedCodePage866NameOpensTheFileOfThatName) {
  TempDir dir;
  dir.write(windows_program() ? "музеи.txt" : dos_text("музеи.txt"),
            catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18"));
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, dos_text("музеи.txt") + "\n");
  EXPECT_EQ(run.console, kPrompt + dos_text("музеи.txt") + "1\r\n1\r\n\r\nToy MuseumtoysElm 1225010-18");
  EXPECT_EQ(run.status, 0);
}

// Opening the report would empty the catalogue before it is read.
TEST(RunDriver, CatalogueThatIsTheReportIsLeftAlone) {
  for (const char* typed : {"res.cpp\n", "k.txt\n"}) {
    TempDir dir;
    dir.write("res.cpp", "older report\r\n");
    ASSERT_EQ(symlink("res.cpp", dir.file("k.txt").c_str()), 0);
    RunResult run = run_museums(dir, typed);
    EXPECT_EQ(run.console, kPrompt + std::string(typed, std::strlen(typed) - 1) + "fail");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.report, "older report\r\n");
  }
}

TEST(ScreenClear, GoesToTheTerminalAndNeverToTheConsoleOutput) {
  if (windows_program()) {
    GTEST_SKIP() << "the Windows screen clear goes through the console API, and wine's console repaints "
                    "the whole terminal when it starts: WindowsConsole reads the screen instead";
  }
  for (const char* term : {"xterm", "dumb", ""}) {
    TempDir dir;
    RunOptions options;
    options.terminal = true;
    options.term = term;
    RunResult run = run_museums(dir, "\n", options);
    EXPECT_EQ(run.terminal, std::string(term) == "xterm" ? "\x1b[2J\x1b[H" : "") << term;
    EXPECT_EQ(run.console, kPrompt + "Fail to read file data");
  }
}

// A complete run ends with "fail"; a failure exit keeps its own message.
TEST(LostReport, FullDiskEndsWithFailAndStatusOne) {
  for (bool queries : {true, false}) {
    TempDir dir;
    ASSERT_EQ(symlink("/dev/full", dir.file("res.cpp").c_str()), 0);
    dir.write("k.txt", catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18"));
    if (queries) dir.write("poisk.dat", "Toy Museum\r\n");
    RunResult run = run_museums(dir, "k.txt\n");
    std::string ending = queries ? "fail" : "Fail";
    EXPECT_EQ(run.console, kPrompt + "k.txt1\r\n1\r\n\r\nToy MuseumtoysElm 1225010-18" + ending);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(LostReport, UnwritableConsoleGivesStatusOne) {
  TempDir dir;
  dir.write("k.txt", "");
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, "k.txt\n", {.console_path = "/dev/full"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.report, dos_text(kReportHead + kReportBottom +
                                 "Min price: 0\nMax price: 0\n\n Search name\n\n No data for search"));
}

}  // namespace
}  // namespace testing_support
