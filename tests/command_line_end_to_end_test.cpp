// The command line: the options and their errors, which touch nothing; the
// batch run, which writes what a typed run writes; and the check, which
// says which line a run would misread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const char kNoUnixTerminal[] =
    "these are the terminal's bytes in order; wine's console draws its own screen with cursor moves";
const std::string kToy = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
const std::string kTryHelp = "Try 'museums --help' for more information.\n";

struct OptionCase : Labelled {
  std::vector<std::string> arguments;
  std::string output_start;  // what standard output begins with
  std::string errors;
  int status;
};

class Options : public ::testing::TestWithParam<OptionCase> {};

// Nothing else happens: no screen clear, nothing typed is read, no file
// is opened or emptied.
TEST_P(Options, AnswerAndTouchNothing) {
  const OptionCase& c = GetParam();
  TempDir dir;
  dir.write("k.txt", kToy);
  dir.write("res.cpp", "kept");
  RunOptions options{.arguments = c.arguments};
  if (!windows_program()) options.type_on_terminal = true;
  RunResult run = run_museums(dir, "k.txt\n", options);
  EXPECT_THAT(run.console, StartsWith(c.output_start));
  if (c.output_start.empty()) {
    EXPECT_EQ(run.console, "");
  }
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.report, "kept");
  if (!windows_program()) {
    EXPECT_EQ(run.terminal.find("\x1b["), std::string::npos);
    EXPECT_EQ(run.unread, "k.txt\n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Options,
    ::testing::Values(
        OptionCase{
            {"-h"}, {"-h"}, "Usage: museums [-f SET] [-t SET] [-o FILE] [-q FILE] [CATALOGUE]\n", "", 0},
        OptionCase{{"--help after an operand"}, {"k.txt", "--help"}, "Usage: museums", "", 0},
        OptionCase{{"--version"}, {"--version"}, "museums " MUSEUMS_VERSION "\nCopyright (C) 2026 ", "", 0},
        OptionCase{{"unknown long option"},
                   {"--bogus"},
                   "",
                   "museums: unrecognized option '--bogus'\n" + kTryHelp,
                   2},
        OptionCase{
            {"unknown short option"}, {"-x", "k.txt"}, "", "museums: invalid option -- 'x'\n" + kTryHelp, 2},
        OptionCase{{"missing option argument"},
                   {"k.txt", "-o"},
                   "",
                   "museums: option requires an argument -- 'o'\n" + kTryHelp,
                   2},
        OptionCase{
            {"two catalogues"}, {"k.txt", "k.txt"}, "", "museums: extra operand 'k.txt'\n" + kTryHelp, 2},
        OptionCase{{"check without catalogue"},
                   {"--check"},
                   "",
                   "museums: missing catalogue after '--check'\n" + kTryHelp,
                   2}),
    case_name<OptionCase>);

// Into a full disk, a closed output or a pipe that nobody reads: the help,
// the version and the check's findings alike.
TEST(Options, AnswerThatCannotBeWrittenGivesStatusOne) {
  const std::vector<std::string> answers[] = {{"--help"}, {"--version"}, {"--check", "k.txt"}};
  for (const std::vector<std::string>& arguments : answers) {
    const RunOptions places[] = {{.console_path = "/dev/full", .arguments = arguments},
                                 {.close_console = true, .arguments = arguments},
                                 {.console_to_closed_pipe = true, .arguments = arguments}};
    for (const RunOptions& place : places) {
      TempDir dir;
      dir.write("k.txt", "Short\r\n");
      RunResult run = run_museums(dir, "", place);
      EXPECT_EQ(run.status, 1) << arguments[0];
      EXPECT_EQ(run.errors, "museums: write error\n") << arguments[0];
    }
  }
}

// The run of a named catalogue writes what the typed run writes after
// its echo of the name: the console, the report, the status.
TEST(Batch, WritesWhatTheTypedRunWrites) {
  TempDir typed_dir;
  TempDir batch_dir;
  for (const TempDir* dir : {&typed_dir, &batch_dir}) {
    dir->write("katalog.txt", TempDir().read(MUSEUMS_SOURCE_DIR "/examples/katalog.txt"));
    dir->write("poisk.dat", TempDir().read(MUSEUMS_SOURCE_DIR "/examples/poisk.dat"));
  }
  RunResult typed = run_museums(typed_dir, "katalog.txt\n");
  RunResult batch = run_museums(batch_dir, "", {.arguments = {"katalog.txt"}});
  EXPECT_EQ(kPrompt + "katalog.txt" + batch.console, typed.console);
  EXPECT_EQ(batch.report, typed.report);
  EXPECT_EQ(batch.status, 0);
}

// Any path, the report and the queries where the options say; res.cpp is
// not made.
TEST(Batch, TakesPathsAndChosenFiles) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("old catalogues").c_str(), 0700), 0);
  dir.write("old catalogues/toy-museums-1998.txt", kToy);
  dir.write("names.txt", "Toy Museum\r\n");
  RunResult run = run_museums(dir, "",
                              {.arguments = {"-o", "old catalogues/report.txt", "--queries=names.txt",
                                             "old catalogues/toy-museums-1998.txt"}});
  EXPECT_EQ(run.console, "1\r\n1\r\n\r\nToy MuseumtoysElm 1225010-18");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.report);
  EXPECT_THAT(dir.read("old catalogues/report.txt"), HasSubstr(" Search name\r\n\r\n\xB3Toy Museum\xB3"));
}

