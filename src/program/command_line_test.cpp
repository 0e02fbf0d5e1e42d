/*
 * Checks parse_command_line() through a table of argument lists, each with the line of text
 * expected for it. describe() flattens either outcome, a CommandLine or a UsageError, into such a
 * line, so one comparison covers the mode, the operands and the settings together. A second test
 * looks into the UsageError itself, because in a filled message the borders between the quoted
 * parts can no longer be seen.
 */
#include "program/command_line.h"

#include <gtest/gtest.h>

#include "platform/i18n.h"

namespace catalogue {
namespace {

struct Parsed {
  std::vector<std::string> arguments;
  std::string outcome;  // the mode and names, or the error's message in English
};

// Fills the pattern without translating it, so the expected messages do not depend on the user's
// language. The views point into error.parts, which lives through the call.
std::string english(const UsageError& error) {
  std::vector<std::string_view> parts(error.parts.begin(), error.parts.end());
  return platform::filled(error.pattern, parts);
}

// Writes the parts in a fixed order, whatever the order of the arguments: mode, catalogues, -f,
// --names-code, -t, -i, -o, -q. A new row in the table must follow this order.
std::string describe(const std::variant<CommandLine, UsageError>& parsed) {
  if (const auto* error = std::get_if<UsageError>(&parsed)) return "error: " + english(*error);
  const CommandLine& line = std::get<CommandLine>(parsed);
  // Indexed by the value of Mode, so the names must keep the order of its enumerators, and a new
  // mode needs its name here.
  const char* modes[] = {"run", "help", "version", "check", "export", "import"};
  std::string text = modes[int(line.mode)];
  // Indexed by the value of exchange::ExportFormat, so the order must match that type as well.
  const char* formats[] = {"csv", "json", "xlsx"};
  // Only an export shows its format; an import reads as plain "import".
  if (line.mode == Mode::export_records) text += std::string("=") + formats[int(line.format)];
  // The brackets show where each name begins and ends, so that "-h" after "--" is plainly an
  // operand.
  for (const std::string& catalogue : line.catalogues) text += " [" + catalogue + "]";
  // A set is shown only when it is not cp866, so the row with "--from=ibm866" expects no -f.
  if (line.files.read_in != charsets::Charset::cp866)
    text += " -f " + std::string(charsets::name_of(line.files.read_in));
  // Compared with the set of -f and not with cp866: "--names-code=utf-8 -f utf-8" shows -f alone,
  // while "-f utf-8 --names=cp866" shows both.
  if (line.files.queries_in != line.files.read_in)
    text += " --names-code " + std::string(charsets::name_of(line.files.queries_in));
  if (line.files.written_in != charsets::Charset::cp866) {
    text += " -t " + std::string(charsets::name_of(line.files.written_in));
  }
  if (line.files.ignore_case) text += " -i";
  // The two file names are written even when they are the defaults. An empty report name leaves
  // two spaces after -o, as the row with "--report=" expects.
  return text + " -o " + line.files.report + " -q " + line.files.queries;
}

// Many rows come in pairs that differ in one point: "-hx" is help but "-xh" an error, since the
// first letter to decide ends the reading; "--i=csv" is ambiguous but "--im=csv" an import.
TEST(CommandLine, ReadsOptionsAsGnuProgramsDo) {
  const Parsed cases[] = {
      {{}, "run -o res.cpp -q poisk.dat"},
      {{"k.txt"}, "run [k.txt] -o res.cpp -q poisk.dat"},
      {{"-o", "r.txt", "k.txt", "-qq.dat"}, "run [k.txt] -o r.txt -q q.dat"},
      {{"--report=r.txt", "--queries", "q.dat"}, "run -o r.txt -q q.dat"},
      {{"--rep=r", "--qu=q"}, "run -o r -q q"},
      {{"--", "-h"}, "run [-h] -o res.cpp -q poisk.dat"},
      {{"-"}, "run [-] -o res.cpp -q poisk.dat"},
      {{"--report="}, "run -o  -q poisk.dat"},
      {{"k.txt", "-h"}, "help [k.txt] -o res.cpp -q poisk.dat"},
      {{"--he"}, "help -o res.cpp -q poisk.dat"},
      {{"--version", "--bogus"}, "version -o res.cpp -q poisk.dat"},
      {{"--check", "a", "b"}, "check [a] [b] -o res.cpp -q poisk.dat"},
      {{"--bogus", "--help"}, "error: unrecognized option '--bogus'"},
      {{"--bogus=1"}, "error: unrecognized option '--bogus=1'"},
      {{"-x"}, "error: invalid option -- 'x'"},
      {{"-hx"}, "help -o res.cpp -q poisk.dat"},
      {{"-xh"}, "error: invalid option -- 'x'"},
      {{"-o"}, "error: option requires an argument -- 'o'"},
      {{"--queries"}, "error: option '--queries' requires an argument"},
      {{"--help=yes"}, "error: option '--help' doesn't allow an argument"},
      {{"a", "b"}, "error: extra operand 'b'"},
      {{"--check"}, "error: missing catalogue after '--check'"},
      {{"--check", "a", "-o", "r"}, "error: --check writes no report"},
      {{"--check", "-q", "q.dat"}, "check -o res.cpp -q q.dat"},
      {{"--check", "-q", "q.dat", "a", "b"}, "error: extra operand 'b'"},
      {{"-f", "UTF8", "-twindows-1251", "k"},
       "error: invalid argument 'windows-1251' for '--to-code'; valid "
       "arguments are cp866, utf-8"},
      {{"-fWINDOWS-1251", "--to=UTF-8", "k"}, "run [k] -f cp1251 -t utf-8 -o res.cpp -q poisk.dat"},
      {{"--from=ibm866", "k"}, "run [k] -o res.cpp -q poisk.dat"},
      {{"--from-code=latin1"},
       "error: invalid argument 'latin1' for '--from-code'; valid arguments are cp866, "
       "utf-8, cp1251, koi8-r"},
      {{"--names-code=utf-8", "k"}, "run [k] --names-code utf-8 -o res.cpp -q poisk.dat"},
      {{"-f", "utf-8", "--names=cp866", "k"}, "run [k] -f utf-8 --names-code cp866 -o res.cpp -q poisk.dat"},
      {{"--names-code", "cp866", "-futf8", "k"},
       "run [k] -f utf-8 --names-code cp866 -o res.cpp -q poisk.dat"},
      {{"--n=UTF8", "-f", "cp1251", "k"}, "run [k] -f cp1251 --names-code utf-8 -o res.cpp -q poisk.dat"},
      {{"--names-code=utf-8", "-f", "utf-8", "k"}, "run [k] -f utf-8 -o res.cpp -q poisk.dat"},
      {{"--check", "-q", "q", "--names-code=cp1251"}, "check --names-code cp1251 -o res.cpp -q q"},
      {{"--names-code=koi7"},
       "error: invalid argument 'koi7' for '--names-code'; valid arguments are cp866, utf-8, cp1251, koi8-r"},
      {{"--names-code"}, "error: option '--names-code' requires an argument"},
      {{"--export=csv", "--names-code=utf-8", "k"}, "error: --export and --import read no queries"},
      {{"--import=csv", "--names-code=utf-8", "k"}, "error: --export and --import read no queries"},
      {{"--export=json", "-o", "-", "k"}, "export=json [k] -o - -q poisk.dat"},
      {{"--ex=xml", "k"},
       "error: invalid argument 'xml' for '--export'; valid arguments are csv, json, xlsx"},
      {{"--export=xlsx", "-o", "k.xlsx", "k"}, "export=xlsx [k] -o k.xlsx -q poisk.dat"},
      {{"--export=csv"}, "error: missing catalogue after '--export'"},
      {{"--export=csv", "-q", "q", "k"}, "error: --export and --import read no queries"},
      {{"--import=csv", "-f", "cp1251", "-"}, "import [-] -f cp1251 -o res.cpp -q poisk.dat"},
      {{"-q", "-", "-"}, "error: only one file can be '-', standard input"},
      {{"-iqq.dat", "k"}, "run [k] -i -o res.cpp -q q.dat"},
      {{"--ignore-case", "--ig", "k"}, "run [k] -i -o res.cpp -q poisk.dat"},
      {{"--check", "-i", "-q", "q", "k"}, "check [k] -i -o res.cpp -q q"},
      {{"--ignore-case=yes"}, "error: option '--ignore-case' doesn't allow an argument"},
      {{"--i=csv", "k"}, "error: option '--i' is ambiguous; possibilities: '--import' '--ignore-case'"},
      {{"--im=csv", "k"}, "import [k] -o res.cpp -q poisk.dat"},
      {{"--export=csv", "-i", "k"}, "error: --export and --import read no queries"},
  };
  // EXPECT_EQ lets the loop go on after a failure, so one run reports every row that differs; the
  // joined arguments tell which row it was.
  for (const Parsed& c : cases) {
    std::string joined;
    for (const std::string& a : c.arguments) joined += " " + a;
    EXPECT_EQ(describe(parse_command_line(c.arguments)), c.outcome) << joined;
  }
}

// The translation puts each part in its own place, so each must be the
// argument whole, though it looks like the message's own words.
TEST(CommandLine, KeepsEachQuotedPartWhole) {
  // The value begins after the first '=' and holds quotes, an option's name and a "%s", all of
  // which must come back untouched. The "k" is not reached, as the error ends the reading.
  const std::string arguments[] = {"--export=a' for '--to-code'; valid arguments are %s", "k"};
  auto parsed = parse_command_line(arguments);
  const auto* error = std::get_if<UsageError>(&parsed);
  // Ends the test when there is no error, since the lines below dereference the pointer.
  ASSERT_NE(error, nullptr);
  // The pattern is still in English with its "%s" unfilled: parsing neither translates nor fills
  // it.
  EXPECT_STREQ(error->pattern, "invalid argument '%s' for '%s'; valid arguments are %s");
  // Three parts for three "%s", in the same order; the "%s" inside the first part is text and
  // takes no part of its own.
  EXPECT_EQ(error->parts, (std::vector<std::string>{"a' for '--to-code'; valid arguments are %s", "--export",
                                                    "csv, json, xlsx"}));
}

}  // namespace
}  // namespace catalogue
