// museums.exe at wine's console on a pseudo-terminal, as a user at a Unix
// terminal runs it: wine draws the console's screen there with cursor
// moves and erasures, so the cases read the screen that results. wine
// makes the console for the program alone, as a double-click does, so
// every run ends with the notice and waits for a key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/program_run.h"
#include "tests/screen.h"

namespace testing_support {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

const char kWindowsOnly[] = "the Windows console's own cases, for museums.exe under wine";
const std::string kNotice = "Press any key to close this window.";
// wine's console puts the terminal in raw mode only after it shows the
// first text: a return typed before would arrive as a line feed.
constexpr int kSettling = 1000;
const std::vector<std::string> kEarlier = {"$ earlier output", "$ wine museums.exe"};

RunResult at_console(const TempDir& dir, const std::string& typed, std::vector<std::string> arguments = {}) {
  std::vector<std::pair<std::string, std::string>> cues = {{"enter file name -", typed}, {"Press any", "\r"}};
  if (!arguments.empty()) cues = {{"Press any", "\r"}};
  return run_museums(dir, "",
                     {.type_on_terminal = true,
                      .console_on_terminal = true,
                      .type_delay_ms = kSettling,
                      .type_on_cue = cues,
                      .environment = {"LANG=C.UTF-8"},
                      .arguments = arguments,
                      .timeout_seconds = 60});
}

void write_samples(const TempDir& dir, const std::string& catalogue_name) {
  dir.write(catalogue_name,
            catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), dos_text("Невский"), "500", "10-18"));
  dir.write("poisk.dat", "");
}

// The earlier lines are gone and the prompt stands on the top line. wine's
// console repaints the whole terminal when it starts, so the blank screen
// is not the program's clear alone; the clear itself is the console API's,
// which the Windows unit tests check.
TEST(WindowsConsole, ClearedScreenShowsTheRecordsAsLetters) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  write_samples(dir, "k.txt");
  RunResult run = at_console(dir, "k.txt\r");
  EXPECT_THAT(screen_of(run.terminal, kEarlier), ElementsAre("enter file name - k.txt", "k.txt1", "1", "",
                                                             "ЭрмитажживописьНевский50010-18", kNotice));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.report);
}

TEST(WindowsConsole, TypedCyrillicNameOpensItsFile) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  write_samples(dir, "музеи.txt");
  RunResult run = at_console(dir, "музеи.txt\r");
  EXPECT_THAT(screen_of(run.terminal), Contains("музеи.txt1"));
  EXPECT_EQ(run.status, 0);
}

// What follows the name on the typed line is dropped with it: nothing is
// left for the shell.
TEST(WindowsConsole, TypedLeftoversAreNotPassedOn) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  write_samples(dir, "k.txt");
  RunResult run = at_console(dir, "k.txt\recho left over\r");
  EXPECT_THAT(screen_of(run.terminal), Contains("k.txt1"));
  EXPECT_EQ(run.unread, "");
  EXPECT_EQ(run.status, 0);
}

TEST(WindowsConsole, FailureShowsItsMessageAndGivesStatusOne) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  RunResult run = at_console(dir, "missing.txt\r");
  EXPECT_THAT(screen_of(run.terminal),
              ElementsAre("enter file name - missing.txt", "missing.txtFail to read file data", kNotice));
  EXPECT_EQ(run.status, 1);
}

// The help touches nothing and needs no key: there was no run to read.
TEST(WindowsConsole, HelpShowsItsTextAndTouchesNothing) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  RunResult run = run_museums(dir, "",
                              {.type_on_terminal = true,
                               .console_on_terminal = true,
                               .environment = {"LANG=C.UTF-8"},
                               .arguments = {"/?"},
                               .timeout_seconds = 60});
  std::vector<std::string> screen = screen_of(run.terminal);
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.front(), "Usage: museums [-f SET] [-t SET] [-o FILE] [-q FILE] [CATALOGUE]");
  EXPECT_THAT(screen, ::testing::Not(Contains(kNotice)));
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.report);
}

}  // namespace
}  // namespace testing_support
