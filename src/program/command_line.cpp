/*
 * Turns the program's arguments into a CommandLine, or into a UsageError that says why they make
 * no sense. One pass from left to right sorts them into operands, long options and groups of short
 * ones, and both kinds of option end in take(), which fills in the result. The pass stops at the
 * first error or the first request for help or the version. Rules about combinations wait for
 * checked(), after the pass, so that the order of the arguments does not matter to them.
 */
#include "program/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "charsets/charset.h"
#include "platform/i18n.h"
#include "platform/platform.h"

namespace catalogue {
namespace {

enum class Option {
  help,
  version,
  check,
  report,
  queries,
  from_code,
  names_code,
  to_code,
  export_records,
  import_records,
  ignore_case,
  html
};

struct LongOption {
  std::string_view name;
  Option option;
  bool takes_argument;
};

// A prefix names the option it begins, as getopt_long reads one: the one
// spelled so, else the only one it begins; --i begins both --import and
// --ignore-case, and is refused as ambiguous, naming them.
constexpr LongOption kLongOptions[] = {
    {"help", Option::help, false},
    {"version", Option::version, false},
    {"check", Option::check, false},
    {"report", Option::report, true},
    {"queries", Option::queries, true},
    {"from-code", Option::from_code, true},
    {"names-code", Option::names_code, true},
    {"to-code", Option::to_code, true},
    {"export", Option::export_records, true},
    {"import", Option::import_records, true},
    {"ignore-case", Option::ignore_case, false},
    {"html", Option::html, true},
};

// The option that a name spells, else the one it begins, with how many it
// begins.
struct LongLookup {
  // Null exactly when begun is 0. When begun is above 1 it is merely the last match in the table,
  // so begun must be looked at first.
  const LongOption* option = nullptr;
  int begun = 0;
};

// An empty name would begin every option in the table, so the caller keeps it away. "he" begins
// help alone and gives 1; "h" begins help and html and gives 2.
LongLookup long_option_named(std::string_view name) {
  LongLookup found;
  for (const LongOption& known : kLongOptions) {
    // A full spelling wins at once with a count of 1, so an option whose name began another's
    // could still be named.
    if (known.name == name) return {&known, 1};
    if (known.name.starts_with(name)) found = {&known, found.begun + 1};
  }
  return found;
}

// The options that an ambiguous name begins, as getopt_long lists them.
std::string begun_by(std::string_view name) {
  std::string listed;
  for (const LongOption& known : kLongOptions) {
    // Only the first name goes in without a space before it: "i" gives '--import' '--ignore-case',
    // in the order of the table.
    if (known.name.starts_with(name))
      listed += (listed.empty() ? "'--" : " '--") + std::string(known.name) + "'";
  }
  return listed;
}

// The short options that take an argument, and what they stand for.
std::optional<Option> short_with_argument(char letter) {
  switch (letter) {
    case 'o':
      return Option::report;
    case 'q':
      return Option::queries;
    case 'f':
      return Option::from_code;
    case 't':
      return Option::to_code;
    // Also reached by h and i, which take no argument and which take_short_group() handles before
    // it asks here.
    default:
      return {};
  }
}

// Serves one parse() call: result_, queries_in_ and error_ gather state and are not reset. The
// arguments are only viewed, so they must outlive the parser.
class Parser {
 public:
  explicit Parser(std::span<const std::string> arguments) : arguments_(arguments) {}

  std::variant<CommandLine, UsageError> parse() {
    bool options_ended = false;
    // next_ is moved past an argument before that argument is read, so an option that needs a
    // value finds it at next_ and moves on again.
    for (next_ = 0; next_ < arguments_.size() && !done();) {
      const std::string& argument = arguments_[next_++];
      // The length test sends "" and "-" to the operands and guarantees that argument[1] exists in
      // the branches below.
      if (options_ended || argument.size() < 2 || argument[0] != '-') {
        if (!options_ended && platform::asks_for_help(argument)) {
          take(Option::help, {});
        } else {
          result_.catalogues.push_back(argument);
        }
      } else if (argument == "--") {
        // Only the first "--" is dropped; a second one is an operand, as options_ended is tested
        // first.
        options_ended = true;
      } else if (argument[1] == '-') {
        take_long(std::string_view(argument).substr(2));
      } else {
        take_short_group(std::string_view(argument).substr(1));
      }
    }
    if (error_) return *error_;
    // Returned before checked(), so "a b -h" gives the help although two operands would be refused
    // in a run.
    if (result_.mode == Mode::help || result_.mode == Mode::version) return result_;
    // -f reads the query file too, unless it has a set of its own,
    // whichever of the two comes first.
    result_.files.queries_in = queries_in_.value_or(result_.files.read_in);
    return checked();
  }

