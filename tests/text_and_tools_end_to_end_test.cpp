// Catalogues in today's character sets and tools: what -f reads, what -t
// writes, the records to CSV and JSON and back from CSV, and "-" for
// standard input. The run without these options keeps every byte.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::string_literals;

// One catalogue line in UTF-8 or any other set whose text is given as it
// stands: the columns count characters, so the blanks are added by count.
std::string utf8_line(const std::string& name, const std::string& kind, const std::string& address,
                      const std::string& rest) {
  auto characters = [](const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
  };
  return name + std::string(18 - characters(name), ' ') + kind + std::string(13 - characters(kind), ' ') +
         address + std::string(14 - characters(address), ' ') + rest + "\r\n";
}

// The echo of one record after the count, in code page 866.
std::string echo_of(const std::string& record_utf8) { return "1\r\n1\r\n\r\n" + dos_text(record_utf8); }

struct FromCase : Labelled {
  std::string from;
  std::string catalogue;
  std::string console;  // after the counts: the record, UTF-8 as code page 866 shows it
};

class FromCode : public ::testing::TestWithParam<FromCase> {};

TEST_P(FromCode, ReadsTheSetAsCodePage866) {
  const FromCase& c = GetParam();
  TempDir dir;
  dir.write("k.txt", c.catalogue);
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, "", {.arguments = {"-f", c.from, "k.txt"}});
  EXPECT_EQ(run.console, c.console);
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FromCode,
    ::testing::Values(FromCase{{"UTF-8 Cyrillic"},
                               "utf-8",
                               utf8_line("Эрмитаж", "живопись", "Невский", "500 10-18"),
                               echo_of("ЭрмитажживописьНевский50010-18")},
                      FromCase{{"guillemets and an em dash take one column each"},
                               "UTF8",
                               utf8_line("Музей «Арктика»", "история", "Марата 24", "200 10—18"),
                               echo_of("Музей ?Арктика?историяМарата 2420010?18")},
                      FromCase{{"a byte-order mark is dropped"},
                               "utf-8",
                               "\xEF\xBB\xBF" + utf8_line("Эрмитаж", "k", "a", "1 h"),
                               echo_of("Эрмитажka1h")},
                      FromCase{{"invalid UTF-8 bytes become one question mark each"},
                               "utf-8",
                               utf8_line("Toy\xFF\xFE", "k", "a", "1 h").insert(0, ""),
                               echo_of("Toy??ka1h")},
                      FromCase{{"Windows-1251"},
                               "WINDOWS-1251",
                               "\xDD\xF0\xEC\xE8\xF2\xE0\xE6" + std::string(11, ' ') + "k" +
                                   std::string(12, ' ') + "a" + std::string(13, ' ') + "500 10-18\r\n",
                               echo_of("Эрмитажka50010-18")},
                      FromCase{{"KOI8-R"},
                               "csKOI8R",
                               "\xFC\xD2\xCD\xC9\xD4\xC1\xD6" + std::string(11, ' ') + "k" +
                                   std::string(12, ' ') + "a" + std::string(13, ' ') + "500 10-18\r\n",
                               echo_of("Эрмитажka50010-18")},
                      FromCase{{"code page 866 by another name keeps the bytes"},
                               "IBM866",
                               catalogue_line(dos_text("Эрмитаж"), "k", "a", "1", "h"),
                               echo_of("Эрмитажka1h")},
                      // 254 characters, 508 bytes: the buffer counts characters, so the
                      // line counts twice, as in code page 866.
                      FromCase{
                          {"a long line counts characters"},
                          "utf-8",
                          utf8_line("Ж", "k", "a", "7 " + std::string(254 - 47, 'z').replace(0, 2, "жж")),
                          "2\r\n2\r\n\r\n" + dos_text("Жka7жж" + std::string(76, 'z')) + "\r\n" +
                              std::string(45, 'z') + "0"}),
    case_name<FromCase>);

TEST(FromCode, UnknownSetIsAUsageError) {
  TempDir dir;
  RunResult run = run_museums(dir, "", {.arguments = {"-f", "koi8-u", "k.txt"}});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.errors, HasSubstr("invalid argument 'koi8-u' for '--from-code'"));
  RunResult to = run_museums(dir, "", {.arguments = {"--to-code=cp1251", "k.txt"}});
  EXPECT_EQ(to.status, 2);
  EXPECT_THAT(to.errors, HasSubstr("invalid argument 'cp1251' for '--to-code'"));
}

// A code page 866 catalogue with a query file typed in a UTF-8 editor:
// --names-code reads the one and leaves the other to -f, which alone
// reads both (and so misreads the catalogue here). The check advises the
// option that changes only the file it found wrong.
TEST(NamesCode, ReadsTheQueryFileInItsOwnSet) {
  TempDir dir;
  dir.write("k.txt", catalogue_line(dos_text("Эрмитаж"), "k", "a", "500", "10-18") +
                         catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18"));
  dir.write("poisk.dat", "Эрмитаж\r\nToy Museum\r\n");
  const std::string found = dos_text("│   Эрмитаж│          k│      a│   500│      10-18│\n");
  RunResult own = run_museums(dir, "", {.arguments = {"--names-code=utf-8", "k.txt"}});
  EXPECT_EQ(own.status, 0);
  ASSERT_TRUE(own.report);
  EXPECT_THAT(*own.report, HasSubstr(dos_text(" Search name\n\n") + found));
  EXPECT_THAT(*own.report, HasSubstr("Min price: 250\r\nMax price: 500\r\n"));

  RunResult both = run_museums(dir, "", {.arguments = {"-f", "utf-8", "k.txt"}});
  ASSERT_TRUE(both.report);
  EXPECT_THAT(*both.report, Not(HasSubstr(found))) << "-f alone reads the catalogue in UTF-8 too";
  RunResult back = run_museums(dir, "", {.arguments = {"--names-code", "utf-8", "-f", "cp866", "k.txt"}});
  EXPECT_EQ(back.report, own.report) << "-f after it leaves the query file's set";

  RunResult check = run_museums(
      dir, "", {.environment = {"LC_ALL=C"}, .arguments = {"--check", "-q", "poisk.dat", "k.txt"}});
  EXPECT_EQ(check.console,
            "poisk.dat:1:1: text looks like UTF-8, not code page 866; run with --names-code=utf-8\n"
            "poisk.dat:1: 'Эрмитаж' matches no museum\n");  // its bytes, as LC_ALL=C shows them
  EXPECT_EQ(check.status, 1);
  RunResult advised =
      run_museums(dir, "",
                  {.environment = {"LC_ALL=C"},
                   .arguments = {"--check", "--names-code=utf-8", "-q", "poisk.dat", "k.txt"}});
  EXPECT_EQ(advised.console, "");
  EXPECT_EQ(advised.status, 0);
}

// A file read as code page 866 whose bytes look like another set, by the
// check's own tests: a named run says so on standard error, once a file,
// and goes on; its console, report and status are the typed run's, which
// warns of nothing.
struct WarningCase : Labelled {
  std::string catalogue;
  std::string queries;  // poisk.dat
  std::vector<std::string> options;
  std::string errors;  // of the named run
};

class SetWarning : public ::testing::TestWithParam<WarningCase> {};

TEST_P(SetWarning, IsSaidOnStandardErrorAndChangesNothingElse) {
  const WarningCase& c = GetParam();
  TempDir dir;
  dir.write("k.txt", c.catalogue);
  dir.write("poisk.dat", c.queries);
  std::vector<std::string> arguments = c.options;
  arguments.push_back("k.txt");
  RunResult named = run_museums(dir, "", {.arguments = arguments});
  EXPECT_EQ(named.errors, c.errors);
  RunResult typed = run_museums(dir, "k.txt\n", {.arguments = c.options});
  EXPECT_EQ(typed.errors, "");
  EXPECT_EQ(kPrompt + "k.txt" + named.console, typed.console);
  EXPECT_EQ(named.report, typed.report);
  EXPECT_EQ(named.status, typed.status);
}

const std::string kUtf8Line = utf8_line("Эрмитаж", "живопись", "Невский", "500 10-18");
const std::string kCp1251Line = "\xDD\xF0\xEC\xE8\xF2\xE0\xE6" + std::string(11, ' ') + "k" +
                                std::string(12, ' ') + "a" + std::string(13, ' ') + "500 10-18\r\n";
const std::string kCp866Line = catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), "a", "500", "10-18");

