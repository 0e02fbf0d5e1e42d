#include "run/run.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "charsets/charset.h"
#include "charsets/guess.h"
#include "console/file_names.h"
#include "console/terminal_streams.h"
#include "platform/i18n.h"
#include "records/allocation.h"
#include "records/catalogue_file.h"
#include "records/html_page.h"
#include "records/reader.h"
#include "records/report.h"
#include "records/row_store.h"
#include "records/search.h"
#include "run/guards.h"
#include "run/messages.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

using textio::StreamState;

constexpr std::int16_t kTypedNameCapacity = 15;  // at most 14 characters of name (old `filen`)

// A file of a named run read as code page 866, watched as it is read for
// the signs of another set, a block at a time. The typed run reads its
// files unwatched, as the old program did.
template <class Input>
class Watched final : public Input {
 public:
  std::optional<charsets::Charset> looks_like() const { return guess_.looks_like(); }

 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override {
    std::ptrdiff_t got = Input::take(into, room);
    if (got > 0) guess_.take_block(into, std::size_t(got));
    return got;
  }

  charsets::FileGuess guess_;
};

// What a run with a page keeps for it: each record as read, and each
// answer as the search gives it, a row told by where the rows hold it.
class PageData final : public RecordObserver, public AnswerObserver {
 public:
  void keep(const Museum& record) { records.push_back(record); }

  // The rows' starts, in table order, from the rows just filled.
  void index_rows(const RowStore& rows) {
    for (RowStore::Entry entry : rows) row_starts_.push_back(entry.row.data());
  }

  void query(std::string_view text) override { answers.push_back({std::string(text), {}}); }
  void row(std::string_view row) override {
    auto after = std::upper_bound(row_starts_.begin(), row_starts_.end(), row.data(), std::less<>());
    answers.back().records.push_back(std::size_t(after - row_starts_.begin()) - 1);
  }

  std::vector<Museum> records;
  std::vector<PageAnswer> answers;
  std::string caption;    // the catalogue's name as given
  bool tabled = false;    // the report has its table: the page has one too
  bool searched = false;  // the report has its search

 private:
  std::vector<const char*> row_starts_;
};

/// What the stages share for one run; the old program kept it at module
/// level (`a`, `min`, `max`, `fin`, `fout`). Each file has its stream,
/// closed with the run if a stage has not closed it.
struct Run {
  Run(const console::Console& console, const RunFiles& files) : console(console), files(files) {}

  const console::Console& console;
  const RunFiles& files;
  Allocated<Museum> records;  // one per counted line; the rows' memory where theirs cannot be had
  std::size_t record_count = 0;
  std::span<Museum> table() const { return {records.get(), record_count}; }
  PriceBounds prices;
  // The rows, rendered once, and the names to search, from the count on.
  std::optional<RowStore> rows;
  // Read twice: by name, or standard input held for both passes.
  std::string held_catalogue;
  std::optional<CatalogueSource> source;
  std::optional<CatalogueFile> catalogue_file;
  std::variant<CatalogueInput, Watched<CatalogueInput>> catalogue_stream;
  CatalogueInput& catalogue() {
    return std::visit([](auto& stream) -> CatalogueInput& { return stream; }, catalogue_stream);
  }
  std::variant<textio::FileInput, Watched<textio::FileInput>> queries_stream;
  textio::FileInput& queries() {
    return std::visit([](auto& stream) -> textio::FileInput& { return stream; }, queries_stream);
  }
  std::unique_ptr<charsets::CharsetDecoder> queries_decoder;
  std::variant<textio::FileOutput, console::Utf8Output> report_stream;
  textio::FileOutput& report() {
    return std::visit([](auto& stream) -> textio::FileOutput& { return stream; }, report_stream);
  }
  // A fault that did not end the run (a file that could not be read to its
  // end): the first one is what a run that would succeed ends with instead.
  Outcome first_failure;
  // Each failure's file and reason, for a person who runs the program from
  // a script: "museums: FILE: reason" on standard error, one line each.
  // Kept without allocating, since memory may be what ran out: a reason is
  // the system's, or the program's own translated where it is chosen (_
  // gives the catalogue's text and allocates nothing of ours).
  struct Explanation {
    const char* file;  // a name the run holds to its end
    char reason[256];
  };
  std::array<Explanation, 4> explanations;
  std::size_t explained = 0;
  std::optional<PageData> page;  // with --html
};

// Only a run of a named catalogue explains: the typed run keeps the old
// program's one console message.
void explain(Run& run, const char* file, const char* reason) {
  if (!run.files.catalogue || run.explained == run.explanations.size()) return;
  Run::Explanation& e = run.explanations[run.explained++];
  e.file = file;
  std::snprintf(e.reason, sizeof e.reason, "%s", reason);
}

