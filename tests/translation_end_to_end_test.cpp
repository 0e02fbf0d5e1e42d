// The program's own messages in the user's language: the help, the
// command line's errors and the complaints, chosen by the locale (on
// Windows by the interface language); and the old program's texts, the
// records and the report, which stay its bytes in any language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp866.h"
#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::StartsWith;

// Russian by LANGUAGE, which gettext takes when the locale is not "C";
// C.UTF-8 is built into the C library, so nothing need be installed.
const std::vector<std::string> kLanguageRussian = {"LC_ALL=", "LC_MESSAGES=", "LANG=C.UTF-8", "LANGUAGE=ru",
                                                   "MUSEUMS_LOCALEDIR=" MUSEUMS_TEST_LOCALEDIR};

// What a failure says when something a case needs is not there: CI has
// everything (MUSEUMS_REQUIRE_ALL), so there it fails.
#define NEED(condition, what)                                            \
  do {                                                                   \
    if (!(condition)) {                                                  \
      if (std::getenv("MUSEUMS_REQUIRE_ALL") != nullptr) FAIL() << what; \
      GTEST_SKIP() << what;                                              \
    }                                                                    \
  } while (false)

bool catalogues_built() {
  return std::filesystem::exists(MUSEUMS_TEST_LOCALEDIR "/ru/LC_MESSAGES/museums.mo");
}

// Russian by the locale's own name, with a ru_RU.UTF-8 that the build made
// for the tests (LOCPATH), since few machines have it generated.
std::vector<std::string> locale_russian() {
#ifdef MUSEUMS_TEST_LOCPATH
  return {"LC_ALL=", "LC_MESSAGES=", "LANG=ru_RU.UTF-8", "LOCPATH=" MUSEUMS_TEST_LOCPATH,
          "MUSEUMS_LOCALEDIR=" MUSEUMS_TEST_LOCALEDIR};
#else
  return {};
#endif
}

// The UTF-8 text as code page 866, as a Russian Windows console shows it.
std::string cp866(const std::string& utf8) {
  std::string out(utf8.size() + 1, '\0');
  console::Utf8Decoder decoder;
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  std::size_t length =
      decoder.decode(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), bytes);
  out.resize(length);
  return out;
}

// Russian for the program under test: by LANGUAGE, or on Windows, which
// has no LANGUAGE, by the locale that wine takes the interface language from.
std::vector<std::string> russian() { return windows_program() ? locale_russian() : kLanguageRussian; }

