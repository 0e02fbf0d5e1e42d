// museums.exe at wine's console on a pseudo-terminal, as a user at a Unix
// terminal runs it: wine draws the console's screen there with cursor
// moves and erasures, so the cases read the screen that results. wine
// makes the console for the program alone, as a double-click does, so
// every run ends with the notice and waits for a key. Then the cases of
// Windows alone started from a Unix shell, their streams redirected: file
// names in any script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/labelled_case.h"
#include "tests/program_run.h"
#include "tests/screen.h"

namespace testing_support {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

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

// A letter that code page 866 lacks is '?' in the typed name, never a
// look-alike that opens another file; the echo is the code page 866 name.
TEST(WindowsConsole, TypedLettersThatCodePage866LacksAreQuestionMarks) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  struct Case {
    const char* typed;
    const char* look_alike;  // the file that a look-alike would open
    const char* shown;       // the line after the prompt's
  } cases[] = {
      {"café.txt", "cafe.txt", "caf?.txtFail to read file data"},
      {"ｋ.txt", "k.txt", "?.txtFail to read file data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TempDir dir;
    write_samples(dir, c.look_alike);
    RunResult run = at_console(dir, std::string(c.typed) + "\r");
    EXPECT_THAT(screen_of(run.terminal),
                ElementsAre(std::string("enter file name - ") + c.typed, c.shown, kNotice));
    EXPECT_EQ(run.status, 1);
  }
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

// A program's own text at the console without a run: nothing to type,
// no key to wait for.
RunResult at_console_without_run(const TempDir& dir, std::vector<std::string> environment,
                                 std::vector<std::string> arguments) {
  return run_museums(dir, "",
                     {.type_on_terminal = true,
                      .console_on_terminal = true,
                      .errors_on_terminal = true,
                      .environment = std::move(environment),
                      .arguments = std::move(arguments),
                      .timeout_seconds = 60});
}

// The export's UTF-8 reaches the console as its letters, though the
// console is held at code page 866 meanwhile.
TEST(WindowsConsole, ExportShowsItsLetters) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  write_samples(dir, "k.txt");
  RunResult run = at_console_without_run(dir, {"LANG=C.UTF-8"}, {"--export=csv", "k.txt"});
  EXPECT_THAT(screen_of(run.terminal), ElementsAre("line,name,kind,address,price,price_shown,hours",
                                                   "1,Эрмитаж,живопись,Невский,500,500,10-18"));
  EXPECT_EQ(run.status, 0);
}

// A workbook is refused at the console window, which would show its bytes
// as characters: the console is a terminal there too.
TEST(WindowsConsole, WorkbookIsRefused) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  write_samples(dir, "k.txt");
  RunResult run = at_console_without_run(dir, {"LANG=C.UTF-8"}, {"--export=xlsx", "k.txt"});
  EXPECT_THAT(screen_of(run.terminal),
              ElementsAre("museums: a workbook is not written to a terminal; give -o FILE",
                          "Try 'museums --help' for more information."));
  EXPECT_EQ(run.status, 2);
}

#ifdef MUSEUMS_TEST_LOCPATH
// Russian messages at a console of code page 437 (wine's for a C.UTF-8
// locale, whose messages' language is Russian): written before the
// program holds the console at 866, they show as letters all the same.
const std::vector<std::string> kRussianAt437 = {"LC_ALL=", "LANG=C.UTF-8", "LC_MESSAGES=ru_RU.UTF-8",
                                                "LOCPATH=" MUSEUMS_TEST_LOCPATH};

TEST(WindowsConsole, RussianHelpShowsItsLettersAtAnyCodePage) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  RunResult run = at_console_without_run(dir, kRussianAt437, {"--help"});
  std::vector<std::string> screen = screen_of(run.terminal);
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.front(), "Использование: museums [-f КОДИРОВКА] [-t КОДИРОВКА] [-o ФАЙЛ] [-q ФАЙЛ]");
  EXPECT_EQ(run.status, 0);
}

// Code page 866 lacks the Russian quotes: they are the typewriter's.
TEST(WindowsConsole, RussianUsageErrorShowsItsLettersAtAnyCodePage) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir dir;
  RunResult run = at_console_without_run(dir, kRussianAt437, {"a.txt", "b.txt"});
  EXPECT_THAT(screen_of(run.terminal),
              ElementsAre("museums: лишний операнд \"b.txt\"", "Подробнее - по команде \"museums --help\"."));
  EXPECT_EQ(run.status, 2);
}
#endif