// The guards hold for the chosen names: nothing is emptied.
TEST(Batch, ReportThatIsTheCatalogueOrTheQueriesIsRefused) {
  const std::vector<std::string> cases[] = {{"-o", "k.txt", "k.txt"},
                                            {"-o", "q.dat", "-q", "q.dat", "k.txt"}};
  for (const std::vector<std::string>& arguments : cases) {
    TempDir dir;
    dir.write("k.txt", kToy);
    dir.write("q.dat", "Toy Museum\r\n");
    RunResult run = run_museums(dir, "", {.arguments = arguments});
    EXPECT_EQ(run.console, "fail");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read("k.txt"), kToy);
    EXPECT_EQ(dir.read("q.dat"), "Toy Museum\r\n");
  }
}

// A report or a catalogue named on the command line: the report is
// emptied only once the catalogue has opened. The typed run alone keeps
// the old order, the report emptied first.
TEST(Batch, ACatalogueThatCannotBeOpenedEmptiesNoReport) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    const char* typed;
    const char* kept;  // the file that must keep "OLD"; null: res.cpp is emptied
  } cases[] = {
      {"-o and a missing catalogue", {"-o", "keep.rep", "missing.txt"}, "", "keep.rep"},
      {"-o and nothing typed", {"--report", "katalog.txt"}, "\n", "katalog.txt"},
      {"a missing catalogue named", {"missing.txt"}, "", "res.cpp"},
      {"typed, without -o", {}, "missing.txt\n", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    for (const char* name : {"keep.rep", "katalog.txt", "res.cpp"}) dir.write(name, "OLD");
    RunResult run = run_museums(dir, c.typed, {.arguments = c.arguments});
    EXPECT_THAT(run.console, testing::EndsWith("Fail to read file data"));
    EXPECT_EQ(run.status, 1);
    if (c.kept != nullptr) {
      EXPECT_EQ(dir.read(c.kept), "OLD");
    } else {
      EXPECT_EQ(dir.read("res.cpp"), "");
    }
  }
}

// Run from a script, a failure says on standard error which file, and
// why; the console keeps the old program's message, and no file is lost.
TEST(Batch, FailuresNameTheFileAndTheReasonOnStandardError) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::string console_path;
    const char* console_end;
    const char* errors;  // the reason in the system's words on POSIX
  } cases[] = {
      {"missing catalogue",
       {"-o", "good.rep", "old/goood.txt"},
       "",
       "Fail to read file data",
       "museums: old/goood.txt: No such file or directory\n"},
      {"a directory as catalogue",
       {"sub"},
       "",
       "Fail to read file data",
       "museums: sub: not an ordinary file\n"},
      {"the report is the catalogue",
       {"-o", "k.txt", "k.txt"},
       "",
       "fail",
       "museums: k.txt: is the catalogue\n"},
      {"a directory as report", {"-o", "sub", "k.txt"}, "", "fail", "museums: sub: Is a directory\n"},
      {"missing query file",
       {"-q", "none.dat", "k.txt"},
       "",
       "Fail",
       "museums: none.dat: No such file or directory\n"},
      {"a console that cannot be written",
       {"-o", "r", "k.txt"},
       "/dev/full",
       "",
       "museums: standard output: write error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("k.txt", kToy);
    dir.write("good.rep", "OLD");
    dir.write("poisk.dat", "");
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
    RunResult run = run_museums(dir, "", {.console_path = c.console_path, .arguments = c.arguments});
    EXPECT_EQ(run.status, 1);
    if (c.console_path.empty()) {
      EXPECT_THAT(run.console, testing::EndsWith(c.console_end));
    }
    if (windows_program()) {
      EXPECT_THAT(run.errors, StartsWith("museums: "));
    } else {
      EXPECT_EQ(run.errors, c.errors);
    }
    EXPECT_EQ(dir.read("good.rep"), "OLD");
    EXPECT_EQ(dir.read("k.txt"), kToy);
  }
}

