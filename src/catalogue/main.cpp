// The program: the command line, the process set-up, the console, the run
// or the check. The one place the process ends.
#include <cstdlib>
#include <variant>

#include "catalogue/check.h"
#include "catalogue/command_line.h"
#include "catalogue/options.h"
#include "catalogue/run.h"
#include "console/console.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  // Before anything is written: a closed pipe must give a status, not a signal.
  platform::make_write_faults_errors();
  auto parsed = catalogue::parse_command_line(platform::arguments(argc, argv));
  if (auto* error = std::get_if<catalogue::UsageError>(&parsed)) return catalogue::answer_usage_error(*error);
  const catalogue::CommandLine& line = std::get<catalogue::CommandLine>(parsed);
  if (line.mode == catalogue::Mode::help || line.mode == catalogue::Mode::version) {
    return catalogue::answer_option(line.mode);
  }
  bool utf8 = platform::adopt_user_locale();
  platform::ConsoleCodePage code_page;
  if (line.mode == catalogue::Mode::check) return catalogue::check_catalogues(line.catalogues, utf8);
  console::StandardConsole console(utf8);
  catalogue::RunFiles files{.catalogue = {}, .report = line.report, .queries = line.queries};
  if (line.catalogues.empty()) {
    console::clear_screen();
  } else {
    files.catalogue = line.catalogues.front();
  }
  int status = catalogue::run_program(console.view(), files);
  if (!console.end_last_line()) status = EXIT_FAILURE;
  platform::keep_window_until_a_key();
  return status;
}