// A Russian message as the program under test writes it: UTF-8, or on
// Windows in code page 866, whose console lacks the quotes and dashes of
// Russian print and shows the typewriter's.
std::string as_shown(const std::string& utf8) {
  if (!windows_program()) return utf8;
  std::string typewriter;
  for (std::size_t i = 0; i < utf8.size();) {
    std::string_view rest = std::string_view(utf8).substr(i);
    if (rest.starts_with("«") || rest.starts_with("»")) {
      typewriter += '"';
      i += 2;
    } else if (rest.starts_with("—")) {
      typewriter += '-';
      i += 3;
    } else {
      typewriter += utf8[i++];
    }
  }
  return cp866(typewriter);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kHelpStart = "Использование: museums [-f КОДИРОВКА] [-t КОДИРОВКА] [-o ФАЙЛ] [-q ФАЙЛ]\n";

// Every paragraph translated: no line of the English help is left but
// the examples' commands, which are the same in every language.
void expect_russian_help(const std::string& help, const std::string& english) {
  EXPECT_THAT(help, StartsWith(kHelpStart));
  for (const std::string& line : lines_of(english)) {
    bool command = line.starts_with("  museums ") && line.find("  ", 10) == std::string::npos;
    if (!line.empty() && !command) {
      EXPECT_EQ(help.find(line), std::string::npos) << "left in English: " << line;
    }
  }
}

std::string english_help() {
  TempDir dir;
  return run_museums(dir, "", {.arguments = {"--help"}}).console;
}

TEST(Translation, LanguageChoosesRussianHelp) {
  NEED(catalogues_built(), "no museums.mo was built: msgfmt (Debian: gettext) is missing");
  TempDir dir;
  RunResult run = run_museums(dir, "", {.environment = kLanguageRussian, .arguments = {"--help"}});
  EXPECT_EQ(run.status, 0);
  if (windows_program()) {
    // Windows has no LANGUAGE: its interface language decides.
    EXPECT_EQ(run.console, english_help());
  } else {
    expect_russian_help(run.console, english_help());
  }
}

TEST(Translation, RussianLocaleChoosesRussianHelp) {
  NEED(catalogues_built(), "no museums.mo was built: msgfmt (Debian: gettext) is missing");
  NEED(!locale_russian().empty(),
       "no ru_RU.UTF-8 locale was made for the tests: localedef or locales is missing");
  TempDir dir;
  RunResult run = run_museums(dir, "", {.environment = locale_russian(), .arguments = {"--help"}});
  EXPECT_EQ(run.status, 0);
  if (windows_program()) {
    // wine takes the interface language from the locale, and Russian
    // Windows's console code page is 866.
    EXPECT_THAT(run.console, StartsWith(cp866(kHelpStart)));
  } else {
    expect_russian_help(run.console, english_help());
  }
}

struct UsageCase : Labelled {
  std::vector<std::string> arguments;
  std::string message;  // after "museums: "
};

class RussianUsage : public ::testing::TestWithParam<UsageCase> {};

// The parser's patterns translated, with what they quote as given.
TEST_P(RussianUsage, SaysWhatIsWrongInRussian) {
  NEED(catalogues_built(), "no museums.mo was built: msgfmt (Debian: gettext) is missing");
  NEED(!russian().empty(), "no ru_RU.UTF-8 locale was made for the tests: localedef or locales is missing");
  const UsageCase& c = GetParam();
  TempDir dir;
  RunResult run = run_museums(dir, "", {.environment = russian(), .arguments = c.arguments});
  EXPECT_EQ(run.errors, as_shown("museums: " + c.message + "\nПодробнее — по команде «museums --help».\n"));
  EXPECT_EQ(run.console, "");
  EXPECT_EQ(run.status, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RussianUsage,
    ::testing::Values(
        UsageCase{{"unknown long option"}, {"--bogus"}, "неизвестный параметр «--bogus»"},
        UsageCase{{"unknown short option"}, {"-x"}, "неверный параметр — «x»"},
        UsageCase{{"short option without its argument"}, {"-q"}, "параметру нужен аргумент — «q»"},
        UsageCase{{"long option without its argument"}, {"--rep"}, "параметру «--report» нужен аргумент"},
        UsageCase{{"argument to an option that takes none"},
                  {"--check=k.txt"},
                  "параметр «--check» не принимает аргумента"},
        UsageCase{{"second catalogue"}, {"a.txt", "b.txt"}, "лишний операнд «b.txt»"},
        UsageCase{{"operand quoting the pattern"}, {"a.txt", "x' y"}, "лишний операнд «x' y»"},
        UsageCase{{"option name quoting the pattern"},
                  {"--bogus' for '--x"},
                  "неизвестный параметр «--bogus' for '--x»"},
        UsageCase{{"check without catalogue"}, {"--check"}, "после «--check» не указан каталог"},
        UsageCase{{"check with a report"}, {"--check", "-o", "r.cpp", "k.txt"}, "--check не пишет отчёт"},
        UsageCase{{"character set not known"},
                  {"-t", "koi8", "k.txt"},
                  "недопустимый аргумент «koi8» для «--to-code»; допустимые аргументы: cp866, utf-8"},
        UsageCase{{"argument quoting the pattern"},
                  {"--to-code=a' for 'b"},
                  "недопустимый аргумент «a' for 'b» для «--to-code»; допустимые аргументы: cp866, utf-8"},
        UsageCase{{"export without catalogue"}, {"--export=csv"}, "после «--export» не указан каталог"},
        UsageCase{{"import without file"}, {"--import=csv"}, "после «--import» не указан файл"},
        UsageCase{{"export with queries"},
                  {"--export=json", "-q", "q.dat", "k.txt"},
                  "--export и --import не читают файл запросов"},
        UsageCase{{"standard input twice"},
                  {"-q", "-", "-"},
                  "стандартным вводом, «-», может быть только один файл"}),
    case_name<UsageCase>);

TEST(Translation, WriteErrorInRussian) {
  NEED(catalogues_built(), "no museums.mo was built: msgfmt (Debian: gettext) is missing");
  NEED(!russian().empty(), "no ru_RU.UTF-8 locale was made for the tests: localedef or locales is missing");
  TempDir dir;
  RunResult run =
      run_museums(dir, "", {.console_path = "/dev/full", .environment = russian(), .arguments = {"--help"}});
  EXPECT_EQ(run.errors, as_shown("museums: ошибка записи\n"));
  EXPECT_EQ(run.status, 1);
}

struct KeptCase : Labelled {
  std::vector<std::string> arguments;
  std::string typed;
};

class KeptBytes : public ::testing::TestWithParam<KeptCase> {};

// Each line of standard error up to its last ": ", where the system's
// reason for a failure follows, in the locale's language as the C library
// gives it.
std::string without_reasons(const std::string& errors) {
  std::string kept;
  for (const std::string& line : lines_of(errors)) kept += line.substr(0, line.rfind(": ") + 1) + "\n";
  return kept;
}

// In Russian, the old program's texts (the prompt, "fail", "Fail to read
// file data", "Fail", the records, the report) and the version with its
// licence stay what they were, byte for byte.
TEST_P(KeptBytes, AreTheSameInRussian) {
  NEED(catalogues_built(), "no museums.mo was built: msgfmt (Debian: gettext) is missing");
  const KeptCase& c = GetParam();
  std::vector<std::vector<std::string>> languages = {kLanguageRussian};
  if (!locale_russian().empty()) languages.push_back(locale_russian());
  auto run_in = [&](const std::vector<std::string>& environment) {
    TempDir dir;
    for (const char* name : {"katalog.txt", "poisk.dat"})
      dir.write(name, TempDir().read(std::string(MUSEUMS_SOURCE_DIR "/examples/") + name));
    return run_museums(dir, c.typed, {.environment = environment, .arguments = c.arguments});
  };
  RunResult english = run_in({"LC_ALL=C"});
  for (const std::vector<std::string>& language : languages) {
    SCOPED_TRACE(language[2]);
    RunResult run = run_in(language);
    EXPECT_EQ(run.console, english.console);
    EXPECT_EQ(run.report, english.report);
    EXPECT_EQ(without_reasons(run.errors), without_reasons(english.errors));
    EXPECT_EQ(run.status, english.status);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptBytes,
    ::testing::Values(KeptCase{{"typed run of the sample"}, {}, "katalog.txt\n"},
                      KeptCase{{"missing catalogue"}, {}, "missing.txt\n"},
                      KeptCase{{"report refused"}, {"-o", "katalog.txt", "katalog.txt"}, ""},
                      KeptCase{{"query file missing"}, {"-q", "none.dat", "katalog.txt"}, ""},
                      KeptCase{{"version"}, {"--version"}, ""}),
    case_name<KeptCase>);

// LANG=C is English byte for byte, whatever LANGUAGE says: as the tests
// see the program everywhere else (LC_MESSAGES=C).
TEST(Translation, LangCIsEnglishWhateverLanguageSays) {
  const std::vector<std::string> cases[] = {{"--help"}, {"--bogus"}, {"--check"}, {"--version"}};
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0]);
    TempDir dir;
    RunResult english = run_museums(dir, "", {.arguments = arguments});
    RunResult run = run_museums(dir, "",
                                {.environment = {"LC_ALL=", "LC_MESSAGES=", "LANG=C", "LANGUAGE=ru",
                                                 "MUSEUMS_LOCALEDIR=" MUSEUMS_TEST_LOCALEDIR},
                                 .arguments = arguments});
    EXPECT_EQ(run.console, english.console);
    EXPECT_EQ(run.errors, english.errors);
    EXPECT_EQ(run.status, english.status);
  }
}

}  // namespace
}  // namespace testing_support