// Each message is one line that shows no control of the names and texts it
// quotes (a line break forges a second message; ESC, CSI or an override
// steers the terminal or turns the line round), and holds a name of any
// length whole, with its reason.
TEST(Batch, MessagesAreOneLineWithoutControlsWhateverTheyQuote) {
  if (windows_program()) GTEST_SKIP() << "Windows names hold no control bytes";
  const std::string long_name = std::string(5000, 'd') + ".txt";
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {"a run's catalogue",
       {"--", "a\nmuseums: b\x1b[31m.txt"},
       "museums: a?museums: b?[31m.txt: No such file or directory\n"},
      {"C1 and an override in UTF-8",
       {"--",
        "x\xc2\x9b"
        "2J\xe2\x80\xaetxt.exe"},
       "museums: x?2J?txt.exe: No such file or directory\n"},
      {"an export's", {"--export=csv", "--", "t\x1b]0;x\x07"}, "museums: t?]0;x?: cannot be opened\n"},
      {"an import's refusal",
       {"--import=csv", "--", "in\n.csv"},
       "in?.csv:2:14: the price '1?]0;x?' is read back as '1'\n"},
      {"a usage error", {"--no\x1b[2J"}, "museums: unrecognized option '--no?[2J'\n" + kTryHelp},
      {"a name longer than any buffer", {long_name}, "museums: " + long_name + ": File name too long\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("in\n.csv", "name,kind,address,price,hours\r\nToy,toys,Elm,1\x1b]0;x\x07,10\r\n");
    RunResult run = run_museums(dir, "", {.environment = {"LC_ALL=C.UTF-8"}, .arguments = c.arguments});
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_NE(run.status, 0);
  }
}

// A character that code page 866 lacks is quoted at a UTF-8 terminal, but
// a control is named by its number alone.
TEST(Check, NamesAControlByItsNumber) {
  TempDir dir;
  dir.write("k.txt", catalogue_line("T\xc2\x9b"
                                    "1\xe2\x80\xae",
                                    "toys", "Elm 12", "250", "10-18"));
  RunResult run = run_museums(
      dir, "", {.environment = {"LC_ALL=C.UTF-8"}, .arguments = {"--check", "-f", "utf-8", "k.txt"}});
  EXPECT_THAT(run.console, HasSubstr("character U+009B is not in code page 866"));
  EXPECT_THAT(run.console, HasSubstr("character U+202E is not in code page 866"));
  EXPECT_EQ(run.console.find("\xc2\x9b"), std::string::npos);
  EXPECT_EQ(run.console.find("\xe2\x80\xae"), std::string::npos);
}

// The typed run writes nothing new on standard error.
TEST(Batch, TheTypedRunExplainsNothingOnStandardError) {
  TempDir dir;
  RunResult run = run_museums(dir, "missing.txt\n");
  EXPECT_EQ(run.console, kPrompt + "missing.txtFail to read file data");
  EXPECT_EQ(run.errors, "");
}

TEST(Batch, AtATerminalNeitherClearsNorPrompts) {
  if (windows_program()) GTEST_SKIP() << kNoUnixTerminal;
  TempDir dir;
  dir.write("k.txt", kToy);
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, "", {.console_on_terminal = true, .arguments = {"k.txt"}});
  EXPECT_EQ(run.terminal, "1\r\r\n1\r\r\n\r\r\nToy MuseumtoysElm 1225010-18\r\r\n");
  EXPECT_EQ(run.status, 0);
}