INSTANTIATE_TEST_SUITE_P(
    Cases, SetWarning,
    ::testing::Values(
        WarningCase{{"code page 866 and plain text say nothing"},
                    kCp866Line + catalogue_line("Toy", "k", "a", "1", "h"),
                    "Toy\r\n",
                    {},
                    ""},
        WarningCase{{"a UTF-8 catalogue"},
                    kUtf8Line,
                    "Toy\r\n",
                    {},
                    "museums: k.txt: looks like UTF-8; run with --from-code=utf-8\n"},
        WarningCase{{"a Windows-1251 catalogue"},
                    kCp1251Line,
                    "",
                    {},
                    "museums: k.txt: looks like Windows-1251; run with --from-code=cp1251\n"},
        WarningCase{{"a UTF-8 query file is advised its own option"},
                    kCp866Line,
                    "Эрмитаж\r\n",
                    {},
                    "museums: poisk.dat: looks like UTF-8; run with --names-code=utf-8\n"},
        WarningCase{{"a Windows-1251 query file"},
                    kCp866Line,
                    "\xDD\xF0\xEC\xE8\xF2\xE0\xE6\r\n",
                    {},
                    "museums: poisk.dat: looks like Windows-1251; run with --names-code=cp1251\n"},
        WarningCase{{"both, the catalogue first"},
                    kUtf8Line,
                    "Эрмитаж\r\n",
                    {},
                    "museums: k.txt: looks like UTF-8; run with --from-code=utf-8\n"
                    "museums: poisk.dat: looks like UTF-8; run with --names-code=utf-8\n"},
        WarningCase{{"a file read in its set is not watched"}, kUtf8Line, "Эрмитаж\r\n", {"-f", "utf-8"}, ""},
        WarningCase{{"the query file's own set leaves the catalogue watched"},
                    kUtf8Line,
                    "Эрмитаж\r\n",
                    {"--names-code=utf-8"},
                    "museums: k.txt: looks like UTF-8; run with --from-code=utf-8\n"},
        WarningCase{{"-f cp866 said is watched as the default is"},
                    kCp1251Line,
                    "",
                    {"-f", "IBM866"},
                    "museums: k.txt: looks like Windows-1251; run with --from-code=cp1251\n"},
        WarningCase{{"nothing after the end mark counts, as for the check"},
                    kCp866Line + "\x1A" + kUtf8Line + kUtf8Line,
                    "",
                    {},
                    ""}),
    case_name<WarningCase>);

// The warning is said as the file has been read, so that a failure's
// reason, which the run gives at its end, comes after it.
TEST(SetWarning, ComesBeforeTheReasonOfAFailure) {
  TempDir dir;
  dir.write("k.txt", kUtf8Line);
  RunResult run =
      run_museums(dir, "", {.console_path = dir.file("out.txt"), .arguments = {"-q", "out.txt", "k.txt"}});
  EXPECT_EQ(run.errors,
            "museums: k.txt: looks like UTF-8; run with --from-code=utf-8\n"
            "museums: out.txt: is the report, the console output or the typed input\n");
  EXPECT_EQ(run.status, 1);
}

// A catalogue on standard input is watched as a file named is.
TEST(SetWarning, OfStandardInputNamesIt) {
  TempDir dir;
  dir.write("k.txt", kCp1251Line);
  dir.write("poisk.dat", "");
  RunResult run = run_museums(dir, "", {.input_path = dir.path() + "/k.txt", .arguments = {"-"}});
  EXPECT_EQ(run.errors, "museums: -: looks like Windows-1251; run with --from-code=cp1251\n");
  EXPECT_EQ(run.status, 0);
}

// The report and a redirected console in UTF-8: the code page 866 bytes
// as their characters, the box drawing as Unicode, CR LF kept.
TEST(ToCode, WritesTheReportAndTheConsoleInUtf8) {
  TempDir dir;
  dir.write("k.txt", catalogue_line(dos_text("Эрмитаж"), "k", "a", "500", "10-18"));
  dir.write("poisk.dat", dos_text("Эрмитаж\n"));
  RunResult cp866 = run_museums(dir, "", {.arguments = {"-o", "r866", "k.txt"}});
  RunResult utf8 = run_museums(dir, "", {.arguments = {"-t", "utf-8", "-o", "r8", "k.txt"}});
  ASSERT_EQ(cp866.status, 0);
  EXPECT_EQ(utf8.status, 0);
  std::string report = dir.read("r8");
  std::string lines = report;
  std::erase(lines, '\r');
  EXPECT_EQ(dos_text(lines), dir.read("r866")) << "the UTF-8 report is the code page 866 one, converted";
  EXPECT_THAT(report, HasSubstr("│   Эрмитаж│          k│      a│   500│      10-18│\r\n"));
  EXPECT_EQ(utf8.console, "1\r\n1\r\n\r\nЭрмитажka50010-18");
}

// The check names each character that the set's text has and code page
// 866 lacks, and each byte not valid in it.
TEST(FromCode, TheCheckNamesWhatBecomesAQuestionMark) {
  TempDir dir;
  dir.write("k.txt", utf8_line("Café", "k", "a", "1 h") + utf8_line("Toy\xFF", "k", "a", "1 h"));
  RunResult run = run_museums(
      dir, "", {.environment = {"LC_ALL=C.UTF-8"}, .arguments = {"--check", "-f", "utf-8", "k.txt"}});
  // The Windows console is held at code page 866: the character is named only.
  std::string shown = windows_program() ? "" : " 'é'";
  EXPECT_EQ(run.console, "k.txt:1:4: character U+00E9" + shown +
                             " is not in code page 866; the run reads it as '?'\n"
                             "k.txt:2:4: byte 0xFF is not valid utf-8; the run reads it as '?'\n");
  EXPECT_EQ(run.status, 1);
}

