/*
 * Both a failure and a complete run end in exit_after_cleanup, which closes the streams, settles
 * the status from their states and first_failure, then calls the hook, if one is set, before
 * std::exit.
 */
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

void note_failure(const char* message) {
  if (first_failure == nullptr) first_failure = message;
}

void failure_exit(const char* message) {
  write_text(console_out, message);
  exit_after_cleanup(EXIT_FAILURE);
}

void exit_after_cleanup(int status) {
  flush_output(console_out);
  close_output(fout);
  if (fin.file != platform::kNoFile) close_input(fin);
  // Tested after the close, so that a fault met while closing counts too; a message noted earlier
  // stays.
  if ((fout.state & kBad) != 0) note_failure("fail");
  if (status == EXIT_SUCCESS && first_failure != nullptr) {
    write_text(console_out, first_failure);
    flush_output(console_out);
    status = EXIT_FAILURE;
  }
  if ((console_out.state & kBad) != 0) status = EXIT_FAILURE;
  discard_unread_console_input();
  end_process(status);
}

}  // namespace catalogue