// A locale that is not installed still names its character set.
TEST(Locale, NotInstalledUtf8LocaleStillGivesLetters) {
  if (windows_program()) GTEST_SKIP() << kNoUnixTerminal;
  TempDir dir;
  dir.write("k.txt", catalogue_line(dos_text("Эрмитаж"), "", "", "500", ""));
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, "",
                              {.console_on_terminal = true,
                               .environment = {"LC_ALL=", "LC_CTYPE=", "LANG=xx_XX.UTF-8"},
                               .arguments = {"k.txt"}});
  EXPECT_EQ(run.terminal, "1\r\r\n1\r\r\n\r\r\nЭрмитаж500\r\r\n");
}

struct CheckCase : Labelled {
  std::string catalogue;
  std::string findings;  // each "k.txt:" line as the check writes it
};

class Check : public ::testing::TestWithParam<CheckCase> {};

// One misreading each; the report and the queries are left alone.
TEST_P(Check, SaysWhereTheRunWouldMisread) {
  const CheckCase& c = GetParam();
  TempDir dir;
  dir.write("k.txt", c.catalogue);
  RunResult run = run_museums(dir, "", {.environment = {"LC_ALL=C"}, .arguments = {"--check", "k.txt"}});
  EXPECT_EQ(run.console, c.findings);
  EXPECT_EQ(run.status, c.findings.empty() ? 0 : 1);
  EXPECT_FALSE(run.report);
}

const std::string kLongHours(85, 'h');