// A file in another set than the one given is said to be once, with the
// set that its bytes fit, before a few of its findings; the line that more
// are left out comes last.
TEST(FromCode, TheCheckSaysOnceThatTheSetGivenIsWrong) {
  TempDir dir;
  const std::string names[] = {"Эрмитаж", "Кунсткамера", "Русский музей"};
  std::string cp1251, cp866;
  for (const std::string& name : names) {
    cp866 += catalogue_line(dos_text(name), "k", "a", "1", "h");
    ASSERT_TRUE(output_of("printf '%s' '" + name + "' | iconv -f UTF-8 -t CP1251 > " + dir.file("name")));
    cp1251 += catalogue_line(dir.read("name"), "k", "a", "1", "h");
  }
  dir.write("w.txt", cp1251);
  dir.write("d.txt", cp866);
  RunResult utf8 = run_museums(dir, "", {.arguments = {"--check", "-f", "utf-8", "w.txt"}});
  EXPECT_EQ(
      utf8.console,
      "w.txt: most lines are not valid UTF-8; the text looks like Windows-1251: run with --from-code=cp1251\n"
      "w.txt:1:1: byte 0xDD is not valid utf-8; the run reads it as '?'\n"
      "w.txt:1:2: byte 0xF0 is not valid utf-8; the run reads it as '?'\n"
      "w.txt:1:3: byte 0xEC is not valid utf-8; the run reads it as '?'\n"
      "w.txt: more characters that code page 866 lacks, and bytes not valid in UTF-8, than are listed\n");
  EXPECT_EQ(utf8.status, 1);
  // Outside a UTF-8 locale the characters are named by their numbers alone.
  RunResult windows =
      run_museums(dir, "", {.environment = {"LC_ALL=C"}, .arguments = {"--check", "-f", "cp1251", "d.txt"}});
  EXPECT_EQ(
      windows.console,
      "d.txt: most lines read as Windows-1251 have characters that code page 866 lacks; the text looks like "
      "code page 866: run with --from-code=cp866\n"
      "d.txt:1:1: character U+045C is not in code page 866; the run reads it as '?'\n"
      "d.txt:1:3: character U+00AC is not in code page 866; the run reads it as '?'\n"
      "d.txt:1:7: character U+00A6 is not in code page 866; the run reads it as '?'\n"
      "d.txt: more characters that code page 866 lacks, and bytes not valid in Windows-1251, than are "
      "listed\n");
  EXPECT_EQ(windows.status, 1);
}

// Python's decoder, for each line of hex: where its "replace" puts a
// replacement, one for each maximal subpart of ill-formed UTF-8, as
// COLUMN:BYTE (the subpart's first byte); "skip" where the text holds
// U+FFFD itself, which would be told from none.
const std::string kPythonReplacements =
    "python3 -c \"import codecs,sys\nfirst=[]\n"
    "def mark(e):\n first.append(e.object[e.start]); return ('\\ufffd', e.end)\n"
    "codecs.register_error('mark', mark)\n"
    "for line in open(sys.argv[1]):\n"
    " first.clear(); text=bytes.fromhex(line.strip()).decode('utf-8', 'mark')\n"
    " at=[i for i,c in enumerate(text) if c=='\\ufffd']\n"
    " print('skip' if len(at)!=len(first) else ' '.join('%d:%02X'%(i+1,b) for i,b in zip(at,first)))\" ";

// Ill-formed UTF-8 read with -f utf-8 is one '?' for each maximal subpart,
// and the check names each at its column by its first byte, as Python's
// decoder counts and places its replacements: random bytes, most of them
// the ones that lead, continue or cannot be in UTF-8, as the hours of a
// line between clean ones.
TEST(FromCode, IllFormedUtf8IsOneQuestionMarkForEachMaximalSubpartAsInPython) {
  NEED(output_of("command -v python3"), "python3, to decode as Python does");
  std::mt19937 random(20261226);
  const unsigned char kLeads[] = {0xC0, 0xC1, 0xC2, 0xC3, 0xD0, 0xDF, 0xE0, 0xE1, 0xE2, 0xEC,
                                  0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xF8, 0xFF};
  auto random_bytes = [&] {
    std::string bytes;
    for (std::size_t n = 1 + random() % 12; bytes.size() < n;) {
      switch (random() % 4) {
        case 0:
          bytes += char('a' + random() % 26);
          break;
        case 1:
          bytes += char(kLeads[random() % std::size(kLeads)]);
          break;
        default:
          bytes += char(0x80 + random() % 0x40);
      }
    }
    return bytes;
  };
  const int kRounds = 60, kLines = 3;  // of each catalogue, one in three of them random
  std::vector<std::string> tried;
  std::string hex;
  for (int i = 0; i < kRounds * kLines; ++i) {
    tried.push_back(random_bytes());
    for (unsigned char byte : tried.back())
      hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 15];
    hex += "\n";
  }
  TempDir dir;
  dir.write("tried.hex", hex);
  std::optional<std::string> python = output_of(kPythonReplacements + dir.file("tried.hex"));
  ASSERT_TRUE(python);
  std::istringstream answers(*python);
  const std::string kClean = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
  int compared = 0, replaced = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::string catalogue, expected;
    for (int line = 1; line <= kLines; ++line) {
      std::string answer;
      std::getline(answers, answer);
      const std::string& bytes = tried[std::size_t(round * kLines + line - 1)];
      if (line != 2 || answer == "skip") {
        catalogue += kClean;
        continue;
      }
      catalogue += catalogue_line("a", "k", "a", "1", bytes);
      std::istringstream places(answer);
      for (std::string place; places >> place; ++replaced) {
        std::size_t colon = place.find(':');
        // The hours start at column 48, after the fixed columns and "1 ".
        expected += "k.txt:2:" + std::to_string(47 + std::stoul(place.substr(0, colon))) + ": byte 0x" +
                    place.substr(colon + 1) + " is not valid utf-8; the run reads it as '?'\n";
      }
      ++compared;
    }
    dir.write("k.txt", catalogue);
    RunResult run = run_museums(dir, "", {.arguments = {"--check", "-f", "utf-8", "k.txt"}});
    std::istringstream findings(run.console);
    std::string invalid;
    for (std::string finding; std::getline(findings, finding);) {
      if (finding.find(" is not valid utf-8") != std::string::npos) invalid += finding + "\n";
    }
    EXPECT_EQ(invalid, expected) << "round " << round;
  }
  EXPECT_GT(compared, kRounds / 2);
  EXPECT_GT(replaced, kRounds);
}

