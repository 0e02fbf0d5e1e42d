// The program: the options, the process set-up, the console, the run.
// The one place the process ends.
#include <cstdlib>

#include "catalogue/options.h"
#include "catalogue/run.h"
#include "console/console.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  if (catalogue::answer_option(argc, argv)) return EXIT_SUCCESS;
  platform::make_write_faults_errors();
  platform::ConsoleCodePage code_page;
  platform::adopt_user_locale();
  console::StandardConsole console(platform::locale_is_utf8());
  console::clear_screen();
  return catalogue::run_program(console.view());
}
