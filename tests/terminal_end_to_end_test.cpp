// Runs at a terminal: with a UTF-8 locale the console shows code page 866
// as letters and takes typed UTF-8 as code page 866; file names typed there
// are opened in UTF-8. With any other locale the bytes are today's. The
// terminal adds a CR before each LF it shows and echoes what is typed.
#include <gtest/gtest.h>

#include <string>

#include "tests/program_run.h"

namespace testing_support {
namespace {

const std::string kCleared = "\x1b[2J\x1b[H";
const std::string kPrompt = "enter file name - ";
const std::string kHermitage =
    catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), dos_text("Невский"), "500", "10-18");

// Typed on the terminal, which is also the console output.
RunResult at_terminal(const TempDir& dir, const std::string& typed, const char* locale,
                      const std::string& later = "") {
  return run_museums(dir, typed,
                     {.type_on_terminal = true,
                      .console_on_terminal = true,
                      .type_delay_ms = 300,
                      .type_later = later,
                      .environment = {std::string("LC_ALL=") + locale}});
}

TEST(Utf8Terminal, ShowsThePromptAtOnceAndTheRecordsAsLetters) {
  TempDir dir;
  dir.write("k.txt", kHermitage);
  dir.write("poisk.dat", "");
  RunResult run = at_terminal(dir, "k.txt\n", "C.UTF-8");
  EXPECT_EQ(run.shown_before_typing, kCleared + kPrompt);
  EXPECT_EQ(run.terminal, kCleared + kPrompt + "k.txt\r\n" + "k.txt1\r\r\n1\r\r\n\r\r\nЭрмитажживописьНевский50010-18");
  EXPECT_EQ(run.status, 0);
}

TEST(Utf8Terminal, TypedCyrillicNameOpensItsFile) {
  TempDir dir;
  dir.write("музеи.txt", kHermitage);
  dir.write("poisk.dat", "");
  RunResult run = at_terminal(dir, "музеи.txt\n", "C.UTF-8");
  EXPECT_EQ(run.terminal, kCleared + kPrompt + "музеи.txt\r\n" + "музеи.txt1\r\r\n1\r\r\n\r\r\nЭрмитажживописьНевский50010-18");
  EXPECT_EQ(run.status, 0);
}

TEST(Utf8Terminal, NameIsCutAfterFourteenCharacters) {
  TempDir dir;
  dir.write("абвгдежзийклмн", "");
  dir.write("poisk.dat", "");
  RunResult run = at_terminal(dir, "абвгдежзийклмнопрст\n", "C.UTF-8");
  EXPECT_EQ(run.terminal, kCleared + kPrompt + "абвгдежзийклмнопрст\r\n" + "абвгдежзийклмн0\r\r\n0\r\r\n");
  EXPECT_EQ(run.status, 0);
}

// Ctrl-D hands the line typed so far to the program: here it ends inside
// the letter м, so that the first read gives no whole character, and its
// second byte comes with the next read.
TEST(Utf8Terminal, CharacterSplitAcrossTwoReadsIsJoined) {
  TempDir dir;
  dir.write("музеи.txt", kHermitage);
  dir.write("poisk.dat", "");
  RunResult run = at_terminal(dir, "\xD0\x04", "C.UTF-8", "\xBCузеи.txt\n");
  std::string shown = "музеи.txt1\r\r\n1\r\r\n\r\r\nЭрмитажживописьНевский50010-18";
  ASSERT_GE(run.terminal.size(), shown.size());
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - shown.size()), shown);
  EXPECT_EQ(run.status, 0);
}

TEST(Utf8Terminal, UnmappableAndMalformedTypingBecomeQuestionMarks) {
  TempDir dir;
  RunResult run = at_terminal(dir, "k€\xFF.txt\n", "C.UTF-8");
  EXPECT_EQ(run.terminal, kCleared + kPrompt + "k€\xFF.txt\r\n" + "k??.txtFail to read file data");
  EXPECT_EQ(run.status, 1);
}

TEST(OtherLocale, GivesTodaysBytes) {
  TempDir dir;
  dir.write("k.txt", kHermitage);
  dir.write("poisk.dat", "");
  RunResult run = at_terminal(dir, "k.txt\n", "C");
  EXPECT_EQ(run.terminal, kCleared + kPrompt + "k.txt\r\n" + "k.txt1\r\r\n1\r\r\n\r\r\n" +
                              dos_text("ЭрмитажживописьНевский50010-18"));
  EXPECT_EQ(run.status, 0);
}

// Typed bytes are the name as they stand, as from a file.
TEST(OtherLocale, TakesTypedBytesAsTheyAre) {
  TempDir dir;
  dir.write("\xAC\xE3\xA7\xA5\xA8", kHermitage);
  dir.write("poisk.dat", "");
  RunResult run = at_terminal(dir, "\xAC\xE3\xA7\xA5\xA8\n", "C");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.terminal.find("\xAC\xE3\xA7\xA5\xA8" "1\r\r\n1\r\r\n"), std::string::npos);
}

}  // namespace
}  // namespace testing_support