 private:
  // The other modes do not end the pass, so of --check, --export and --import the last one given
  // decides the mode.
  bool done() const { return error_ || result_.mode == Mode::help || result_.mode == Mode::version; }

  void take_long(std::string_view text) {
    std::string_view name = text.substr(0, text.find('='));
    // "--=x" has an empty name, and is reported as unrecognized instead of matching everything.
    LongLookup found = name.empty() ? LongLookup{} : long_option_named(name);
    if (found.begun == 0) return fail(N_("unrecognized option '%s'"), {"--" + std::string(text)});
    if (found.begun > 1)
      return fail(N_("option '%s' is ambiguous; possibilities: %s"),
                  {"--" + std::string(name), begun_by(name)});
    const LongOption& known = *found.option;
    std::string spelled = "--" + std::string(known.name);
    // Equal sizes mean that there was no '='. "--report=" has a name of 6 in a text of 7, so it
    // counts as given an empty argument.
    if (name.size() == text.size()) {
      if (!known.takes_argument) return take(known.option, {});
      if (next_ == arguments_.size()) return fail(N_("option '%s' requires an argument"), {spelled});
      // The next argument is taken whatever it looks like: "--report -h" names a report "-h".
      return take(known.option, arguments_[next_++]);
    }
    if (!known.takes_argument) return fail(N_("option '%s' doesn't allow an argument"), {spelled});
    // Skips the first '=' only: "--report=a=b" gives "a=b".
    take(known.option, std::string(text.substr(name.size() + 1)));
  }

  // Reads letters until one takes an argument, which is the rest of the group or else the next
  // argument: "-iqq.dat" is -i, then -q with "q.dat". An '=' is not dropped here, so "-o=r" gives
  // "=r".
  void take_short_group(std::string_view group) {
    for (std::size_t i = 0; i < group.size() && !done(); ++i) {
      char letter = group[i];
      if (letter == 'h') {
        take(Option::help, {});
      } else if (letter == 'i') {
        take(Option::ignore_case, {});
      } else if (std::optional<Option> with_argument = short_with_argument(letter)) {
        Option option = *with_argument;
        if (i + 1 < group.size()) return take(option, std::string(group.substr(i + 1)));
        if (next_ == arguments_.size())
          return fail(N_("option requires an argument -- '%s'"), {std::string(1, letter)});
        return take(option, arguments_[next_++]);
      } else {
        return fail(N_("invalid option -- '%s'"), {std::string(1, letter)});
      }
    }
  }

