#include "catalogue/exit.h"

#include <cstdlib>

#include "catalogue/state.h"
#include "textio/console.h"
#include "textio/output_stream.h"

namespace catalogue {

using namespace textio;

namespace {

ExitHook exit_hook = nullptr;

[[noreturn]] void end_process(int status) {
  if (exit_hook != nullptr) exit_hook(status);
  std::exit(status);
}

}  // namespace

void set_exit_hook(ExitHook hook) { exit_hook = hook; }

void failure_exit(const char* message) {
  write_text(console_out, message);
  exit_after_cleanup(EXIT_FAILURE);
}

void exit_after_cleanup(int status) {
  flush_output(console_out);
  close_output(fout);
  if (fin.file != platform::kNoFile) close_input(fin);
  if (status == EXIT_SUCCESS && (fout.state & kBad) != 0) {
    write_text(console_out, "fail");
    flush_output(console_out);
    status = EXIT_FAILURE;
  }
  if ((console_out.state & kBad) != 0) status = EXIT_FAILURE;
  end_process(status);
}

}  // namespace catalogue