// Windows' own spellings of a request for help, in any case, give what
// --help gives and touch nothing, as "/?" does.
TEST(WindowsHelp, SpelledAsWindowsProgramsTakeIt) {
  if (!windows_program()) GTEST_SKIP() << kWindowsOnly;
  TempDir help_dir;
  RunResult help = run_museums(help_dir, "", {.arguments = {"--help"}});
  ASSERT_THAT(help.console, ::testing::StartsWith("Usage: museums "));
  for (const char* spelling : {"/?", "/h", "/H", "/help", "/HELP", "/Help"}) {
    SCOPED_TRACE(spelling);
    TempDir dir;
    RunResult run = run_museums(dir, "", {.arguments = {spelling}});
    EXPECT_EQ(run.console, help.console);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.report);
  }
}

const std::string kToy = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
const std::string kToyEcho = "1\r\n1\r\n\r\nToy MuseumtoysElm 1225010-18";

struct NameCase : Labelled {
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> files;  // made first: name, bytes
  std::string console;
  std::string errors;
  int status;
  std::string written;            // the file that holds the report after the run; empty for none
  std::vector<std::string> kept;  // files that keep the bytes they were made with
};

class WindowsNames : public ::testing::TestWithParam<NameCase> {};

// A name is opened by its own text, whatever code page 866 has of it: a
// letter it lacks is never swapped for a look-alike that names another
// file, and it is shown on the console as '?'.
TEST_P(WindowsNames, OpenTheFileOfTheirOwnText) {
  if (!windows_program()) GTEST_SKIP() << "the Windows names' cases, for museums.exe under wine";
  const NameCase& c = GetParam();
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  dir.write("poisk.dat", "");
  for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
  RunResult run = run_museums(dir, "", {.arguments = c.arguments});
  EXPECT_EQ(run.console, c.console);
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.status, c.status);
  if (!c.written.empty()) {
    EXPECT_THAT(dir.read(c.written), HasSubstr("Max price: 250"));
  }
  for (const std::string& name : c.kept) {
    auto made =
        std::find_if(c.files.begin(), c.files.end(), [&](const auto& file) { return file.first == name; });
    ASSERT_NE(made, c.files.end()) << name;
    EXPECT_EQ(dir.read(name), made->second) << name;
  }
}

const std::pair<std::string, std::string> kCatalogue = {"k.txt", kToy};

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsNames,
    ::testing::Values(
        NameCase{{"report with a letter code page 866 lacks"},
                 {"-o", "café.rep", "k.txt"},
                 {kCatalogue, {"cafe.rep", "OLD"}},
                 kToyEcho,
                 "",
                 0,
                 "café.rep",
                 {"cafe.rep"}},
        NameCase{{"report of fullwidth dots and backslash"},
                 {"-o", "sub\\．．＼up.rep", "k.txt"},
                 {kCatalogue, {"up.rep", "OLD"}},
                 kToyEcho,
                 "",
                 0,
                 "sub/．．＼up.rep",
                 {"up.rep"}},
        NameCase{{"catalogue of fullwidth letters"},
                 {"ｋａｔａｌｏｇ.txt"},
                 {{"katalog.txt", kToy}, {"res.cpp", "OLD"}},
                 "Fail to read file data",
                 "museums: ???????.txt: File not found\n",  // wine's words for the system's reason
                 1,
                 "",
                 {"res.cpp"}},
        NameCase{
            {"Greek catalogue"}, {"Ελληνικά.txt"}, {{"Ελληνικά.txt", kToy}}, kToyEcho, "", 0, "res.cpp", {}},
        NameCase{{"Greek report"},
                 {"-o", "Ελληνικά.rep", "k.txt"},
                 {kCatalogue},
                 kToyEcho,
                 "",
                 0,
                 "Ελληνικά.rep",
                 {}},
        NameCase{{"report of a character beyond 16 bits"},
                 {"-o", "😀.rep", "k.txt"},
                 {kCatalogue},
                 kToyEcho,
                 "",
                 0,
                 "😀.rep",
                 {}},
        NameCase{{"Greek query file"},
                 {"-q", "Ελληνικά.dat", "k.txt"},
                 {kCatalogue, {"Ελληνικά.dat", "Toy Museum\r\n"}},
                 kToyEcho,
                 "",
                 0,
                 "res.cpp",
                 {}},
        NameCase{{"check shows names in code page 866"},
                 {"--check", "café.txt", "музеи.txt"},
                 {{"café.txt", kToy + "\r\n"}, {"cafe.txt", kToy}, {"музеи.txt", kToy + "\r\n"}},
                 "caf?.txt:2: empty line at the end, read as a record of blank fields and price 0\n" +
                     dos_text("музеи") +
                     ".txt:2: empty line at the end, read as a record of blank fields and "
                     "price 0\n",
                 "",
                 1,
                 "",
                 {}},
        NameCase{{"import error shows the name in code page 866"},
                 {"--import=csv", "-o", "out.txt", "café музеи.csv"},
                 {{"café музеи.csv", "name,kind\r\n"}},
                 "",
                 "caf? " + dos_text("музеи") + ".csv:1:1: the header names no column 'address'\n",
                 1,
                 "",
                 {}},
        NameCase{{"usage error shows the name in code page 866"},
                 {"k.txt", "café.txt"},
                 {kCatalogue},
                 "",
                 "museums: extra operand 'caf?.txt'\nTry 'museums --help' for more information.\n",
                 2,
                 "",
                 {}}),
    case_name<NameCase>);