  // Acts on one option, its argument already found; where an option is repeated, the later value
  // replaces the earlier.
  void take(Option option, std::string argument) {
    switch (option) {
      case Option::help:
        result_.mode = Mode::help;
        break;
      case Option::version:
        result_.mode = Mode::version;
        break;
      case Option::check:
        result_.mode = Mode::check;
        break;
      case Option::report:
        result_.files.report = std::move(argument);
        result_.files.report_named = true;
        break;
      case Option::queries:
        result_.files.queries = std::move(argument);
        result_.queries_named = true;
        break;
      case Option::from_code:
        result_.read_in_named = true;
        return take_charset(argument, "--from-code", "cp866, utf-8, cp1251, koi8-r", result_.files.read_in);
      case Option::names_code:
        // emplace() makes queries_in_ present before the name is checked. A bad name leaves it so,
        // but the error then keeps parse() from using it.
        return take_charset(argument, "--names-code", "cp866, utf-8, cp1251, koi8-r", queries_in_.emplace());
      case Option::to_code:
        // Any name or alias of the two sets that a report is written in.
        if (std::optional<charsets::Charset> named = charsets::charset_named(argument);
            named == charsets::Charset::cp866 || named == charsets::Charset::utf8) {
          // An empty optional equals neither set, so named holds a value here.
          result_.files.written_in = *named;
          break;
        }
        return invalid(argument, "--to-code", "cp866, utf-8");
      case Option::export_records:
        if (argument == "csv") {
          result_.format = exchange::ExportFormat::csv;
        } else if (argument == "json") {
          result_.format = exchange::ExportFormat::json;
        } else if (argument == "xlsx") {
          result_.format = exchange::ExportFormat::xlsx;
        } else {
          return invalid(argument, "--export", "csv, json, xlsx");
        }
        // Set only once the format is accepted.
        result_.mode = Mode::export_records;
        break;
      case Option::import_records:
        if (argument == "csv") {
          result_.import_format = exchange::ImportFormat::csv;
        } else if (argument == "xlsx") {
          result_.import_format = exchange::ImportFormat::xlsx;
        } else {
          return invalid(argument, "--import", "csv, xlsx");
        }
        result_.mode = Mode::import_records;
        break;
      case Option::ignore_case:
        result_.files.ignore_case = true;
        break;
      case Option::html:
        result_.files.page = std::move(argument);
        break;
    }
  }

  void take_charset(const std::string& argument, std::string_view option, std::string_view valid,
                    charsets::Charset& into) {
    std::optional<charsets::Charset> named = charsets::charset_named(argument);
    if (!named) return invalid(argument, option, valid);
    into = *named;
  }

  // The parts must stand in the order of the pattern's "%s": argument, option, valid values.
  void invalid(const std::string& argument, std::string_view option, std::string_view valid) {
    fail(N_("invalid argument '%s' for '%s'; valid arguments are %s"),
         {argument, std::string(option), std::string(valid)});
  }

  // Records the error and lets done() end the loops. The pattern is kept as a pointer, so it must
  // outlive the error, as a literal does.
  void fail(const char* pattern, std::vector<std::string> parts) {
    error_ = UsageError{pattern, std::move(parts)};
  }

  std::variant<CommandLine, UsageError> checked() {
    const std::vector<std::string>& operands = result_.catalogues;
    switch (result_.mode) {
      case Mode::check:
        if (result_.files.report_named || result_.files.page)
          return UsageError{N_("--check writes no report"), {}};
        if (result_.queries_named && operands.size() > 1)
          return UsageError{N_("extra operand '%s'"), {operands[1]}};
        if (operands.empty() && !result_.queries_named)
          return UsageError{N_("missing catalogue after '--check'"), {}};
        break;
      case Mode::export_records:
      case Mode::import_records:
        // Tests queries_in_ and not files.queries_in, which parse() fills from -f even when
        // --names-code is absent.
        if (result_.queries_named || result_.files.ignore_case || queries_in_)
          return UsageError{N_("--export and --import read no queries"), {}};
        if (result_.files.page) return UsageError{N_("--export and --import write no page"), {}};
        if (operands.empty()) {
          return UsageError{result_.mode == Mode::export_records ? N_("missing catalogue after '--export'")
                                                                 : N_("missing file after '--import'"),
                            {}};
        }
        break;
      default:
        break;
    }
    // A check without -q may have many catalogues; its limit with -q is applied above.
    if (result_.mode != Mode::check && operands.size() > 1)
      return UsageError{N_("extra operand '%s'"), {operands[1]}};
    // Counts each "-" that would be read: "-q - -" gives 1 + 1 and is refused. A report named "-"
    // is output and is not counted.
    int standard_inputs = int(std::count(operands.begin(), operands.end(), kStandardStream)) +
                          (result_.queries_named && result_.files.queries == kStandardStream ? 1 : 0);
    if (standard_inputs > 1) return UsageError{N_("only one file can be '-', standard input"), {}};
    return result_;
  }

  std::span<const std::string> arguments_;
  std::size_t next_ = 0;
  CommandLine result_;
  std::optional<charsets::Charset> queries_in_;  // --names-code given
  std::optional<UsageError> error_;
};

}  // namespace

std::variant<CommandLine, UsageError> parse_command_line(std::span<const std::string> arguments) {
  return Parser(arguments).parse();
}

}  // namespace catalogue
