#include "records/search.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace catalogue {
namespace {

using textio::OutputStream;

constexpr std::size_t kLongestQuery = kQueryCapacity - 1;

void answer(const NameIndex& index, std::string_view query, OutputStream& report) {
  if (query.empty()) {
    write_text(report, "\n No data for search");
  } else if (std::string_view row = index.find(query); !row.empty()) {
    write_char(report, '\n');  // the row as the table writes it, put out in one piece
    write_in_line(report, row.data(), row.size());
  } else {  // the query stands between the two texts with no blank of its own
    write_text(report, "\n name");
    write_in_line(report, query.data(), query.size());
    write_text(report, "not found");
  }
}

}  // namespace

bool answer_queries(textio::InputStream& queries, OutputStream& report, const NameIndex* index) {
  write_text(report, "\n\n Search name\n");
  if (index == nullptr) return false;
  char copy[kQueryCapacity];
  // Only the end of the data stops the answers, so the read that meets it
  // is answered too: a last line with a break gives one more "No data".
  // Once the report is bad no answer can reach it, and an endless query
  // file must not keep the run going.
  while (!is_eof(queries.state()) && !is_failure(report.state())) {
    // In place where the buffer holds the line, copied where it must be read.
    std::optional<std::string_view> query = read_line_in_buffer(queries, kLongestQuery);
    if (!query) query = std::string_view(copy, read_line(queries, copy, kQueryCapacity));
    answer(*index, *query, report);
  }
  return true;
}

}  // namespace catalogue