// The check's guess of a catalogue's set is uchardet's and enca's, on
// Russian catalogues that iconv makes in each set: KOI8-R and
// Windows-1251, whose letters share their bytes, told apart too.
TEST(FromCode, TheCheckNamesTheSetAsUchardetAndEncaDo) {
  for (const char* program : {"uchardet", "enca", "iconv"}) {
    NEED(output_of(std::string("command -v ") + program), program << ", to name the set as users' tools do");
  }
  struct Set {
    const char* iconv;
    const char* uchardet;
    const char* enca;
    std::string finding;  // the check's, of a catalogue read as code page 866
  };
  const Set sets[] = {
      {"UTF-8", "UTF-8", "UTF-8", "text looks like UTF-8, not code page 866; run with --from-code=utf-8"},
      {"KOI8-R", "KOI8-R", "KOI8-R",
       "text looks like KOI8-R, not code page 866; run with --from-code=koi8-r"},
      {"CP1251", "WINDOWS-1251", "CP1251",
       "text looks like Windows-1251, not code page 866; run with --from-code=cp1251"},
      {"CP866", "IBM866", "IBM866", ""},
  };
  // Capitals only are left out: there the two tools disagree with each
  // other (the unit tests hold the guess of them).
  const std::string catalogues[] = {
      utf8_line("Эрмитаж", "живопись", "Дворцовая пл.2", "500 10-18") +
          utf8_line("Русский музей", "живопись", "Инженерная 4", "450 10-18") +
          utf8_line("Кунсткамера", "этнография", "Университетск", "300 11-18"),
      utf8_line("Музей игрушки", "игрушки", "Набережная 32", "200 11-17"),
  };
  TempDir dir;
  for (const std::string& catalogue : catalogues) {
    dir.write("utf8.txt", catalogue);
    for (const Set& set : sets) {
      SCOPED_TRACE(std::string(set.iconv) + ": " + catalogue.substr(0, 24));
      std::string k = dir.file("k.txt");
      ASSERT_TRUE(
          output_of(std::string("iconv -f UTF-8 -t ") + set.iconv + " " + dir.file("utf8.txt") + " > " + k));
      EXPECT_EQ(output_of("uchardet " + k), std::string(set.uchardet) + "\n");
      EXPECT_EQ(output_of("enca -L russian -i " + k), std::string(set.enca) + "\n");
      RunResult run = run_museums(dir, "", {.arguments = {"--check", "k.txt"}});
      std::string said = set.finding.empty() ? "" : "k.txt:1:1: " + set.finding + "\n";
      EXPECT_EQ(run.console, said);
    }
  }
}

// RFC 4180 as a spreadsheet reads it, written apart from the program's.
std::vector<std::vector<std::string>> parsed_csv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      row.back() += '"', ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      row.emplace_back();
    } else if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.push_back(row), row.assign(1, ""), ++i;
    } else {
      row.back() += c;
    }
  }
  return rows;
}

const std::string kSample =
    catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), "Elm, 2", "500", "10-18") +
    catalogue_line("Toy \"Museum\"", "toys", "Elm 12", "99.99", "10-18") +
    catalogue_line("Bad", "k", "a", "free", "x") + catalogue_line("Never read", "k", "a", "1", "y");

TEST(Export, CsvHoldsTheRecordsAsTheRunReadsThem) {
  TempDir dir;
  dir.write("k.txt", kSample);
  RunResult run = run_museums(dir, "", {.arguments = {"--export=csv", "k.txt"}});
  std::vector<std::vector<std::string>> want = {
      {"line", "name", "kind", "address", "price", "price_shown", "hours"},
      {"1", "Эрмитаж", "живопись", "Elm, 2", "500", "500", "10-18"},
      {"2", "Toy \"Museum\"", "toys", "Elm 12", "99.99", "99.989998", "10-18"},
      {"3", "Bad", "k", "a", "0", "0", ""},  // the price is misread, and every later record is blank
      {"", "", "", "", "0", "0", ""},
  };
  EXPECT_EQ(parsed_csv(run.console), want) << run.console;
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "museums: k.txt: 1 finding; run museums --check to see where the run misreads it\n");
  EXPECT_FALSE(run.report) << "an export empties no report";
}

TEST(Export, JsonIsOneArrayOfObjects) {
  TempDir dir;
  dir.write("k.txt", kSample);
  RunResult run = run_museums(dir, "", {.arguments = {"--export=json", "-o", "out.json", "k.txt"}});
  EXPECT_EQ(dir.read("out.json"),
            "[\n"
            "{\"line\":1,\"name\":\"Эрмитаж\",\"kind\":\"живопись\",\"address\":\"Elm, 2\",\"price\":500,"
            "\"price_shown\":\"500\",\"hours\":\"10-18\"},\n"
            "{\"line\":2,\"name\":\"Toy \\\"Museum\\\"\",\"kind\":\"toys\",\"address\":\"Elm 12\","
            "\"price\":99.99,\"price_shown\":\"99.989998\",\"hours\":\"10-18\"},\n"
            "{\"line\":3,\"name\":\"Bad\",\"kind\":\"k\",\"address\":\"a\",\"price\":0,"
            "\"price_shown\":\"0\",\"hours\":\"\"},\n"
            "{\"line\":null,\"name\":\"\",\"kind\":\"\",\"address\":\"\",\"price\":0,"
            "\"price_shown\":\"0\",\"hours\":\"\"}\n"
            "]\n");
  EXPECT_EQ(run.status, 1);
}

struct ImportCase : Labelled {
  std::string csv;
  std::string errors;  // empty: the catalogue is made
};

class Import : public ::testing::TestWithParam<ImportCase> {};

