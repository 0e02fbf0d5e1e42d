#include "catalogue/run.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "catalogue/reader.h"
#include "catalogue/report.h"
#include "catalogue/search.h"
#include "console/file_names.h"
#include "console/same_file.h"

namespace catalogue {
namespace {

using textio::StreamState;

constexpr std::int16_t kTypedNameCapacity = 15;  // at most 14 characters of name (old `filen`)

// Before anything is emptied: the report must not be the console output,
// the catalogue or the query file, which opening it would empty; and a
// catalogue that is the console output would be read back as data.
Outcome check_names(const Run& run, const char* catalogue_name) {
  const char* report = run.files.report.c_str();
  if (console::is_open_file(report, run.console.out_file) || console::same_file(catalogue_name, report) ||
      console::same_file(run.files.queries.c_str(), report)) {
    return Message::report_unusable;
  }
  if (console::is_open_file(catalogue_name, run.console.out_file)) return Message::catalogue_unreadable;
  return {};
}

Outcome open_report(Run& run) {
  open_output(run.report, run.files.report.c_str());
  if (is_failure(run.report.state())) return Message::report_unusable;
  return {};
}

// The dialogue of a run without a named catalogue: the prompt, the typed
// name, cut to 14 characters, and its echo; gives the name as the system
// takes it.
void ask_for_name(Run& run, char* name, std::size_t room) {
  textio::OutputStream& out = run.console.out;
  write_text(out, kPrompt);
  char typed[kTypedNameCapacity];
  read_line(run.console.in, typed, kTypedNameCapacity);
  // The rest of an overlong name must not reach the shell as a command;
  // what is typed later, during the run, does, as with any program.
  console::discard_unread_input(run.console);
  write_text(out, typed);
  console::name_for_system(typed, run.console.typed_in_utf8, name, room);
}

}  // namespace

void note_failure(Run& run, Message message) {
  if (!run.first_failure) run.first_failure = message;
}

Outcome run_stages(Run& run) {
  textio::OutputStream& out = run.console.out;
  char typed_name[console::system_name_room(kTypedNameCapacity - 1)];
  const char* name = typed_name;
  if (run.files.catalogue) {
    name = run.files.catalogue->c_str();
  } else {
    ask_for_name(run, typed_name, sizeof typed_name);
  }
  if (Outcome failed = check_names(run, name)) return failed;
  if (Outcome failed = open_report(run)) return failed;
  std::int16_t count = 0;
  if (Outcome failed = count_lines(run, name, count)) return failed;
  write_int(out, count);
  write_char(out, '\n');  // a plain line break: unlike a line end, it flushes nothing
  run.record_count = std::size_t(count);
  run.records = allocate<Museum>(run.record_count);
  if (!run.records) return Message::out_of_memory;
  if (Outcome failed = read_records(run, name)) return failed;
  write_heading(run.report);
  run.index = index_names(run.table());
  write_table(run.report, run.table(), run.prices, run.index_if_built());
  return answer_queries(run);
}

int finish(Run& run, Outcome outcome) {
  textio::OutputStream& out = run.console.out;
  if (outcome) write_text(out, text_of(*outcome));
  flush_output(out);
  close_output(run.report);
  if (run.input.file() != platform::kNoFile) close_input(run.input);
  if (has_any(run.report.state(), StreamState::bad)) note_failure(run, Message::report_unusable);
  int status = outcome ? EXIT_FAILURE : EXIT_SUCCESS;
  if (status == EXIT_SUCCESS && run.first_failure) {
    write_text(out, text_of(*run.first_failure));
    flush_output(out);
    status = EXIT_FAILURE;
  }
  if (has_any(out.state(), StreamState::bad)) status = EXIT_FAILURE;
  return status;
}

int run_program(const console::Console& console, const RunFiles& files) {
  Run run(console, files);
  Outcome outcome;
  try {
    outcome = run_stages(run);
  } catch (const std::bad_alloc&) {  // the system's own conversions (Windows names) allocate
    outcome = Message::out_of_memory;
  }
  return finish(run, outcome);
}

}  // namespace catalogue
