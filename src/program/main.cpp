// The program: the command line, the process set-up, the console, the run
// or the check, each ending with a status of the one table. The one place
// the process ends.
#include <new>
#include <string>
#include <variant>
#include <vector>

#include "check/check.h"
#include "console/console.h"
#include "console/same_file.h"
#include "platform/i18n.h"
#include "platform/platform.h"
#include "program/command_line.h"
#include "program/exit_status.h"
#include "program/options.h"
#include "program/transfers.h"
#include "run/guards.h"
#include "run/run.h"

namespace catalogue {
namespace {

[[nodiscard]] ExitStatus run(const CommandLine& line, bool utf8) {
  // A page on standard output has it to itself, as an export has: the
  // console's text goes to standard error.
  bool page_out = line.files.page == kStandardStream;
  console::StandardConsole console(utf8, line.files.written_in == charsets::Charset::utf8,
                                   page_out ? platform::standard_error() : platform::standard_output());
  RunFiles files = line.files;
  if (line.catalogues.empty()) {
    console::clear_screen();
  } else {
    files.catalogue = line.catalogues.front();
  }
  ExitStatus status = run_program(console.view(), files) == kDone ? kDone : kFailed;
  if (!console.end_last_line()) status = kFailed;
  platform::keep_window_until_a_key();
  return status;
}

// The findings would be written into a file as it is read
// (`museums --check k.txt >> k.txt`): refused, as the run refuses it.
[[nodiscard]] bool reads_the_console_output(const CommandLine& line) {
  std::vector<std::string> read = line.catalogues;
  if (line.queries_named) read.push_back(line.files.queries);
  for (const std::string& name : read) {
    if (!console::same_file(read_file(name), written_file(kStandardStream))) continue;
    console::complain(name, _("is the console output"));
    return true;
  }
  return false;
}

[[nodiscard]] ExitStatus check(const CommandLine& line, bool utf8) {
  if (reads_the_console_output(line)) return kFailed;
  const std::string* catalogue = line.catalogues.empty() ? nullptr : &line.catalogues.front();
  CheckResult result = line.queries_named
                           ? check_queries(line.files.queries, catalogue, utf8, line.files.read_in,
                                           line.files.queries_in, line.files.ignore_case)
                           : check_catalogues(line.catalogues, utf8, line.files.read_in);
  switch (result) {
    case CheckResult::clean:
      return kDone;
    case CheckResult::found:
      return kFailed;
    case CheckResult::not_written:
      break;
  }
  return written_or_failed(false);
}

[[nodiscard]] ExitStatus answer(std::span<const std::string> arguments) {
  auto parsed = parse_command_line(arguments);
  if (auto* error = std::get_if<UsageError>(&parsed)) {
    answer_usage_error(*error);
    return kUsageError;
  }
  const CommandLine& line = std::get<CommandLine>(parsed);
  if (line.mode == Mode::help || line.mode == Mode::version)
    return written_or_failed(answer_option(line.mode));
  bool utf8 = platform::adopt_user_locale();
  platform::ConsoleCodePage code_page;
  switch (line.mode) {
    case Mode::check:
      return check(line, utf8);
    case Mode::export_records:
      return export_catalogue(line);
    case Mode::import_records:
      return import_catalogue(line, utf8);
    default:
      return run(line, utf8);
  }
}

}  // namespace
}  // namespace catalogue

int main(int argc, char** argv) {
  // Before anything is written: a closed pipe must give a status, not a signal.
  platform::make_write_faults_errors();
  platform::fill_closed_standard_handles();
  try {
    // After the standard streams are filled: the message catalogue, opened
    // when first needed, must take none of their numbers.
    platform::adopt_user_language();
    return catalogue::answer(platform::arguments(argc, argv));
  } catch (const std::bad_alloc&) {  // the command line's and the check's texts are the library's strings
    console::complain(_("memory exhausted"));
    return catalogue::kFailed;
  }
}