TEST_P(Import, RefusesWhatWouldNotComeBack) {
  const ImportCase& c = GetParam();
  TempDir dir;
  dir.write("in.csv", c.csv);
  // A UTF-8 terminal, which the messages quote a cell in; the Windows
  // console is held at code page 866, where a character is named only.
  RunResult run =
      run_museums(dir, "", {.environment = {"LC_ALL=C.UTF-8"}, .arguments = {"--import=csv", "in.csv"}});
  std::string errors = c.errors;
  if (std::size_t shown = errors.find(" 'é'"); windows_program() && shown != std::string::npos)
    errors.erase(shown, std::string_view(" 'é'").size());
  EXPECT_EQ(run.errors, errors);
  EXPECT_EQ(run.status, c.errors.empty() ? 0 : 1);
  if (!c.errors.empty()) {
    EXPECT_EQ(run.console, "") << "nothing is written";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Import,
    ::testing::Values(
        ImportCase{{"columns in any order, others ignored"},
                   "price,hours,x,name,kind,address\r\n1,h,z,N,k,a\r\n",
                   ""},
        ImportCase{{"a missing column"},
                   "name,kind,price,hours\r\n",
                   "in.csv:1:1: the header names no column 'address'\n"},
        ImportCase{{"a name longer than its columns"},
                   "name,kind,address,price,hours\r\nNineteen characters,k,a,1,h\r\n",
                   "in.csv:2:1: the name is longer than its 18 columns\n"},
        ImportCase{{"a character code page 866 lacks"},
                   "name,kind,address,price,hours\r\nCafé,k,a,1,h\r\n",
                   "in.csv:2:1: the name holds U+00E9 'é', which code page 866 lacks\n"},
        ImportCase{
            {"a tab"},
            "name,kind,address,price,hours\r\nT\tab,k,a,1,h\r\n",
            "in.csv:2:1: the name holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read "
            "back\n"},
        ImportCase{
            {"a line break in a quoted field"},
            "name,kind,address,price,hours\r\n\"a\nb\",k,a,1,h\r\n",
            "in.csv:2:1: the name holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read "
            "back\n"},
        ImportCase{{"a price that comes back otherwise"},
                   "name,kind,address,price,hours\r\nN,k,a,99.99x,h\r\n",
                   "in.csv:2:7: the price '99.99x' is read back as '99.989998'\n"},
        ImportCase{{"a price that is no number"},
                   "name,kind,address,price,hours\r\nN,k,a,free,h\r\n",
                   "in.csv:2:7: the price 'free' is read back as '0'\n"},
        ImportCase{{"a blank the run would trim"},
                   "name,kind,address,price,hours\r\n N,k,a,1,h\r\n",
                   "in.csv:2:1: the name begins or ends with a blank, which the run trims\n"}),
    case_name<ImportCase>);

// For generated clean catalogues: the import of the export is a catalogue
// whose records, and whose report, are the same.
TEST(Import, OfTheExportReadsBackTheSameRecordsAndReport) {
  std::mt19937 random(20261224);
  const std::string letters = "abcXYZ 0123.-" + dos_text("Эжё");
  auto text = [&](std::size_t most) {
    std::string t;
    for (std::size_t n = random() % (most + 1); t.size() < n;) t += letters[random() % letters.size()];
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    return t;
  };
  const char* prices[] = {"0", "1", "250", "75.5", "-3", "1e+07", "0.001", "99.99", "123456.7"};
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::string catalogue;
    for (int i = 0, n = 1 + int(random() % 11); i < n; ++i) {
      catalogue +=
          catalogue_line(text(18), text(13), text(14), prices[random() % std::size(prices)], text(60));
    }
    TempDir dir;
    dir.write("k.txt", catalogue);
    dir.write("poisk.dat", "");
    ASSERT_EQ(run_museums(dir, "", {.arguments = {"--export=csv", "-o", "k.csv", "k.txt"}}).status, 0);
    RunResult imported = run_museums(dir, "", {.arguments = {"--import=csv", "-o", "back.txt", "k.csv"}});
    ASSERT_EQ(imported.status, 0) << imported.errors;
    ASSERT_EQ(run_museums(dir, "", {.arguments = {"--export=csv", "-o", "back.csv", "back.txt"}}).status, 0);
    EXPECT_EQ(dir.read("back.csv"), dir.read("k.csv"));
    RunResult first = run_museums(dir, "", {.arguments = {"-o", "r1", "k.txt"}});
    RunResult second = run_museums(dir, "", {.arguments = {"-o", "r2", "back.txt"}});
    EXPECT_EQ(first.console, second.console);
    EXPECT_EQ(dir.read("r1"), dir.read("r2"));
  }
}

// A price text of one of the kinds a catalogue holds: whole, with cents,
// with zeros or a sign that the run drops, an exponent, past the float's
// range either way, or any float at all in full.
std::string generated_price(std::mt19937& random) {
  static const char* const kKinds[] = {"99.99", "75.5",     "500.00",        "+5",    "-0",    ".5",
                                       "5.",    "1E5",      "1e39",          "-1e39", "1e-50", "0.1",
                                       "-3",    "16777217", "3.4028235e+38", "free"};
  switch (random() % 4) {
    case 0:
      return kKinds[random() % std::size(kKinds)];
    case 1:
      return std::to_string(random() % 100000);
    case 2:
      return std::to_string(random() % 10000) + "." + std::to_string(random() % 100);
    default: {
      std::uint32_t bits = std::uint32_t(random());
      float price;
      std::memcpy(&price, &bits, sizeof price);
      if (!std::isfinite(price)) return "7";
      char text[32];
      std::snprintf(text, sizeof text, "%.9g", double(price));
      return text;
    }
  }
}

// A catalogue line in the fixed columns, each field of any bytes that a
// line may hold (all but the line break, the CR, the tab, Ctrl-Z and NUL,
// which the import refuses), blanks where the run trims them included.
std::string generated_line(std::mt19937& random) {
  auto text = [&](std::size_t most) {
    std::string t;
    for (std::size_t n = random() % (most + 1); t.size() < n;) {
      unsigned char c = static_cast<unsigned char>(1 + random() % 255);
      if (c == '\n' || c == '\r' || c == '\t' || c == 0x1A) continue;
      t += random() % 4 == 0 ? ' ' : char(c);
    }
    return t;
  };
  return catalogue_line(text(18), text(13), text(14), generated_price(random), text(77));
}

// For generated catalogues: export and import give a catalogue that the
// run reads as the first, report and console byte for byte; and that
// catalogue, in the layout that the import writes, comes back byte for
// byte from its own export and import.
TEST(Import, OfTheExportReadsAsTheCatalogueAndComesBackWhole) {
  std::mt19937 random(20261226);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    std::string catalogue;
    for (int i = 0, n = 1 + int(random() % 12); i < n; ++i) catalogue += generated_line(random);
    TempDir dir;
    dir.write("k.txt", catalogue);
    dir.write("poisk.dat", "");
    run_museums(dir, "", {.arguments = {"--export=csv", "-o", "k.csv", "k.txt"}});
    RunResult imported = run_museums(dir, "", {.arguments = {"--import=csv", "-o", "back.txt", "k.csv"}});
    ASSERT_EQ(imported.status, 0) << imported.errors << dir.read("k.csv");
    RunResult first = run_museums(dir, "", {.arguments = {"-o", "r1", "k.txt"}});
    RunResult second = run_museums(dir, "", {.arguments = {"-o", "r2", "back.txt"}});
    EXPECT_EQ(second.console, first.console) << first.errors;
    EXPECT_EQ(second.status, first.status);
    EXPECT_EQ(dir.read("r2"), dir.read("r1"));
    run_museums(dir, "", {.arguments = {"--export=csv", "-o", "back.csv", "back.txt"}});
    ASSERT_EQ(run_museums(dir, "", {.arguments = {"--import=csv", "-o", "again.txt", "back.csv"}}).status, 0);
    EXPECT_EQ(dir.read("again.txt"), dir.read("back.txt"));
  }
}

// A column that is not taken, of more megabytes than any catalogue, costs
// no memory: the records after it are all made, in a small address space.
TEST(Import, ReadsPastAHugeColumnToTheEndInLittleMemory) {
  TempDir dir;
  dir.write("in.csv", "name,notes,kind,address,price,hours\r\nA,\"" + std::string(40 << 20, 'x') +
                          "\",k,a,1,h\r\nB,,k,a,2,h\r\nC,\"a,\"\"b\"\"\",k,a,3,h\r\n");
  long limit = address_space_limit_applies() ? 32 << 20 : 0;
  RunResult run = run_museums(
      dir, "",
      {.address_space_limit = limit, .arguments = {"--import=csv", "in.csv"}, .timeout_seconds = 60});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.console, catalogue_line("A", "k", "a", "1", "h") + catalogue_line("B", "k", "a", "2", "h") +
                             catalogue_line("C", "k", "a", "3", "h"));
}

