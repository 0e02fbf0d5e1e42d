#include "program/command_line.h"

#include <optional>
#include <string_view>

#include "platform/platform.h"

namespace catalogue {
namespace {

enum class Option { help, version, check, report, queries };

struct LongOption {
  std::string_view name;
  Option option;
  bool takes_argument;
};

// No two begin alike, so that any nonempty prefix names one.
constexpr LongOption kLongOptions[] = {
    {"help", Option::help, false},    {"version", Option::version, false}, {"check", Option::check, false},
    {"report", Option::report, true}, {"queries", Option::queries, true},
};

std::string quoted(std::string_view text) {
  std::string result(1, '\'');
  result.append(text).push_back('\'');
  return result;
}

class Parser {
 public:
  explicit Parser(std::span<const std::string> arguments) : arguments_(arguments) {}

  std::variant<CommandLine, UsageError> parse() {
    bool options_ended = false;
    for (next_ = 0; next_ < arguments_.size() && !done();) {
      const std::string& argument = arguments_[next_++];
      if (options_ended || argument.size() < 2 || argument[0] != '-') {
        if (!options_ended && platform::asks_for_help(argument)) {
          take(Option::help, {});
        } else {
          result_.catalogues.push_back(argument);
        }
      } else if (argument == "--") {
        options_ended = true;
      } else if (argument[1] == '-') {
        take_long(std::string_view(argument).substr(2));
      } else {
        take_short_group(std::string_view(argument).substr(1));
      }
    }
    if (error_) return UsageError{*error_};
    if (result_.mode != Mode::run && result_.mode != Mode::check) return result_;
    return checked();
  }

 private:
  bool done() const { return error_ || result_.mode == Mode::help || result_.mode == Mode::version; }

  void take_long(std::string_view text) {
    std::string_view name = text.substr(0, text.find('='));
    for (const LongOption& known : kLongOptions) {
      if (name.empty() || !known.name.starts_with(name)) continue;
      std::string spelled = "--" + std::string(known.name);
      if (name.size() == text.size()) {
        if (!known.takes_argument) return take(known.option, {});
        if (next_ == arguments_.size()) return fail("option " + quoted(spelled) + " requires an argument");
        return take(known.option, arguments_[next_++]);
      }
      if (!known.takes_argument) return fail("option " + quoted(spelled) + " doesn't allow an argument");
      return take(known.option, std::string(text.substr(name.size() + 1)));
    }
    fail("unrecognized option " + quoted("--" + std::string(text)));
  }

  void take_short_group(std::string_view group) {
    for (std::size_t i = 0; i < group.size() && !done(); ++i) {
      char letter = group[i];
      if (letter == 'h') {
        take(Option::help, {});
      } else if (letter == 'o' || letter == 'q') {
        Option option = letter == 'o' ? Option::report : Option::queries;
        if (i + 1 < group.size()) return take(option, std::string(group.substr(i + 1)));
        if (next_ == arguments_.size()) return fail("option requires an argument -- " + quoted({&letter, 1}));
        return take(option, arguments_[next_++]);
      } else {
        return fail("invalid option -- " + quoted({&letter, 1}));
      }
    }
  }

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
        files_chosen_ = true;
        break;
      case Option::queries:
        result_.files.queries = std::move(argument);
        files_chosen_ = true;
        break;
    }
  }

  void fail(std::string message) { error_ = std::move(message); }

  std::variant<CommandLine, UsageError> checked() {
    if (result_.mode == Mode::check) {
      if (files_chosen_) return UsageError{"--check writes no report and reads no queries"};
      if (result_.catalogues.empty()) return UsageError{"missing catalogue after '--check'"};
    } else if (result_.catalogues.size() > 1) {
      return UsageError{"extra operand " + quoted(result_.catalogues[1])};
    }
    return result_;
  }

  std::span<const std::string> arguments_;
  std::size_t next_ = 0;
  CommandLine result_;
  bool files_chosen_ = false;
  std::optional<std::string> error_;
};

}  // namespace

std::variant<CommandLine, UsageError> parse_command_line(std::span<const std::string> arguments) {
  return Parser(arguments).parse();
}

}  // namespace catalogue