Outcome fail(Run& run, Message message, const char* file, const char* reason) {
  explain(run, file, reason);
  return message;
}

void note_failure(Run& run, Message message, const char* file, const char* reason) {
  explain(run, file, reason);
  if (!run.first_failure) run.first_failure = message;
}

// A file of a named run, read as code page 866, whose bytes look like
// another set: said once on standard error, with the option that reads
// the file in that set, and the run goes on as the old program's would.
// A warning that cannot be made for want of memory is left out, so that
// it never changes the run's outcome.
void warn_of_set(const char* file, std::optional<charsets::Charset> set, const char* option) {
  if (!set) return;
  try {
    const std::string advice = std::string(option) + "=" + std::string(charsets::name_of(*set));
    // TRANSLATORS: the first %s is a set's name, such as UTF-8 or
    // Windows-1251; the second an option, such as --from-code=utf-8.
    console::complain(file,
                      platform::filled(_("looks like %s; run with %s"), {charsets::title_of(*set), advice}));
  } catch (const std::bad_alloc&) {
    return;  // the run's own messages need what memory there is
  }
}

// Why a file that a read needs did not open: the system's reason, or the
// program's for a file of another kind.
const char* open_failure(const char* name) {
  const char* reason = platform::last_error_text();
  return platform::identity_of(name) ? _("not an ordinary file") : reason;
}

// The dialogue of a run without a named catalogue: the prompt, the typed
// name, cut to 14 characters, and its echo; gives the name as the system
// takes it.
void ask_for_name(Run& run, char* name, std::size_t room) {
  textio::OutputStream& out = run.console.out;
  out.write_text(kPrompt);
  char typed[kTypedNameCapacity];
  std::size_t length = run.console.in.read_line(typed, kTypedNameCapacity);
  // The rest of an overlong name must not reach the shell as a command;
  // what is typed later, during the run, does, as with any program.
  console::discard_unread_input(run.console);
  out.write_in_line(typed, std::min(length, sizeof typed - 1));  // bounded for the copy's sake
  console::name_for_system(typed, run.console.typed_in_utf8, name, room);
}

// The catalogue of this run, by name or as standard input held before
// anything is emptied: standard input that cannot be read (closed, as
// `<&-` leaves it) is a catalogue that did not open, never an empty one.
Outcome find_catalogue(Run& run, const char* name) {
  run.source.emplace(CatalogueSource{name, nullptr, run.files.read_in});
  if (run.files.catalogue && run.files.read_in == charsets::Charset::cp866)
    run.catalogue_stream.emplace<Watched<CatalogueInput>>();
  if (std::string_view(name) == kStandardStream && run.files.catalogue) {
    if (!hold_standard_input(run.held_catalogue))
      return fail(run, Message::catalogue_unreadable, name, platform::last_error_text());
    run.source->held = &run.held_catalogue;
  }
  run.catalogue_file.emplace(*run.source);
  return {};
}

// A pass opened, the first of which only counts; it must not be the
// report, which a name that pointed at no file before the report existed
// may point at.
Outcome open_catalogue(Run& run, const char* name, bool count_only) {
  if (run.catalogue_file->open(run.catalogue(), count_only) == CatalogueFault::not_opened)
    return fail(run, Message::catalogue_unreadable, name, open_failure(name));
  if (!run.catalogue_file->held() && !catalogue_usable(run.catalogue().file(), run.report().file())) {
    return fail(run, Message::catalogue_unreadable, name, _("is the report"));
  }
  return {};
}

// A pass goes on with what it read; the run is no success all the same.
void close_catalogue(Run& run, const char* name) {
  if (run.catalogue_file->close(run.catalogue()) == CatalogueFault::unread)
    note_failure(run, Message::catalogue_unreadable, name, _("cannot be read to its end"));
}

// The typed run keeps the old program's order, which stored scripts may
// rely on: the report is emptied before the catalogue is opened. A report
// or a catalogue named on the command line is emptied only once the
// catalogue has opened, so that a mistyped name loses nothing; the
// messages and their order are the same.
Outcome open_report_and_catalogue(Run& run, const char* name) {
  bool old_order = !run.files.catalogue && !run.files.report_named;
  if (run.files.written_in == charsets::Charset::utf8) run.report_stream.emplace<console::Utf8Output>(false);
  textio::FileOutput& report = run.report();
  const char* report_name = run.files.report.c_str();
  if (run.files.report == kStandardStream) {  // stays open for the console's last line
    report.attach(platform::standard_output(), false);
  } else if (old_order) {
    report.open(report_name);
  } else {
    report.open_kept(report_name);
  }
  if (is_failure(report.state()))
    return fail(run, Message::report_unusable, report_name, platform::last_error_text());
  if (Outcome failed = find_catalogue(run, name)) return failed;
  if (Outcome failed = open_catalogue(run, name, true)) return failed;
  if (!old_order) {
    report.empty_file();
    if (is_failure(report.state()))
      return fail(run, Message::report_unusable, report_name, platform::last_error_text());
  }
  return {};
}