INSTANTIATE_TEST_SUITE_P(
    Cases, Check,
    ::testing::Values(
        CheckCase{{"a catalogue read as meant"}, kToy + kToy, ""},
        CheckCase{
            {"short line"},
            "Short\r\n" + kToy,
            "k.txt:1:6: line ends in the name; the kind, address, price and hours are taken from line 2\n"
            "k.txt:2:32: price is not a number: 'Elm 12        250 10'; its price is 0 and every later "
            "record is blank\n"},
        CheckCase{
            {"line of the name alone"},
            std::string(18, 'N') + "\r\n" + kToy,
            "k.txt:1:19: line ends before the kind; the address, price and hours are taken from line 2\n"
            "k.txt:2:19: price is not a number: 'toys         Elm 12'; its price is 0 and every later "
            "record is blank\n"},
        CheckCase{{"price not a number"},
                  catalogue_line("Toy Museum", "toys", "Elm 12", "free", "10-18") + kToy,
                  "k.txt:1:46: price is not a number: 'free 10-18'; its price is 0 and every later record is "
                  "blank\n"},
        CheckCase{{"empty line inside"},
                  kToy + "\r\n" + kToy,
                  "k.txt:2: empty line, read as a record; the kind, address, price and hours are taken from "
                  "line 3\n"
                  "k.txt:3:32: price is not a number: 'Elm 12        250 10'; its price is 0 and every later "
                  "record is blank\n"},
        CheckCase{{"empty line at the end"},
                  kToy + "\r\n",
                  "k.txt:2: empty line at the end, read as a record of blank fields and price 0\n"},
        CheckCase{
            {"data ends inside a record"},
            kToy + "Short",
            "k.txt:2: the data ends before the kind of record 2; its price is 0 and every later record is "
            "blank\n"},
        CheckCase{
            {"hours too long"},
            kToy + catalogue_line("Toy Museum", "toys", "Elm 12", "250", kLongHours),
            "k.txt:2:128: more than 79 characters after the price; the rest of the line is read as the next "
            "record\n"},
        CheckCase{
            {"line counted twice"},
            catalogue_line("Toy Museum", "toys", "Elm 12", "250", std::string(205, 'h')),
            "k.txt:1: line of 254 characters counts as 2 lines; the run reads as many records, and the "
            "last ones are blank\n"
            "k.txt:1:128: more than 79 characters after the price; the rest of the line is read as the "
            "next record\n"
            "k.txt:1:173: price is not a number: 'hhhhhhhhhhhhhhhhhhhh'; its price is 0 and every later "
            "record is blank\n"},
        CheckCase{
            {"end-of-data mark before the end"},
            kToy + "\x1a" + kToy,
            "k.txt:2:1: end-of-data mark (Ctrl-Z) before the end of the file; nothing after it is read\n"},
        CheckCase{{"tab in the fixed columns"},
                  catalogue_line("Toy\tMuseum", "toys", "Elm 12", "250", "10-18"),
                  "k.txt:1:4: tab in the fixed columns; it takes one column there, whatever it shows as\n"},
        CheckCase{{"UTF-8 text"},
                  catalogue_line("Эрмитаж", "", "", "500", "10-18"),
                  "k.txt:1:1: text looks like UTF-8, not code page 866; run with --from-code=utf-8\n"},
        CheckCase{
            {"NUL in a field"},
            catalogue_line(std::string("ab \0cd", 6), "toys", "Elm 12", "250", std::string("10\0-18", 6)),
            "k.txt:1:4: NUL byte in the name; the run drops it and what follows it in the field\n"
            "k.txt:1:52: NUL byte in the hours; the run drops it and what follows it in the field\n"},
        CheckCase{{"decimal comma"},
                  catalogue_line("Toy Museum", "toys", "Elm 12", "12,50", "10-18"),
                  "k.txt:1:48: decimal comma in the price: the run reads 12 and takes ',50 10-18' as the "
                  "hours\n"},
        CheckCase{{"missing price"},
                  catalogue_line("Toy Museum", "toys", "Elm 12", "10-18", ""),
                  "k.txt:1:48: text right after the price: the run reads 10 and takes '-18' as the hours\n"},
        CheckCase{{"unit glued to the price"},
                  catalogue_line("Bell Hall", "bells", "Hill 1", "150rub", "9-5"),
                  "k.txt:1:49: text right after the price: the run reads 150 and takes 'rub 9-5' as the "
                  "hours\n"},
        CheckCase{
            {"letter O for zero"},
            catalogue_line("Toy Museum", "toys", "Elm 12", "2OO", "10-18"),
            "k.txt:1:47: the letter 'O' where a digit belongs in the price: the run reads 2 and takes 'OO "
            "10-18' as the hours\n"},
        CheckCase{{"a unit glued in Cyrillic"},
                  catalogue_line("Toy Museum", "toys", "Elm 12", dos_text("250р"), "10-18"),
                  "k.txt:1:49: text right after the price: the run reads 250 and takes '" + dos_text("р") +
                      " 10-18' as the hours\n"},
        CheckCase{{"an empty catalogue"},
                  "",
                  "k.txt: holds no museum; the report's table has no rows, and its prices are 0\n"},
        CheckCase{
            {"Windows-1251 text"},
            "\xDD\xF0\xEC\xE8\xF2\xE0\xE6" + std::string(11, ' ') + "k" + std::string(12, ' ') + "a" +
                std::string(13, ' ') + "500 10-18\r\n",
            "k.txt:1:1: text looks like Windows-1251, not code page 866; run with --from-code=cp1251\n"},
        CheckCase{{"KOI8-R text"},
                  "\xFC\xD2\xCD\xC9\xD4\xC1\xD6" + std::string(11, ' ') + "k" + std::string(12, ' ') + "a" +
                      std::string(13, ' ') + "500 10-18\r\n",
                  "k.txt:1:1: text looks like KOI8-R, not code page 866; run with --from-code=koi8-r\n"},
        CheckCase{{"no follow-on after UTF-8"},
                  catalogue_line("Toy", "k", "Дворцовая", "1", "h"),
                  "k.txt:1:32: text looks like UTF-8, not code page 866; run with --from-code=utf-8\n"},
        CheckCase{{"price that ends its line"},
                  catalogue_line("Toy Museum", "toys", "Elm 12", "250", "") + kToy,
                  ""},
        CheckCase{
            {"CR in the fixed columns"},
            catalogue_line("Toy\rMuseum", "toys", "Elm 12", "250", "10-18"),
            "k.txt:1:4: CR in the fixed columns; it takes no column, so the fields after it shift left\n"}),
    case_name<CheckCase>);

TEST(Check, SaysWhatCannotBeReadAndGoesOnToTheNext) {
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  dir.write("k.txt", "Short\r\n");
  RunResult run = run_museums(dir, "", {.arguments = {"--check", "missing.txt", "sub", "k.txt"}});
  // Windows opens no directory as a file at all.
  std::string directory = windows_program() ? "cannot be opened" : "not an ordinary file";
  EXPECT_EQ(run.console,
            "missing.txt: cannot be opened; the run says \"Fail to read file data\"\n"
            "sub: " +
                directory +
                "; the run says \"Fail to read file data\"\n"
                "k.txt:1: the data ends before the kind of record 1; its price is 0 and every later record "
                "is blank\n");
  EXPECT_EQ(run.status, 1);
}