struct GuardCase : Labelled {
  std::vector<std::string> arguments;
  std::vector<std::pair<std::string, std::string>> files;  // made first: name, bytes
  std::string console_file;                                // in the scratch directory
  bool append;                                             // >> rather than >
  std::string console_file_after;
  int status;
  std::vector<std::string> kept;  // files that keep the bytes they were made with
};

class WindowsGuards : public ::testing::TestWithParam<GuardCase> {};

// Started from a Unix shell, the console output is a handle that wine
// opened for the shell's file, whose identity it gives only in part: the
// guards still find it the report, the catalogue or the query file, and
// refuse, with the message of each case; nothing is emptied or misread.
TEST_P(WindowsGuards, HoldForTheConsoleOutputThatAUnixShellOpened) {
  if (!windows_program()) GTEST_SKIP() << "the Windows guards' cases, for museums.exe under wine";
  const GuardCase& c = GetParam();
  TempDir dir;
  dir.write("poisk.dat", "");
  for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
  RunResult run = run_museums(
      dir, "",
      {.console_path = dir.file(c.console_file), .append_console = c.append, .arguments = c.arguments});
  EXPECT_EQ(dir.read(c.console_file), c.console_file_after);
  EXPECT_EQ(run.status, c.status);
  for (const std::string& name : c.kept) {
    auto made =
        std::find_if(c.files.begin(), c.files.end(), [&](const auto& file) { return file.first == name; });
    ASSERT_NE(made, c.files.end()) << name;
    EXPECT_EQ(dir.read(name), made->second) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsGuards,
                         ::testing::Values(GuardCase{{"museums k.txt >> res.cpp"},
                                                     {"k.txt"},
                                                     {kCatalogue, {"res.cpp", "OLD"}},
                                                     "res.cpp",
                                                     true,
                                                     "OLDfail",
                                                     1,
                                                     {}},
                                           GuardCase{{"museums -o LOG.TXT k.txt >> log.txt"},
                                                     {"-o", "LOG.TXT", "k.txt"},
                                                     {kCatalogue, {"log.txt", "OLD"}},
                                                     "log.txt",
                                                     true,
                                                     "OLDfail",
                                                     1,
                                                     {}},
                                           GuardCase{{"museums k2.txt >> k2.txt"},
                                                     {"k2.txt"},
                                                     {{"k2.txt", kToy}, {"res.cpp", "OLD"}},
                                                     "k2.txt",
                                                     true,
                                                     kToy + "Fail to read file data",
                                                     1,
                                                     {"res.cpp"}},
                                           GuardCase{{"museums -q OUT.TXT k.txt > out.txt"},
                                                     {"-q", "OUT.TXT", "k.txt"},
                                                     {kCatalogue},
                                                     "out.txt",
                                                     false,
                                                     kToyEcho + "Fail",
                                                     1,
                                                     {}},
                                           GuardCase{{"a device is never the same file"},
                                                     {"-o", "NUL", "-q", "NUL", "k.txt"},
                                                     {kCatalogue, {"res.cpp", "OLD"}},
                                                     "echo.txt",
                                                     false,
                                                     kToyEcho,
                                                     0,
                                                     {"res.cpp"}}),
                         case_name<GuardCase>);

struct DeviceCase : Labelled {
  std::vector<std::string> arguments;
  std::string console;
  std::string device;  // the name in the message
};

class WindowsDevices : public ::testing::TestWithParam<DeviceCase> {};

const std::pair<std::string, std::string> kCsv = {"k.csv", "name,kind,address,price,hours\r\nN,k,a,1,h\r\n"};

// A name that Windows keeps for a device, in any folder and with any
// extension, is no file: a text written to it would go to a port or
// nowhere while the status said it was written. Every output refuses it
// before anything is read or opened, but the run's report NUL itself,
// which the guards' cases above keep.
TEST_P(WindowsDevices, AreRefusedAsOutputs) {
  if (!windows_program()) GTEST_SKIP() << "the Windows devices' cases, for museums.exe under wine";
  const DeviceCase& c = GetParam();
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  for (const auto& [name, bytes] : {kCatalogue, kCsv, std::pair<std::string, std::string>{"poisk.dat", ""}})
    dir.write(name, bytes);
  RunResult run = run_museums(dir, "", {.arguments = c.arguments});
  EXPECT_EQ(run.console, c.console);
  EXPECT_EQ(run.errors, "museums: " + c.device + ": is a device\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(run.report);
  EXPECT_FALSE(dir.exists("com\u00B9.csv"));  // a name that wine itself takes for a file
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsDevices,
    ::testing::Values(
        DeviceCase{{"export to aux"}, {"--export=csv", "-o", "aux.csv", "k.txt"}, "", "aux.csv"},
        DeviceCase{{"export to com1"}, {"--export=csv", "-o", "com1.csv", "k.txt"}, "", "com1.csv"},
        DeviceCase{{"export to upper case"}, {"--export=csv", "-o", "AUX.TXT", "k.txt"}, "", "AUX.TXT"},
        DeviceCase{{"json to nul"}, {"--export=json", "-o", "nul.csv", "k.txt"}, "", "nul.csv"},
        DeviceCase{{"export to bare nul"}, {"--export=csv", "-o", "NUL", "k.txt"}, "", "NUL"},
        DeviceCase{{"export to a superscript port"},
                   {"--export=csv", "-o", "com\u00B9.csv", "k.txt"},
                   "",
                   "com?.csv"},
        DeviceCase{
            {"export in a folder"}, {"--export=csv", "-o", "sub\\aux.csv", "k.txt"}, "", "sub\\aux.csv"},
        DeviceCase{{"export at a drive's path"},
                   {"--export=csv", "-o", "C:\\x\\Nul.txt", "k.txt"},
                   "",
                   "C:\\x\\Nul.txt"},
        DeviceCase{{"import to aux"}, {"--import=csv", "-o", "aux.txt", "k.csv"}, "", "aux.txt"},
        DeviceCase{
            {"import to lpt1 with trailing dots"}, {"--import=csv", "-o", "LPT1...", "k.csv"}, "", "LPT1..."},
        DeviceCase{{"report to aux"}, {"-o", "aux.csv", "k.txt"}, "fail", "aux.csv"},
        DeviceCase{{"report to nul with an extension"}, {"-o", "nul.rep", "k.txt"}, "fail", "nul.rep"},
        DeviceCase{{"report in a folder"}, {"-o", "sub\\com2", "k.txt"}, "fail", "sub\\com2"},
        DeviceCase{{"page to aux"}, {"--html=aux.html", "k.txt"}, "fail", "aux.html"},
        DeviceCase{{"page to bare nul"}, {"--html=NUL", "k.txt"}, "fail", "NUL"}),
    case_name<DeviceCase>);

// Elsewhere the same names are ordinary files.
TEST(DeviceNames, AreOrdinaryFilesOnPosix) {
  if (windows_program()) GTEST_SKIP() << "Windows keeps these names for its devices";
  TempDir dir;
  dir.write(kCatalogue.first, kCatalogue.second);
  RunResult run = run_museums(dir, "", {.arguments = {"--export=csv", "-o", "aux.csv", "k.txt"}});
  EXPECT_EQ(run.status, 0);
  EXPECT_THAT(dir.read("aux.csv"), HasSubstr("Toy Museum"));
}

}  // namespace
}  // namespace testing_support