// Each record's row and name into the rows as it is read, with the
// lengths that the reader gives, which the row then need not search for.
class RowSink final {
 public:
  explicit RowSink(RowStore& rows) : rows_(rows) {}
  void begin_field(Field) {}
  void end_field(const Museum&, Field field, std::size_t length) { lengths_[std::size_t(field)] = length; }
  void keep(const Museum& record) { rows_.add(record, lengths_); }

 private:
  RowStore& rows_;
  FieldLengths lengths_{};
};

// The first pass, on the catalogue just opened; the count is shown as a
// plain line break, which unlike a line end flushes nothing.
Outcome count_catalogue(Run& run, const char* name) {
  std::int16_t count = 0;
  if (run.catalogue_file->count(run.catalogue(), count) == CatalogueFault::too_many_lines)
    return fail(run, Message::too_many_lines, name, _("more than 32767 lines, as the count reads them"));
  close_catalogue(run, name);
  // The first pass has seen every byte; the second reads them unwatched.
  if (auto* watched = std::get_if<Watched<CatalogueInput>>(&run.catalogue_stream)) {
    warn_of_set(name, watched->looks_like(), charsets::kCatalogueSetOption);
    run.catalogue_stream.emplace<CatalogueInput>();
  }
  run.console.out.write_int(count);
  run.console.out.write_char('\n');
  run.record_count = std::size_t(count);
  // The table is asked for as the old program asked for it, so that a run
  // fails for want of memory where it did; while the rows have a block of
  // their own, none of its pages is touched, and the system gives it no
  // memory. Where they have not, they are kept in it, and only the search,
  // which has then no room for its index, says that memory ran out.
  run.records = allocate<Museum>(run.record_count);
  if (!run.records) return fail(run, Message::out_of_memory, name, _("memory exhausted"));
  run.rows = RowStore::for_table(run.table(), search_room(run.record_count));
  return {};
}

// Every record echoed, its price folded, its row kept, and each told to
// the others given. A function of each set of sinks, so that the classic
// run's loop is compiled as if the page's were not there (inline beside
// it, it cost that loop about 14 instructions a record).
template <class... Others>
[[gnu::noinline]] void read_records_into(Run& run, Others&... others) {
  Echo echo(run.console.out);
  PriceFold prices(run.prices);
  RowSink rows(*run.rows);
  Tee sink(echo, prices, rows, others...);
  run.catalogue_file->read(run.catalogue(), run.record_count, sink);
}

// The second pass: the count again, then every record echoed.
Outcome read_catalogue(Run& run, const char* name) {
  if (Outcome failed = open_catalogue(run, name, false)) return failed;
  if (run.catalogue_file->compare_with_count(run.catalogue()) == CatalogueFault::changed)
    note_failure(run, Message::catalogue_unreadable, name, _("changed while it was read"));
  run.console.out.write_int(std::int16_t(run.record_count));
  run.console.out.line_end();
  if (run.page) {
    run.page->records.reserve(run.record_count);
    read_records_into(run, *run.page);
    run.page->index_rows(*run.rows);
  } else {
    read_records_into(run);
  }
  close_catalogue(run, name);
  return {};
}

// The query file, or standard input for "-".
void open_queries(Run& run) {
  if (run.files.catalogue && run.files.queries_in == charsets::Charset::cp866)
    run.queries_stream.emplace<Watched<textio::FileInput>>();
  if (run.files.queries == kStandardStream) {
    run.queries().attach(platform::standard_input());
  } else {
    run.queries().open(run.files.queries.c_str());
  }
  run.queries_decoder = charsets::decoder_for(run.files.queries_in);
  run.queries().decode_with(run.queries_decoder.get());
}

Outcome search(Run& run) {
  const char* name = run.files.queries.c_str();
  open_queries(run);
  if (is_failure(run.queries().state()))
    return fail(run, Message::queries_unreadable, name, open_failure(name));
  platform::Handle typed_from = run.files.catalogue ? platform::kNoFile : run.console.in_file;
  if (!queries_usable(run.queries().file(), run.report().file(), run.console.out_file, typed_from)) {
    run.queries().close();
    return fail(run, Message::queries_unreadable, name,
                _("is the report, the console output or the typed input"));
  }
  if (run.page) run.page->searched = true;
  AnswerObserver* told = run.page ? &*run.page : nullptr;
  if (!answer_queries(run.queries(), run.report(), *run.rows, run.files.ignore_case, told)) {
    return fail(run, Message::out_of_memory, name, _("memory exhausted"));
  }
  if (auto* watched = std::get_if<Watched<textio::FileInput>>(&run.queries_stream))
    warn_of_set(name, watched->looks_like(), charsets::kQueriesSetOption);
  if (run.queries().read_error())
    note_failure(run, Message::queries_unreadable, name, _("cannot be read to its end"));
  run.queries().close();
  return {};
}

