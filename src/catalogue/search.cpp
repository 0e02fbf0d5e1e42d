#include "catalogue/search.h"

#include <cstdint>
#include <optional>

#include "catalogue/name_index.h"
#include "catalogue/run.h"
#include "console/same_file.h"

namespace catalogue {
namespace {

using textio::OutputStream;

constexpr std::int16_t kQueryCapacity = 20;  // at most 19 characters a query

void answer(const NameIndex& index, std::string_view query, OutputStream& report) {
  if (query.empty()) {
    write_text(report, "\n No data for search");
  } else if (std::string_view row = find_row(index, query); !row.empty()) {
    write_char(report, '\n');  // the row as the table writes it, put out in one piece
    write_bytes(report, row.data(), row.size());
  } else {  // the query stands between the two texts with no blank of its own
    write_text(report, "\n name");
    write_text(report, query);
    write_text(report, "not found");
  }
}

}  // namespace

Outcome answer_queries_from(textio::InputStream& queries, OutputStream& report, const NameIndex* found) {
  write_text(report, "\n\n Search name\n");
  if (found == nullptr) return Message::out_of_memory;
  const NameIndex& index = *found;
  char query[kQueryCapacity];
  // Only the end of the data stops the answers, so the read that meets it
  // is answered too: a last line with a break gives one more "No data".
  // Once the report is bad no answer can reach it, and an endless query
  // file must not keep the run going.
  while (!is_eof(queries.state()) && !is_failure(report.state())) {
    std::size_t length = read_line(queries, query, kQueryCapacity);
    answer(index, {query, length}, report);
  }
  return {};
}

Outcome answer_queries(Run& run) {
  open_input(run.input, run.files.queries.c_str());
  if (is_failure(run.input.state())) return Message::queries_unreadable;
  // Answers written into the queries would be read as queries, without end;
  // the console's own text read as queries would answer nothing asked.
  if (console::same_open_file(run.input.file(), run.report.file()) ||
      console::same_open_file(run.input.file(), run.console.out_file)) {
    close_input(run.input);
    return Message::queries_unreadable;
  }
  if (Outcome failed = answer_queries_from(run.input, run.report, run.index_if_built())) return failed;
  if (run.input.read_error()) note_failure(run, Message::queries_unreadable);
  close_input(run.input);
  return {};
}

}  // namespace catalogue