TEST(Check, MoreLinesThanTheCountHolds) {
  TempDir dir;
  std::string lines;
  for (int i = 0; i < 32768; ++i) lines += kToy;
  dir.write("k.txt", lines);
  RunResult run = run_museums(dir, "", {.arguments = {"--check", "k.txt"}});
  EXPECT_EQ(run.console,
            "k.txt:32768: more than 32767 lines; the run stops with \"Too many lines in file data\"\n");
  EXPECT_EQ(run.status, 1);
}

// The one line too long for the count: the run stops, and the check says
// so of that line, not that the run reads its records.
TEST(Check, ALineLongerThanTheCountHoldsStopsTheRun) {
  TempDir dir;
  dir.write("k.txt", std::string(254 * 32767 + 1, 'x') + "\r\n");
  RunResult run = run_museums(dir, "", {.arguments = {"--check", "k.txt"}, .timeout_seconds = 120});
  EXPECT_EQ(run.console,
            "k.txt:1: line so long that the count takes it for more than 32767 lines; the run stops with "
            "\"Too many lines in file data\"\n");
  EXPECT_EQ(run.status, 1);
}

// A catalogue replaced between the check's two passes is said to have
// changed, and never read past what was counted.
TEST(Check, ACatalogueChangedBetweenThePassesIsSaidToHaveChanged) {
  auto faulty = fault_environment("MUSEUMS_FAULT_REPLACE=k.txt:2:new.txt");
  if (!faulty) GTEST_SKIP() << "the fault shim cannot be used in this build";
  TempDir dir;
  dir.write("k.txt", kToy);
  std::string longer;
  for (int i = 0; i < 500; ++i) longer += "Short\r\n";
  dir.write("new.txt", longer);
  std::vector<std::string> environment = *faulty;
  RunResult run = run_museums(dir, "", {.environment = environment, .arguments = {"--check", "k.txt"}});
  EXPECT_EQ(run.console, "k.txt: changed while it was checked; check it again\n");
  EXPECT_EQ(run.status, 1);
}

