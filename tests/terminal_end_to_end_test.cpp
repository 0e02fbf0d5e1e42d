// Runs at a terminal: with a UTF-8 locale the console shows code page 866
// as letters and takes typed UTF-8 as code page 866; file names typed there
// are opened in UTF-8. With any other locale the bytes are today's. The
// terminal echoes what is typed and adds a CR before each LF it shows.
// There, and only there, a line break ends the run's last line.
#include <gtest/gtest.h>

#include <string>

#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

const std::string kCleared = "\x1b[2J\x1b[H";
const std::string kLastLineEnded = "\r\r\n";
const std::string kHermitage =
    catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), dos_text("Невский"), "500", "10-18");
const std::string kShownRecord = "1\r\r\n1\r\r\n\r\r\nЭрмитажживописьНевский50010-18";

struct TerminalCase : Labelled {
  const char* locale;
  std::string file_name;  // holds the one-record catalogue
  std::string typed;
  std::string typed_later;
  std::string shown;  // after the prompt: the echo of the typing, then the program's text
};

class AtTerminal : public ::testing::TestWithParam<TerminalCase> {};

// The prompt is on the screen before anything is typed.
TEST_P(AtTerminal, ShowsWhatTheUserReads) {
  if (windows_program()) {
    GTEST_SKIP() << "these are the terminal's bytes in order; wine's console draws its own screen with "
                    "cursor moves, which WindowsConsole reads instead";
  }
  const TerminalCase& c = GetParam();
  TempDir dir;
  dir.write(c.file_name, kHermitage);
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, c.typed,
                              {.type_on_terminal = true,
                               .console_on_terminal = true,
                               .type_delay_ms = 300,
                               .type_later = c.typed_later,
                               .environment = {std::string("LC_ALL=") + c.locale}});
  EXPECT_EQ(run.shown_before_typing, kCleared + kPrompt);
  EXPECT_EQ(run.terminal, kCleared + kPrompt + c.shown + kLastLineEnded);
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AtTerminal,
    ::testing::Values(TerminalCase{{"UTF-8 shows the records as letters"},
                                   "C.UTF-8",
                                   "k.txt",
                                   "k.txt\n",
                                   "",
                                   "k.txt\r\nk.txt" + kShownRecord},
                      TerminalCase{{"UTF-8 typed Cyrillic name opens its file"},
                                   "C.UTF-8",
                                   "музеи.txt",
                                   "музеи.txt\n",
                                   "",
                                   "музеи.txt\r\nмузеи.txt" + kShownRecord},
                      TerminalCase{{"UTF-8 name is cut after fourteen characters"},
                                   "C.UTF-8",
                                   "абвгдежзийклмн",
                                   "абвгдежзийклмнопрст\n",
                                   "",
                                   "абвгдежзийклмнопрст\r\nабвгдежзийклмн" + kShownRecord},
                      // Ctrl-D hands over the line typed so far: it ends inside the letter
                      // м, so the first read has no whole character and the next one
                      // brings its second byte.
                      TerminalCase{{"UTF-8 character split across two reads is joined"},
                                   "C.UTF-8",
                                   "музеи.txt",
                                   "\xD0\x04",
                                   "\xBCузеи.txt\n",
                                   "музеи.txt\r\nмузеи.txt" + kShownRecord},
                      TerminalCase{{"UTF-8 unmappable and malformed typing become question marks"},
                                   "C.UTF-8",
                                   "k??.txt",
                                   "k€\xFF.txt\n",
                                   "",
                                   "k€\xFF.txt\r\nk??.txt" + kShownRecord},
                      TerminalCase{
                          {"C locale gives todays bytes"},
                          "C",
                          "k.txt",
                          "k.txt\n",
                          "",
                          "k.txt\r\nk.txt1\r\r\n1\r\r\n\r\r\n" + dos_text("ЭрмитажживописьНевский50010-18")},
                      TerminalCase{{"C locale takes typed bytes as they are"},
                                   "C",
                                   "\xAC\xE3\xA7\xA5\xA8",
                                   "\xAC\xE3\xA7\xA5\xA8\n",
                                   "",
                                   "\xAC\xE3\xA7\xA5\xA8\r\n\xAC\xE3\xA7\xA5\xA8"
                                   "1\r\r\n1\r\r\n\r\r\n" +
                                       dos_text("ЭрмитажживописьНевский50010-18")}),
    case_name<TerminalCase>);

// A name field that would set the terminal's title: at a UTF-8 terminal
// its control bytes are shown as their pictures, never sent; redirected,
// the console keeps its bytes.
TEST(AtTerminal, ControlBytesFromTheCatalogueAreShownNotSent) {
  if (windows_program()) GTEST_SKIP() << "a pseudo-terminal is a POSIX one";
  TempDir dir;
  dir.write("esc.txt", catalogue_line("\x1b]0;PWNED\x07", "\tkind", "a", "1", "x"));
  const std::vector<std::string> arguments = {"-o", "r", "-q", "/dev/null", "esc.txt"};
  RunResult shown = run_museums(dir, "",
                                {.type_on_terminal = true,
                                 .console_on_terminal = true,
                                 .environment = {"LC_ALL=C.UTF-8"},
                                 .arguments = arguments});
  EXPECT_EQ(shown.terminal.find('\x1b'), std::string::npos);
  EXPECT_EQ(shown.terminal.find('\x07'), std::string::npos);
  EXPECT_NE(shown.terminal.find("←]0;PWNED•○kinda1x"), std::string::npos) << shown.terminal;
  RunResult redirected = run_museums(dir, "", {.environment = {"LC_ALL=C.UTF-8"}, .arguments = arguments});
  EXPECT_NE(redirected.console.find("\x1b]0;PWNED\x07\tkinda1x"), std::string::npos);
}

}  // namespace
}  // namespace testing_support
