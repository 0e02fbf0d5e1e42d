// The program's own messages in the user's language: the help, the
// command line's errors and the complaints, chosen by the locale (on
// Windows by the interface language); and the old program's texts, the
// records and the report, which stay its bytes in any language.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "charsets/charset.h"
#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::StartsWith;

// Russian by LANGUAGE, which gettext takes when the locale is not "C";
// C.UTF-8 is built into the C library, so nothing need be installed.
const std::vector<std::string> kLanguageRussian = {"LC_ALL=", "LC_MESSAGES=", "LANG=C.UTF-8", "LANGUAGE=ru",
                                                   "MUSEUMS_LOCALEDIR=" MUSEUMS_TEST_LOCALEDIR};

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
  charsets::Utf8Decoder decoder;
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  std::size_t length =
      decoder.decode(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), bytes);
  out.resize(length);
  return out;
}

// Russian for the program under test: by LANGUAGE, or on Windows, which
// has no LANGUAGE, by the locale that wine takes the interface language from.
std::vector<std::string> russian() { return windows_program() ? locale_russian() : kLanguageRussian; }

// The translations and the environment that russian() gives.
#define NEED_RUSSIAN()                                                                        \
  do {                                                                                        \
    NEED(catalogues_built(), "no museums.mo was built: msgfmt (Debian: gettext) is missing"); \
    NEED(!russian().empty(),                                                                  \
         "no ru_RU.UTF-8 locale was made for the tests: localedef or locales is missing");    \
  } while (false)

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
  NEED_RUSSIAN();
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
        UsageCase{{"unknown short option"}, {"-x"}, "неизвестный параметр «-x»"},
        UsageCase{{"short option without its argument"}, {"-q"}, "параметру «-q» нужен аргумент"},
        UsageCase{{"long option without its argument"}, {"--rep"}, "параметру «--report» нужен аргумент"},
        UsageCase{{"argument to an option that takes none"},
                  {"--check=k.txt"},
                  "параметр «--check» не принимает аргумента"},
        UsageCase{{"second catalogue"}, {"a.txt", "b.txt"}, "лишний операнд «b.txt»"},
        UsageCase{{"operand quoting the pattern"}, {"a.txt", "x' y"}, "лишний операнд «x' y»"},
        UsageCase{{"option name quoting the pattern"},
                  {"--bogus' for '--x"},
                  "неизвестный параметр «--bogus' for '--x»"},
        UsageCase{{"check without catalogue"}, {"--check"}, "после «--check» не указан файл каталога"},
        UsageCase{{"check with a report"}, {"--check", "-o", "r.cpp", "k.txt"}, "--check не пишет отчёт"},
        UsageCase{{"character set not known"},
                  {"-t", "koi8", "k.txt"},
                  "недопустимый аргумент «koi8» для «--to-code»; допустимые аргументы: cp866, utf-8"},
        UsageCase{{"argument quoting the pattern"},
                  {"--to-code=a' for 'b"},
                  "недопустимый аргумент «a' for 'b» для «--to-code»; допустимые аргументы: cp866, utf-8"},
        UsageCase{{"export without catalogue"}, {"--export=csv"}, "после «--export» не указан файл каталога"},
        UsageCase{{"import without file"}, {"--import=csv"}, "после «--import» не указан файл"},
        UsageCase{{"export with queries"},
                  {"--export=json", "-q", "q.dat", "k.txt"},
                  "--export и --import не читают файл запросов"},
        UsageCase{{"standard input twice"},
                  {"-q", "-", "-"},
                  "стандартным вводом, «-», может быть только один файл"},
        UsageCase{{"abbreviation of two options"},
                  {"--i=csv", "k.txt"},
                  "параметр «--i» неоднозначен; возможные варианты: '--import' '--ignore-case'"}),
    case_name<UsageCase>);

TEST(Translation, WriteErrorInRussian) {
  NEED_RUSSIAN();
  TempDir dir;
  RunResult run =
      run_museums(dir, "", {.console_path = "/dev/full", .environment = russian(), .arguments = {"--help"}});
  EXPECT_EQ(run.errors, as_shown("museums: ошибка записи\n"));
  EXPECT_EQ(run.status, 1);
}

const std::string kToy = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");

// The files of a case, each a name and its bytes.
using Files = std::vector<std::pair<std::string, std::string>>;

struct FindingsCase : Labelled {
  Files files;
  std::vector<std::string> arguments;  // after --check
  std::string findings;                // in UTF-8, as the check writes them there
};

class RussianFindings : public ::testing::TestWithParam<FindingsCase> {};