TEST(Import, AReadErrorMidwayIsSaidAndNothingIsWritten) {
  auto faulty = fault_environment("MUSEUMS_FAULT_READ=in.csv:1:200000");
  if (!faulty) GTEST_SKIP() << "the fault shim cannot be used in this build";
  TempDir dir;
  std::string csv = "name,kind,address,price,hours\r\n";
  while (csv.size() < 400000) csv += "N,k,a,1,h\r\n";
  dir.write("in.csv", csv);
  dir.write("out.txt", "kept");
  RunResult run = run_museums(
      dir, "", {.environment = *faulty, .arguments = {"--import=csv", "-o", "out.txt", "in.csv"}});
  EXPECT_EQ(run.errors, "museums: in.csv: read error\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("out.txt"), "kept");
}

// The run counts at most 32767 lines: the import makes as many records and
// refuses the one after them, where a catalogue of it would be refused.
TEST(Import, MakesAsManyRecordsAsTheRunCountsAndRefusesMore) {
  for (std::size_t records : {32767, 32768}) {
    SCOPED_TRACE(records);
    std::string csv = "name,kind,address,price,hours\r\n";
    for (std::size_t i = 0; i < records; ++i) csv += "N,k,a,1,h\r\n";
    TempDir dir;
    dir.write("in.csv", csv);
    dir.write("poisk.dat", "");
    RunResult run = run_museums(dir, "", {.arguments = {"--import=csv", "-o", "k.txt", "in.csv"}});
    if (records == 32768) {
      EXPECT_EQ(
          run.errors,
          "in.csv:32769:1: more than 32767 records; the run stops with \"Too many lines in file data\"\n");
      EXPECT_EQ(run.status, 1);
      EXPECT_FALSE(dir.exists("k.txt"));
      continue;
    }
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.status, 0);
    RunResult read = run_museums(dir, "", {.arguments = {"-o", "r", "k.txt"}, .timeout_seconds = 60});
    EXPECT_EQ(read.status, 0) << read.errors;
    EXPECT_THAT(read.console, ::testing::StartsWith("32767\r\n"));
  }
}

// A column of a CSV as Python's csv module reads it, a cell a line, the
// header left out: python3 -c ... COLUMN FILE.
const std::string kPythonColumn =
    "python3 -c \"import csv,sys\nfor r in list(csv.reader(open(sys.argv[2], newline='')))[1:]: "
    "print(r[int(sys.argv[1])])\"";

// The records exported are the ones that the programs users open them with
// read: jq the JSON, sqlite3's and Python's CSV import and LibreOffice the
// CSV (opened as UTF-8 and saved again), uchardet the set; a name with a
// comma, quotes, Cyrillic and an empty one among them.
TEST(Export, ReadsBackInTheProgramsUsersOpenItWith) {
  for (const char* program : {"jq", "sqlite3", "python3", "soffice", "uchardet"}) {
    NEED(output_of(std::string("command -v ") + program), program << ", to open the export as users do");
  }
  TempDir dir;
  dir.write("k.txt", catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), "Elm, 2", "500", "10-18") +
                         catalogue_line("Toy \"Museum\"", "toys", "Elm 12", "99.99", "10-18") +
                         catalogue_line("Elm, \"East\"", "k", "a", "1", "y") +
                         catalogue_line("Bad", "k", "a", "free", "x") +
                         catalogue_line("Never read", "k", "a", "1", "y"));
  run_museums(dir, "", {.arguments = {"--export=csv", "-o", "k.csv", "k.txt"}});
  run_museums(dir, "", {.arguments = {"--export=json", "-o", "k.json", "k.txt"}});
  const std::string names = "Эрмитаж\nToy \"Museum\"\nElm, \"East\"\nBad\n\n";
  const std::string k_csv = dir.file("k.csv");
  EXPECT_EQ(output_of("jq -r '.[].name' " + dir.file("k.json")), names);
  EXPECT_EQ(output_of("sqlite3 :memory: -cmd '.import --csv " + k_csv + " m' 'select name from m'"), names);
  EXPECT_EQ(output_of(kPythonColumn + " 1 " + k_csv), names);
  EXPECT_EQ(output_of("uchardet " + k_csv), "UTF-8\n");
  std::optional<std::string> converted = output_of(
      "cd " + dir.path() + " && soffice -env:UserInstallation=file://" + dir.file("office") +
      " --headless --infilter=CSV:44,34,76,1 --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1'"
      " --outdir saved k.csv");
  ASSERT_TRUE(converted);
  EXPECT_EQ(output_of(kPythonColumn + " 1 " + dir.file("saved/k.csv")), names);
  EXPECT_EQ(output_of(kPythonColumn + " 3 " + dir.file("saved/k.csv")), "Elm, 2\nElm 12\na\na\n\n");
}

// A workbook's typed text that a spreadsheet would take for a formula or a
// number, markup and Cyrillic; a misread price, and the blank record after.
const std::string kWorkbookSample = catalogue_line("=1+1", "-5", "@x", "99.99", "09-18") +
                                    catalogue_line(dos_text("Эрмитаж"), "A&B <c>", "Elm, 2", "500", "10-18") +
                                    catalogue_line("Bad", "k", "a", "free", "x") +
                                    catalogue_line("Never read", "k", "a", "1", "y");

// A workbook's first sheet as openpyxl reads it: the frozen pane's corner,
// then a row a line, each cell its type and value ('-' for none). Debian's
// python3 first, whose modules python3-openpyxl adds, wherever another
// python3 stands in PATH before it.
const std::string kOpenpyxlCells =
    "PATH=/usr/bin:$PATH python3 -c \"import openpyxl,sys\n"
    "s=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\nprint(s.freeze_panes)\n"
    "for r in s.iter_rows(): print('|'.join('-' if c.value is None else c.data_type+':'+str(c.value) "
    "for c in r))\" ";

const std::string kWorkbookCells =
    "A2\n"
    "s:line|s:name|s:kind|s:address|s:price|s:price_shown|s:hours\n"
    "n:1|s:=1+1|s:-5|s:@x|n:99.99|s:99.989998|s:09-18\n"
    "n:2|s:Эрмитаж|s:A&B <c>|s:Elm, 2|n:500|s:500|s:10-18\n"
    "n:3|s:Bad|s:k|s:a|n:0|s:0|-\n"
    "-|-|-|-|n:0|s:0|-\n";