// A read error in either pass, within the first block or past several: the
// check says so, and the export writes the records as the run reads them,
// those before the error as they stand, and fails.
TEST(Check, AReadErrorInEitherPassIsSaid) {
  std::string catalogue;
  for (int i = 0; i < 60; ++i) {
    catalogue += catalogue_line("Museum " + std::to_string(100 + i), "kind", "Road", "  12.5", "10-18");
  }
  const std::string unread = "k.txt: cannot be read to its end; the run reads what comes before and fails\n";
  struct Case {
    const char* fault;  // the check opens the file twice, the export three times
    std::vector<std::string> arguments;
    std::string console_start;
  } cases[] = {
      {"k.txt:1:1000", {"--check", "k.txt"}, unread},
      {"k.txt:1:3000", {"--check", "k.txt"}, unread},
      {"k.txt:2:1000", {"--check", "k.txt"}, unread},
      {"k.txt:2:0", {"--check", "k.txt"}, unread},
      {"k.txt:3:2000", {"--export=csv", "-o", "out.csv", "k.txt"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    auto faulty = fault_environment(std::string("MUSEUMS_FAULT_READ=") + c.fault);
    if (!faulty) GTEST_SKIP() << "the fault shim cannot be used in this build";
    TempDir dir;
    dir.write("k.txt", catalogue);
    RunResult run = run_museums(dir, "", {.environment = *faulty, .arguments = c.arguments});
    EXPECT_THAT(run.console, StartsWith(c.console_start));
    EXPECT_EQ(run.status, 1);
    if (c.arguments.front() != "--export=csv") continue;
    // 2000 bytes hold 33 whole lines and part of the next.
    std::string csv = dir.read("out.csv");
    EXPECT_THAT(csv, HasSubstr("\r\n33,Museum 132,kind,Road,12.5,12.5,10-18\r\n"));
    EXPECT_THAT(csv, Not(HasSubstr("Museum 134")));
  }
}

// Megabytes of tabs under a small address space: findings, never an abort.
TEST(Check, ManyTabsInLittleMemoryEndWithFindings) {
  if (!address_space_limit_applies()) GTEST_SKIP() << "an address-space limit would bind the emulator";
  TempDir dir;
  dir.write("k.txt", std::string(9 << 20, '\t'));
  RunResult run = run_museums(
      dir, "", {.address_space_limit = 100 << 20, .arguments = {"--check", "k.txt"}, .timeout_seconds = 120});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.console, StartsWith("k.txt:1:"));
  EXPECT_THAT(run.console, HasSubstr("Too many lines in file data"));
}

// A file's name cannot forge a finding or steer the terminal: its control
// bytes are shown as '?'. The advice for a name that begins with '-' names
// the option, not the file, so it works as written.
TEST(Check, FileNamesAreShownSafely) {
  if (windows_program()) GTEST_SKIP() << "Windows names hold no control bytes";
  struct Case {
    std::string name;
    std::string catalogue;
    std::string findings;
  } cases[] = {
      {"x\nk.txt:1:1: forged", "Short\r\n",
       "x?k.txt:1:1: forged:1: the data ends before the kind of record 1; its price is 0 and every later "
       "record is blank\n"},
      {"t\x1b]2;title\x07", "Short\r\n",
       "t?]2;title?:1: the data ends before the kind of record 1; its price is 0 and every later record is "
       "blank\n"},
      {"-u.txt", catalogue_line("Эрмитаж", "", "", "500", "10-18"),
       "-u.txt:1:1: text looks like UTF-8, not code page 866; run with --from-code=utf-8\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write(c.name, c.catalogue);
    RunResult run =
        run_museums(dir, "", {.environment = {"LC_ALL=C"}, .arguments = {"--check", "--", c.name}});
    EXPECT_EQ(run.console, c.findings);
    EXPECT_EQ(run.status, 1);
  }
}

// A query file as the search reads it; with a catalogue, the queries that
// match no museum are information, which leaves the status at 0.
TEST(Check, AQueryFileSaysWhatNeverMatches) {
  struct Case {
    const char* label;
    std::string queries;
    bool with_catalogue;
    std::string findings;
    int status;
  } cases[] = {
      {"clean, each matching", "Toy Museum\r\n", true, "", 0},
      {"blanks around a name", " Toy Museum\r\nToy Museum \r\n", false,
       "q.dat:1:1: blank at the start of the query; a name with it never matches, since names are trimmed\n"
       "q.dat:2:11: blank at the end of the query; a name with it never matches, since names are trimmed\n",
       1},
      {"longer than a read", "Toy Museum of Elm Street\r\n", false,
       "q.dat:1:20: query longer than the 19 characters the search reads; the rest is read as another "
       "query\n",
       1},
      {"no museum of that name", "Toy Museum\r\nNowhere\r\n", true, "q.dat:2: 'Nowhere' matches no museum\n",
       0},
      {"UTF-8", "Эрмитаж\r\n", false,
       "q.dat:1:1: text looks like UTF-8, not code page 866; run with --names-code=utf-8\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("k.txt", kToy);
    dir.write("q.dat", c.queries);
    std::vector<std::string> arguments = {"--check", "-q", "q.dat"};
    if (c.with_catalogue) arguments.push_back("k.txt");
    RunResult run = run_museums(dir, "", {.environment = {"LC_ALL=C"}, .arguments = arguments});
    EXPECT_EQ(run.console, c.findings);
    EXPECT_EQ(run.status, c.status);
  }
}

// The check's UTF-8 quotes as the console shows them: a Windows console
// is held at code page 866 whatever the locale; its line ends stay.
std::string as_console(const std::string& utf8) {
  if (!windows_program()) return utf8;
  std::string shown = dos_text(utf8);
  std::erase(shown, '\r');
  return shown;
}

// Each query that matches no museum names the one it most likely meant:
// the name alike ignoring case, Ё as Е, else one within two edits, the
// first in the catalogue of those as near; as information still.
TEST(Check, AnUnmatchedQueryNamesTheOneItMeant) {
  TempDir dir;
  dir.write("k.txt", kToy + catalogue_line("TOY MUSEUM", "toys", "Elm 14", "99", "10-18") +
                         catalogue_line("Salt Mine Hall", "mining", "Quay 3", "75.5", "9-17") +
                         catalogue_line(dos_text("Музей Королёва"), "space", "Elm 16", "50", "10-18"));
  dir.write("q.dat", "toy museum\r\nSalt Mnie Hal\r\n" + dos_text("МУЗЕЙ КОРОЛЕВА\r\nмузей каралева\r\n") +
                         "Nowhere\r\nZo\r\n");
  RunResult run = run_museums(
      dir, "", {.environment = {"LC_ALL=C.UTF-8"}, .arguments = {"--check", "-q", "q.dat", "k.txt"}});
  EXPECT_EQ(run.console,
            as_console("q.dat:1: 'toy museum' matches no museum; did you mean 'Toy Museum'?\n"
                       "q.dat:2: 'Salt Mnie Hal' matches no museum; did you mean 'Salt Mine Hall'?\n"
                       "q.dat:3: 'МУЗЕЙ КОРОЛЕВА' matches no museum; did you mean 'Музей Королёва'?\n"
                       "q.dat:4: 'музей каралева' matches no museum; did you mean 'Музей Королёва'?\n"
                       "q.dat:5: 'Nowhere' matches no museum\n"
                       "q.dat:6: 'Zo' matches no museum\n"));
  EXPECT_EQ(run.status, 0);
  // With -i, as the run answers then, a name alike ignoring case matches.
  RunResult ignoring = run_museums(
      dir, "", {.environment = {"LC_ALL=C.UTF-8"}, .arguments = {"--check", "-i", "-q", "q.dat", "k.txt"}});
  EXPECT_EQ(ignoring.console,
            as_console("q.dat:2: 'Salt Mnie Hal' matches no museum; did you mean 'Salt Mine Hall'?\n"
                       "q.dat:4: 'музей каралева' matches no museum; did you mean 'Музей Королёва'?\n"
                       "q.dat:5: 'Nowhere' matches no museum\n"
                       "q.dat:6: 'Zo' matches no museum\n"));
  EXPECT_EQ(ignoring.status, 0);
}

// The catalogue's own findings count as any finding does, and "-" is
// standard input for either file, as in a run, never a file named "-".
TEST(Check, AQueryFileWithItsCatalogueReadsAsTheRunDoes) {
  const std::string bad = catalogue_line("Toy Museum", "toys", "Elm 12", "free", "10-18");
  const std::string bad_finding =
      "k.txt:1:46: price is not a number: 'free 10-18'; its price is 0 and every later record is blank\n";
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::string input;  // standard input
    std::string findings;
    int status;
  } cases[] = {
      {"a catalogue with a finding", {"--check", "-q", "q.dat", "k.txt"}, "", bad_finding, 1},
      {"queries from standard input",
       {"--check", "-q", "-", "ok.txt"},
       "Nowhere\r\n",
       "-:1: 'Nowhere' matches no museum\n",
       0},
      {"queries alone from standard input",
       {"--check", "-q", "-"},
       " Toy\r\n",
       "-:1:1: blank at the start of the query; a name with it never matches, since names are trimmed\n",
       1},
      {"the catalogue from standard input",
       {"--check", "-q", "q.dat", "-"},
       bad,
       "-:1:46: price is not a number: 'free 10-18'; its price is 0 and every later record is blank\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("k.txt", bad);
    dir.write("ok.txt", kToy);
    dir.write("q.dat", "Toy Museum\r\n");
    RunResult run = run_museums(
        dir, c.input, {.typed_through_pipe = true, .environment = {"LC_ALL=C"}, .arguments = c.arguments});
    EXPECT_EQ(run.console, c.findings);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, c.status);
  }
}

// Catalogue text is quoted as the user's terminal shows it: a Windows
// console is held at code page 866 whatever the locale.
TEST(Check, QuotesInUtf8WhereTheLocaleSaysSo) {
  const std::string bad = catalogue_line(dos_text("Музей"), "", "", dos_text("даром"), "");
  for (const char* locale : {"C.UTF-8", "C"}) {
    TempDir dir;
    dir.write("k.txt", bad);
    RunResult run = run_museums(
        dir, "", {.environment = {std::string("LC_ALL=") + locale}, .arguments = {"--check", "k.txt"}});
    bool cp866 = std::string(locale) == "C" || windows_program();
    std::string quoted = cp866 ? dos_text("даром") : "даром";
    EXPECT_EQ(run.console, "k.txt:1:46: price is not a number: '" + quoted +
                               "'; its price is 0 and every later record is blank\n");
  }
}

}  // namespace
}  // namespace testing_support