// Each finding a whole Russian sentence, the field named as the report's
// column; the file, line and column as they are, the catalogue's text and
// the old program's console texts quoted as they stand.
TEST_P(RussianFindings, SayWhatTheRunMisreadsInRussian) {
  NEED_RUSSIAN();
  const FindingsCase& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
  std::vector<std::string> arguments = {"--check"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  RunResult run = run_museums(dir, "", {.environment = russian(), .arguments = arguments});
  EXPECT_EQ(run.console, as_shown(c.findings));
  EXPECT_EQ(run.errors, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RussianFindings,
    ::testing::Values(
        FindingsCase{
            {"line ends in the name"},
            {{"k.txt", "Short\r\n" + kToy}},
            {"k.txt"},
            "k.txt:1:6: строка обрывается посреди поля «Название»; поля «Экспозиция», «Адрес», «Цена» "
            "и «Время» берутся из строки 2\n"
            "k.txt:2:32: цена — не число: «Elm 12        250 10»; цена этой записи будет 0, а все "
            "следующие записи — пустыми\n"},
        FindingsCase{{"line ends before the kind"},
                     {{"k.txt", std::string(18, 'N') + "\r\n" + kToy}},
                     {"k.txt"},
                     "k.txt:1:19: строка обрывается перед полем «Экспозиция»; поля «Адрес», «Цена» и «Время» "
                     "берутся из строки 2\n"
                     "k.txt:2:19: цена — не число: «toys         Elm 12»; цена этой записи будет 0, а все "
                     "следующие записи — пустыми\n"},
        FindingsCase{
            {"empty line inside"},
            {{"k.txt", kToy + "\r\n" + kToy}},
            {"k.txt"},
            "k.txt:2: пустая строка читается как запись; поля «Экспозиция», «Адрес», «Цена» и «Время» "
            "берутся из строки 3\n"
            "k.txt:3:32: цена — не число: «Elm 12        250 10»; цена этой записи будет 0, а все "
            "следующие записи — пустыми\n"},
        FindingsCase{{"data ends before a field"},
                     {{"k.txt", kToy + "Short"}},
                     {"k.txt"},
                     "k.txt:2: данные кончаются перед полем «Экспозиция» записи 2; её цена будет 0, а все "
                     "следующие записи — пустыми\n"},
        FindingsCase{
            {"NUL in the hours"},
            {{"k.txt", catalogue_line("Toy Museum", "toys", "Elm 12", "250", std::string("10\0-18", 6))}},
            {"k.txt"},
            "k.txt:1:52: байт NUL в поле «Время»; программа отбросит его и всё, что идёт за ним в этом "
            "поле\n"},
        FindingsCase{
            {"letter O for zero, three parts in order"},
            {{"k.txt", catalogue_line("Toy Museum", "toys", "Elm 12", "2OO", "10-18")}},
            {"k.txt"},
            "k.txt:1:47: буква «O» на месте цифры в цене: программа прочтёт цену как 2, а «OO 10-18» — "
            "как поле «Время»\n"},
        FindingsCase{{"line counted twice, two numbers"},
                     {{"k.txt", std::string(300, 'x') + "\r\n"}},
                     {"k.txt"},
                     "k.txt:1: строка длиной 300 симв. при подсчёте идёт за несколько строк (2); программа "
                     "прочтёт столько же записей, и последние из них будут пустыми\n"
                     "k.txt:1:46: цена — не число: «xxxxxxxxxxxxxxxxxxxx»; цена этой записи будет 0, а все "
                     "следующие записи — пустыми\n"},
        FindingsCase{{"UTF-8 text"},
                     {{"k.txt", catalogue_line("Эрмитаж", "", "", "500", "10-18")}},
                     {"k.txt"},
                     "k.txt:1:1: текст похож на UTF-8, а не на кодовую страницу 866; запустите с "
                     "--from-code=utf-8\n"},
        FindingsCase{{"an empty catalogue"},
                     {{"k.txt", ""}},
                     {"k.txt"},
                     "k.txt: в файле каталога нет ни одного музея; в таблице отчёта не будет строк, а цены в "
                     "нём будут равны 0\n"},
        FindingsCase{{"missing catalogue quotes the run in English"},
                     {},
                     {"missing.txt"},
                     "missing.txt: не удаётся открыть; программа выведет «Fail to read file data»\n"},
        FindingsCase{
            {"query with a blank, and one that matches nothing"},
            {{"k.txt", kToy}, {"q.dat", "Toy Museum \r\nNowhere\r\n"}},
            {"-q", "q.dat", "k.txt"},
            "q.dat:1:11: пробел в конце запроса; название с ним никогда не совпадёт, так как пробелы "
            "по краям названий отбрасываются\n"
            "q.dat:2: «Nowhere» не совпадает с названием ни одного музея\n"},
        FindingsCase{
            {"query that names the one it meant"},
            {{"k.txt", kToy}, {"q.dat", "toy museum\r\n"}},
            {"-q", "q.dat", "k.txt"},
            "q.dat:1: «toy museum» не совпадает с названием ни одного музея; возможно, вы имели в виду "
            "«Toy Museum»?\n"},
        FindingsCase{{"query longer than a read"},
                     {{"q.dat", "Toy Museum of Elm Street\r\n"}},
                     {"-q", "q.dat"},
                     "q.dat:1:20: запрос длиннее 19 символов, которые читает поиск; остаток читается как ещё "
                     "один запрос\n"},
        FindingsCase{{"query file missing quotes the run in English"},
                     {},
                     {"-q", "none.dat"},
                     "none.dat: не удаётся открыть; программа выведет «Fail»\n"}),
    case_name<FindingsCase>);

struct TransferCase : Labelled {
  Files files;
  std::vector<std::string> arguments;
  std::string errors;  // in UTF-8
};

class RussianTransfers : public ::testing::TestWithParam<TransferCase> {};

// --export and --import say in Russian what keeps them from their file;
// "museums: ", the file and its line are as they are.
TEST_P(RussianTransfers, SayWhatIsRefusedInRussian) {
  NEED_RUSSIAN();
  const TransferCase& c = GetParam();
  TempDir dir;
  for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
  RunResult run = run_museums(dir, "", {.environment = russian(), .arguments = c.arguments});
  EXPECT_EQ(run.errors, as_shown(c.errors));
  EXPECT_EQ(run.status, 1);
}

const std::string kCsvHeader = "name,kind,address,price,hours\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RussianTransfers,
    ::testing::Values(
        TransferCase{{"export counts one finding"},
                     {{"k.txt", "Short\r\n"}},
                     {"--export=csv", "k.txt"},
                     "museums: k.txt: найдено замечаний: 1; запустите museums --check, чтобы увидеть, где "
                     "программа неверно прочтёт файл каталога\n"},
        TransferCase{{"export counts two findings"},
                     {{"k.txt", "Short\r\n" + kToy}},
                     {"--export=json", "k.txt"},
                     "museums: k.txt: найдено замечаний: 2; запустите museums --check, чтобы увидеть, где "
                     "программа неверно прочтёт файл каталога\n"},
        TransferCase{{"export of a missing catalogue"},
                     {},
                     {"--export=csv", "missing.txt"},
                     "museums: missing.txt: не удаётся открыть\n"},
        TransferCase{{"export over the catalogue it reads"},
                     {{"k.txt", kToy}},
                     {"--export=csv", "-o", "k.txt", "k.txt"},
                     "museums: k.txt: это и есть читаемый файл\n"},
        TransferCase{{"import of a missing CSV"},
                     {},
                     {"--import=csv", "none.csv"},
                     "museums: none.csv: не удаётся прочитать\n"},
        TransferCase{{"import without a column"},
                     {{"c.csv", "name,kind\r\n"}},
                     {"--import=csv", "c.csv"},
                     "c.csv:1:1: в заголовке нет столбца «address»\n"},
        TransferCase{{"import of a quote left open"},
                     {{"c.csv", kCsvHeader + "\"Toy,toys,Elm 12,250,10-18\r\n"}},
                     {"--import=csv", "c.csv"},
                     "c.csv:2:1: поле в кавычках не закрыто\n"},
        TransferCase{{"import of a kind too long, and an empty price"},
                     {{"c.csv", kCsvHeader + "Toy," + std::string(14, 'k') + ",Elm 12,250,10-18\r\n" +
                                    "Toy,toys,Elm 12,,10-18\r\n"}},
                     {"--import=csv", "c.csv"},
                     "c.csv:2:5: значение в столбце kind длиннее отведённых ему 13 символов\n"
                     "c.csv:3:17: столбец price пуст\n"},
        TransferCase{
            {"import of hours with a blank"},
            {{"c.csv", kCsvHeader + "Toy,toys,Elm 12,250,10-18 \r\n"}},
            {"--import=csv", "c.csv"},
            "c.csv:2:21: значение в столбце hours начинается или кончается пробелом, а программа такие "
            "пробелы отбрасывает\n"}),
    case_name<TransferCase>);

struct ReasonCase : Labelled {
  Files files;
  std::vector<std::string> arguments;
  std::string errors;  // in UTF-8; the part before the system's reason, when it has one
  bool posix = false;  // Windows opens no directory as a file, and gives its own reason
  bool systems_reason = false;
  std::string console_path = {};
};

class RussianReasons : public ::testing::TestWithParam<ReasonCase> {};

std::string many_lines() {
  std::string lines;
  for (int i = 0; i < 32768; ++i) lines += kToy;
  return lines;
}

// A run of a named catalogue says on standard error, after "museums: " and
// the file, why it failed, in Russian; the console keeps the old texts.
TEST_P(RussianReasons, SayWhyTheRunFailedInRussian) {
  NEED_RUSSIAN();
  const ReasonCase& c = GetParam();
  if (c.posix && windows_program()) GTEST_SKIP() << "Windows opens no directory as a file";
  TempDir dir;
  ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0700), 0);
  for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
  RunResult run = run_museums(
      dir, "", {.console_path = c.console_path, .environment = russian(), .arguments = c.arguments});
  if (c.systems_reason) {
    EXPECT_THAT(run.errors, StartsWith(as_shown(c.errors)));
    EXPECT_EQ(lines_of(run.errors).size(), 1);
  } else {
    EXPECT_EQ(run.errors, as_shown(c.errors));
  }
  EXPECT_EQ(run.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RussianReasons,
    ::testing::Values(
        ReasonCase{{"missing catalogue"}, {}, {"missing.txt"}, "museums: missing.txt: ", false, true},
        ReasonCase{{"catalogue a directory"}, {}, {"sub"}, "museums: sub: это не обычный файл\n", true},
        ReasonCase{{"query file a directory"},
                   {{"k.txt", kToy}},
                   {"-q", "sub", "k.txt"},
                   "museums: sub: это не обычный файл\n",
                   true},
        ReasonCase{{"report the catalogue"},
                   {{"k.txt", kToy}},
                   {"-o", "k.txt", "k.txt"},
                   "museums: k.txt: это файл каталога\n"},
        ReasonCase{{"report the query file"},
                   {{"k.txt", kToy}, {"q.dat", "Toy Museum\r\n"}},
                   {"-o", "q.dat", "-q", "q.dat", "k.txt"},
                   "museums: q.dat: это файл запросов\n"},
        ReasonCase{{"more lines than the count holds"},
                   {{"k.txt", many_lines()}},
                   {"k.txt"},
                   "museums: k.txt: больше 32767 строк при подсчёте\n"},
        ReasonCase{{"console not written"},
                   {{"k.txt", kToy}, {"poisk.dat", ""}},
                   {"k.txt"},
                   "museums: стандартный вывод: ошибка записи\n",
                   false,
                   false,
                   "/dev/full"}),
    case_name<ReasonCase>);