// openpyxl reads the line and the price as numbers and the rest as text,
// none a formula, under a frozen header; the same bytes to standard
// output as to -o, and the export's status and message as for CSV.
TEST(Export, WorkbookReadsInOpenpyxlWithItsTypes) {
  NEED(output_of("PATH=/usr/bin:$PATH python3 -c 'import openpyxl'"),
       "python3-openpyxl, to read the workbook");
  TempDir dir;
  dir.write("k.txt", kWorkbookSample);
  RunResult run = run_museums(dir, "", {.arguments = {"--export=xlsx", "-o", "k.xlsx", "k.txt"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "museums: k.txt: 1 finding; run museums --check to see where the run misreads it\n");
  EXPECT_EQ(output_of(kOpenpyxlCells + dir.file("k.xlsx")), kWorkbookCells);
  RunResult piped = run_museums(dir, "", {.arguments = {"--export=xlsx", "k.txt"}});
  EXPECT_EQ(piped.console, dir.read("k.xlsx"));
}

// LibreOffice opens the workbook with the same cells and types: saved as
// CSV, it quotes each text cell and no number, and keeps each text as typed.
TEST(Export, WorkbookOpensInLibreOffice) {
  NEED(output_of("command -v soffice"), "soffice, to open the workbook as users do");
  TempDir dir;
  dir.write("k.txt", kWorkbookSample);
  run_museums(dir, "", {.arguments = {"--export=xlsx", "-o", "k.xlsx", "k.txt"}});
  ASSERT_TRUE(output_of("cd " + dir.path() + " && soffice -env:UserInstallation=file://" +
                        dir.file("office") +
                        " --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir saved"
                        " k.xlsx"));
  EXPECT_EQ(dir.read("saved/k.csv"),
            "\"line\",\"name\",\"kind\",\"address\",\"price\",\"price_shown\",\"hours\"\n"
            "1,\"=1+1\",\"-5\",\"@x\",99.99,\"99.989998\",\"09-18\"\n"
            "2,\"Эрмитаж\",\"A&B <c>\",\"Elm, 2\",500,\"500\",\"10-18\"\n"
            "3,\"Bad\",\"k\",\"a\",0,\"0\",\n"
            ",,,,0,\"0\",\n");
}

// What LibreOffice saves of the workbook as a Russian spreadsheet's CSV
// (';' between the cells, '"' around a text that needs it, Windows-1251:
// the filter's options 59, 34 and 34, the last the set's number in
// LibreOffice's table of them) comes back to the catalogue it was made of.
TEST(Import, TakesBackWhatLibreOfficeSavesOfTheWorkbook) {
  NEED(output_of("command -v soffice"), "soffice, to save the workbook as users do");
  const std::string catalogue =
      catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), dos_text("Дворцовая 2"), "500", "10.30-18") +
      catalogue_line("Toy \"A\"; B", "toys", "Elm, 12", "75.5", dos_text("10-18 ёж")) +
      catalogue_line("=1+1", "-5", "@x", "0", "09-18");
  TempDir dir;
  dir.write("k.txt", catalogue);
  ASSERT_EQ(run_museums(dir, "", {.arguments = {"--export=xlsx", "-o", "k.xlsx", "k.txt"}}).status, 0);
  ASSERT_TRUE(output_of("cd " + dir.path() + " && soffice -env:UserInstallation=file://" +
                        dir.file("office") +
                        " --headless --convert-to 'csv:Text - txt - csv (StarCalc):59,34,34' --outdir saved"
                        " k.xlsx"));
  ASSERT_THAT(dir.read("saved/k.csv"), HasSubstr("\"Toy \"\"A\"\"; B\";toys;"));
  RunResult imported =
      run_museums(dir, "", {.arguments = {"--import=csv", "-f", "cp1251", "-o", "back.txt", "saved/k.csv"}});
  EXPECT_EQ(imported.errors, "");
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(dir.read("back.txt"), catalogue);
}

// A workbook comes back to the catalogue it was made of, whichever of the
// programs users keep one with saved it last: this program, LibreOffice
// (saving it anew as xlsx, its strings shared), openpyxl.
TEST(Import, TakesBackTheWorkbookAsEachProgramSavesIt) {
  const std::string catalogue =
      catalogue_line(dos_text("Эрмитаж"), dos_text("живопись"), dos_text("Дворцовая 2"), "500", "10.30-18") +
      catalogue_line("Toy \"A\"; B", "toys", "Elm, 12", "75.5", dos_text("10-18 ёж")) +
      catalogue_line("=1+1", "-5", "@x", "99.99", "09-18");
  TempDir dir;
  dir.write("k.txt", catalogue);
  ASSERT_EQ(run_museums(dir, "", {.arguments = {"--export=xlsx", "-o", "k.xlsx", "k.txt"}}).status, 0);
  std::vector<std::string> saved = {"k.xlsx"};
  if (!windows_program() && output_of("command -v soffice")) {
    ASSERT_TRUE(output_of("cd " + dir.path() + " && soffice -env:UserInstallation=file://" +
                          dir.file("office") + " --headless --convert-to xlsx --outdir office-saved k.xlsx"));
    saved.push_back("office-saved/k.xlsx");
  }
  if (!windows_program() && output_of("PATH=/usr/bin:$PATH python3 -c 'import openpyxl'")) {
    ASSERT_TRUE(
        output_of("cd " + dir.path() +
                  " && PATH=/usr/bin:$PATH python3 -c \"import openpyxl\nb=openpyxl.load_workbook('k.xlsx')"
                  "\nb.save('openpyxl.xlsx')\" && echo saved"));
    saved.push_back("openpyxl.xlsx");
  }
  for (const std::string& workbook : saved) {
    SCOPED_TRACE(workbook);
    RunResult imported = run_museums(dir, "", {.arguments = {"--import=xlsx", "-o", "back.txt", workbook}});
    EXPECT_EQ(imported.errors, "");
    EXPECT_EQ(imported.status, 0);
    EXPECT_EQ(dir.read("back.txt"), catalogue);
  }
}

// What a workbook holds that no catalogue can is refused with its place
// and nothing written: a date where a field is taken, at its cell; a file
// that is no workbook, as a whole.
TEST(Import, RefusesWhatAWorkbookHoldsThatNoCatalogueCan) {
  if (windows_program()) GTEST_SKIP() << "no Unix shell for the Windows program's python3";
  NEED(output_of("PATH=/usr/bin:$PATH python3 -c 'import openpyxl'"),
       "python3-openpyxl, to save a workbook with a date");
  TempDir dir;
  ASSERT_TRUE(
      output_of("cd " + dir.path() +
                " && PATH=/usr/bin:$PATH python3 -c \"import openpyxl, datetime\nb=openpyxl.Workbook()\n"
                "s=b.active\ns.append(['name','kind','address','price','hours'])\n"
                "s.append(['Toy','toys','Elm',250,datetime.date(2026,1,5)])\nb.save('dated.xlsx')\" "
                "&& echo saved"));
  dir.write("text.xlsx", "name,kind,address,price,hours\r\n");
  RunResult dated = run_museums(dir, "", {.arguments = {"--import=xlsx", "-o", "back.txt", "dated.xlsx"}});
  EXPECT_EQ(dated.status, 1);
  EXPECT_EQ(dated.errors,
            "dated.xlsx:2:5: the cell is a date, which the catalogue cannot hold; give it as text\n");
  RunResult text = run_museums(dir, "", {.arguments = {"--import=xlsx", "-o", "back.txt", "text.xlsx"}});
  EXPECT_EQ(text.status, 1);
  EXPECT_THAT(text.errors, testing::StartsWith("text.xlsx: "));
  EXPECT_FALSE(dir.exists("back.txt"));
}