// The stages up to the end of the search, or up to a failure.
Outcome run_stages(Run& run) {
  char typed_name[console::system_name_room(kTypedNameCapacity - 1)];
  const char* name = typed_name;
  if (run.files.catalogue) {
    name = run.files.catalogue->c_str();
  } else {
    ask_for_name(run, typed_name, sizeof typed_name);
  }
  // A typed "-" is a file of that name: only the command line has "-".
  console::FileRef catalogue = run.files.catalogue ? read_file(*run.files.catalogue) : console::FileRef{name};
  if (std::optional<Refusal> refused = guard_names(run.files, catalogue, run.console.out_file)) {
    const char* file = refused->message == Message::report_unusable ? run.files.report.c_str() : name;
    return fail(run, refused->message, file, _(refused->reason));
  }
  if (run.page) {
    const char* page = run.files.page->c_str();
    if (std::optional<Refusal> refused = guard_page(run.files, catalogue, run.console.out_file))
      return fail(run, refused->message, page, _(refused->reason));
    run.page->caption = name;
  }
  if (Outcome failed = open_report_and_catalogue(run, name)) return failed;
  if (Outcome failed = count_catalogue(run, name)) return failed;
  if (Outcome failed = read_catalogue(run, name)) return failed;
  write_heading(run.report());
  write_table(run.report(), *run.rows, run.prices);
  if (run.page) run.page->tabled = true;
  return search(run);
}

// The page, once the report has its table, with what the report has:
// written whole beside its name and renamed over it, or to standard
// output for "-". One that cannot be written is the run's failure, as
// the report's is.
void write_page(Run& run) {
  const PageData& data = *run.page;
  const char* name = run.files.page->c_str();
  std::optional<std::span<const PageAnswer>> answers;
  if (data.searched) answers = data.answers;
  const std::string page = html_page({data.caption, data.records, run.prices, answers});
  const auto* bytes = reinterpret_cast<const unsigned char*>(page.data());
  auto failed = [&](const char* what) {
    const std::string reason = std::string(what) + ": " + platform::last_error_text();
    note_failure(run, Message::report_unusable, name, reason.c_str());
  };
  if (!page_usable(*run.files.page, run.report().file())) {
    note_failure(run, Message::report_unusable, name, _("is the report"));
    return;
  }
  if (*run.files.page == kStandardStream) {
    if (!platform::write_all(platform::standard_output(), bytes, page.size())) failed(_("write error"));
    return;
  }
  platform::Replacement output = platform::open_replacement(name);
  if (output.file == platform::kNoFile) return failed(_("cannot be written"));
  bool written = platform::write_all(output.file, bytes, page.size());
  if (!platform::finish_replacement(output, written)) failed(_("write error"));
}

// The clean-up after the stages, whatever their outcome: the failure's
// message, the console output flushed, the report closed; the inputs close
// with the run. A noted failure, a report that could not be written
// ("fail") or a console that could not be written turns 0 into 1.
int finish(Run& run, Outcome outcome) {
  textio::OutputStream& out = run.console.out;
  if (outcome) out.write_text(text_of(*outcome));
  out.flush();
  bool report_open = run.report().file() != platform::kNoFile;
  run.report().close();
  if (report_open && has_any(run.report().state(), StreamState::bad)) {
    note_failure(run, Message::report_unusable, run.files.report.c_str(), _("cannot be written in full"));
  }
  int status = outcome ? EXIT_FAILURE : EXIT_SUCCESS;
  if (status == EXIT_SUCCESS && run.first_failure) {
    out.write_text(text_of(*run.first_failure));
    out.flush();
    status = EXIT_FAILURE;
  }
  if (has_any(out.state(), StreamState::bad)) status = EXIT_FAILURE;
  // The typed run keeps the old program's one message on the console; a
  // run from a script says on standard error which file, and why.
  if (status != EXIT_SUCCESS) {
    if (has_any(out.state(), StreamState::bad)) explain(run, _("standard output"), _("write error"));
    for (std::size_t i = 0; i < run.explained; ++i)
      console::complain(run.explanations[i].file, run.explanations[i].reason);
  }
  return status;
}

}  // namespace

int run_program(const console::Console& console, const RunFiles& files) {
  Run run(console, files);
  if (files.page) run.page.emplace();
  Outcome outcome;
  try {
    outcome = run_stages(run);
    if (run.page && run.page->tabled) write_page(run);
  } catch (const std::bad_alloc&) {  // the system's own conversions (Windows names) and the page allocate
    outcome = Message::out_of_memory;
  }
  return finish(run, outcome);
}

}  // namespace catalogue