// Windows gives its reasons in the interface language: a Russian one is
// shown in its letters, never as the question marks of its ANSI code
// page's bytes taken for UTF-8.
TEST(WindowsReasons, AreShownInTheirLetters) {
  NEED_RUSSIAN();
  if (!windows_program()) GTEST_SKIP() << "the C library's reasons are in the locale's set already";
  TempDir dir;
  RunResult run = run_museums(dir, "", {.environment = russian(), .arguments = {"missing.txt"}});
  EXPECT_EQ(run.errors, as_shown("museums: missing.txt: Файл не найден\n"));  // wine's words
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
// file data", "Fail", the records, the report) stay what they were, byte
// for byte.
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
                      KeptCase{{"query file missing"}, {"-q", "none.dat", "katalog.txt"}, ""}),
    case_name<KeptCase>);

// The version keeps its number and the copyright line, the holder's name
// as it is; the licence is said in Russian.
TEST(Translation, VersionSaysItsLicenceInRussian) {
  NEED_RUSSIAN();
  TempDir dir;
  RunResult run = run_museums(dir, "", {.environment = russian(), .arguments = {"--version"}});
  EXPECT_EQ(run.console,
            "museums " MUSEUMS_VERSION "\nCopyright (C) 2026 The museums developers\n" +
                as_shown("Лицензия MIT (Expat): <https://opensource.org/licenses/MIT>.\n"
                         "Это свободная программа: её можно изменять и распространять.\n"
                         "НИКАКИХ ГАРАНТИЙ не предоставляется, насколько это допускает закон.\n"));
  EXPECT_EQ(run.status, 0);
}

// LANG=C is English byte for byte, whatever LANGUAGE says: as the tests
// see the program everywhere else (LC_MESSAGES=C); the findings, the
// transfers' refusals and a run's reasons too.
TEST(Translation, LangCIsEnglishWhateverLanguageSays) {
  const std::vector<std::string> cases[] = {{"--help"},
                                            {"--bogus"},
                                            {"--check"},
                                            {"--version"},
                                            {"--check", "k.txt", "missing.txt"},
                                            {"--check", "-q", "q.dat", "k.txt"},
                                            {"--export=csv", "k.txt"},
                                            {"--import=csv", "c.csv"},
                                            {"-o", "k.txt", "k.txt"}};
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0] + (arguments.size() > 1 ? " " + arguments[1] : ""));
    TempDir dir;
    dir.write("k.txt", "Short\r\n" + kToy);
    dir.write("q.dat", " Toy Museum\r\nNowhere\r\n");
    dir.write("c.csv", "name,kind\r\n");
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