// A workbook's bytes would garble a terminal: refused there, with no -o or
// with -o -, before anything is read.
TEST(Export, WorkbookToATerminalIsAUsageError) {
  if (windows_program()) GTEST_SKIP() << "no Unix terminal for the Windows program";
  TempDir dir;
  dir.write("k.txt", kWorkbookSample);
  for (std::vector<std::string> output : {std::vector<std::string>{}, {"-o", "-"}}) {
    output.insert(output.begin(), "--export=xlsx");
    output.push_back("k.txt");
    RunResult run = run_museums(dir, "", {.console_on_terminal = true, .arguments = output});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.errors,
              "museums: a workbook is not written to a terminal; give -o FILE\n"
              "Try 'museums --help' for more information.\n");
    EXPECT_EQ(run.terminal, "");
  }
}

// The sample's prices are numbers to jq and to sqlite3's typed table, as
// README shows them: the lowest 75.5, the highest 500, where text would
// order "150" first and "99.99" last.
TEST(Export, PricesAreNumbersToJqAndSqlite) {
  for (const char* program : {"jq", "sqlite3"}) {
    NEED(output_of(std::string("command -v ") + program), program << ", to read the prices as numbers");
  }
  TempDir dir;
  std::ifstream sample(MUSEUMS_SOURCE_DIR "/examples/katalog.txt", std::ios::binary);
  dir.write("katalog.txt", {std::istreambuf_iterator<char>(sample), std::istreambuf_iterator<char>()});
  RunResult json = run_museums(dir, "", {.arguments = {"--export=json", "-o", "k.json", "katalog.txt"}});
  ASSERT_EQ(json.status, 0) << json.errors;
  ASSERT_EQ(run_museums(dir, "", {.arguments = {"--export=csv", "-o", "museums.csv", "katalog.txt"}}).status,
            0);
  EXPECT_EQ(output_of("jq '[.[].price] | min, max' " + dir.file("k.json")), "75.5\n500\n");
  EXPECT_EQ(output_of("cd " + dir.path() +
                      " && sqlite3 museums.db 'CREATE TABLE museums(line INTEGER, name TEXT, kind TEXT, "
                      "address TEXT, price REAL, price_shown TEXT, hours TEXT)' "
                      "'.import --csv --skip 1 museums.csv museums'"
                      " && sqlite3 museums.db 'SELECT min(price), max(price) FROM museums'"),
            "75.5|500.0\n");
}

// Where a field's quote stands decides what it is, as Python's csv module
// (and so csvkit) reads it: the names made are the ones Python reads.
TEST(Import, ReadsQuotesAsPythonDoes) {
  const std::vector<std::string> names = {
      "Toy \"Best\" Museum", "\"Toy \"\"Best\"\" Museum\"", "\"Toy\" Museum", "\"A\"B\"C\"", "\"A, B\"\"\"",
      "5\" Gallery",         "\"\"\"Quoted\"\"\"",          "Mid\"\"dle",
  };
  std::string csv = "name,kind,address,price,hours\r\n";
  for (const std::string& name : names) csv += name + ",k,a,1,h\r\n";
  TempDir dir;
  dir.write("in.csv", csv);
  std::optional<std::string> read = output_of(kPythonColumn + " 0 " + dir.file("in.csv"));
  NEED(read, "python3, to read the CSV as Python's csv module does");
  const std::string& read_by_python = *read;
  std::string want;
  for (std::size_t at = 0, end; (end = read_by_python.find('\n', at)) != std::string::npos; at = end + 1)
    want += catalogue_line(read_by_python.substr(at, end - at), "k", "a", "1", "h");
  ASSERT_NE(want, "");
  RunResult run = run_museums(dir, "", {.arguments = {"--import=csv", "in.csv"}});
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.console, want);
  EXPECT_THAT(run.console, HasSubstr("Toy \"Best\" Museum"));
}

// "-" is standard input, read once for the run's two passes, the check's
// and the export's; one file at most may be it.
TEST(StandardInput, IsACatalogueAQueryFileAndACsv) {
  if (windows_program()) GTEST_SKIP() << "wine's pipes from a Linux process are another case";
  const std::string catalogue = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
  TempDir dir;
  dir.write("k.txt", catalogue);
  dir.write("poisk.dat", "");
  RunResult normal = run_museums(dir, "", {.arguments = {"-o", "r1", "k.txt"}});
  RunResult piped = run_museums(dir, catalogue, {.typed_through_pipe = true, .arguments = {"-o", "r2", "-"}});
  EXPECT_EQ(piped.console, normal.console);
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(dir.read("r2"), dir.read("r1"));
  RunResult checked =
      run_museums(dir, "Short\r\n", {.typed_through_pipe = true, .arguments = {"--check", "-"}});
  EXPECT_THAT(checked.console, HasSubstr("-:1: the data ends before the kind of record 1"));
  RunResult exported =
      run_museums(dir, catalogue, {.typed_through_pipe = true, .arguments = {"--export=csv", "-"}});
  EXPECT_THAT(exported.console, HasSubstr("1,Toy Museum,toys,Elm 12,250,250,10-18"));
  RunResult queries = run_museums(
      dir, "Toy Museum\r\n", {.typed_through_pipe = true, .arguments = {"-o", "r3", "-q", "-", "k.txt"}});
  EXPECT_THAT(dir.read("r3"), HasSubstr("Search name\r\n\r\n\xB3Toy Museum"));
  RunResult imported = run_museums(dir, "name,kind,address,price,hours\r\nN,k,a,1,h\r\n",
                                   {.typed_through_pipe = true, .arguments = {"--import=csv", "-"}});
  EXPECT_EQ(imported.console, catalogue_line("N", "k", "a", "1", "h"));
  RunResult two = run_museums(dir, "", {.arguments = {"-q", "-", "-"}});
  EXPECT_EQ(two.status, 2);
  EXPECT_THAT(two.errors, HasSubstr("only one file can be '-'"));
}

// Standard input is held to a bound that the count never passes: a
// catalogue longer than that is read as the same file named would be,
// whole, never cut short with status 0.
TEST(StandardInput, LongerThanItsHoldReadsAsTheFileNamed) {
  if (windows_program()) GTEST_SKIP() << "wine's pipes from a Linux process are another case";
  const std::string toy = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
  const std::string junk(34 << 20, 'x');
  for (const std::string& catalogue : {toy + "\x1A" + junk, toy + junk}) {
    TempDir dir;
    dir.write("k.txt", catalogue);
    dir.write("poisk.dat", "");
    RunResult named = run_museums(dir, "", {.arguments = {"-o", "r1", "k.txt"}});
    RunResult piped =
        run_museums(dir, catalogue, {.typed_through_pipe = true, .arguments = {"-o", "r2", "-"}});
    EXPECT_EQ(piped.console, named.console);
    EXPECT_EQ(piped.status, named.status);
    EXPECT_EQ(dir.read("r2"), dir.read("r1"));
  }
}

}  // namespace
}  // namespace testing_support
