#include "records/search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "records/folded_index.h"
#include "records/name_index.h"

namespace catalogue {
namespace {

using textio::OutputStream;

constexpr std::size_t kLongestQuery = kQueryCapacity - 1;

// A query read, with its hash as the index prepared it.
struct Query {
  std::string_view text;
  std::uint64_t hash = 0;
};

void write_not_found(std::string_view query, OutputStream& report) {
  // The query stands between the two texts with no blank of its own.
  report.write_text("\n name");
  report.write_in_line(query.data(), query.size());
  report.write_text("not found");
}

void answer(const NameIndex& index, const Query& prepared, OutputStream& report, AnswerObserver* observer) {
  std::string_view query = prepared.text;
  if (observer) observer->query(query);
  if (query.empty()) {
    report.write_text("\n No data for search");
  } else if (std::string_view row = index.find(query, prepared.hash); !row.empty()) {
    // The row as the table writes it, put out in one piece.
    report.write_on_new_line(row.data(), row.size());
    if (observer) observer->row(row);
  } else {
    write_not_found(query, report);
  }
}

// Every record whose name equals the query ignoring case, each row as the
// exact search writes its one; a query that none has, as that search says it.
bool answer_ignoring_case(textio::InputStream& queries, OutputStream& report, const RowStore& rows,
                          AnswerObserver* observer) {
  std::optional<FoldedIndex> index = FoldedIndex::over(rows);
  if (!index) return false;
  char query[kQueryCapacity];
  while (!is_eof(queries.state()) && !is_failure(report.state())) {
    // Bounded for the copy's sake: the read gives no more, which the
    // compiler cannot see.
    std::string_view text(query, std::min(queries.read_line(query, kQueryCapacity), kLongestQuery));
    if (observer) observer->query(text);
    if (text.empty()) {
      report.write_text("\n No data for search");
    } else if (index->for_each_row(text, [&](std::string_view row) {
                 report.write_on_new_line(row.data(), row.size());
                 if (observer) observer->row(row);
               }) == 0) {
      write_not_found(text, report);
    }
  }
  return true;
}

}  // namespace

std::size_t search_room(std::size_t records) { return NameIndex::slots_for(records); }

bool answer_queries(textio::InputStream& queries, OutputStream& report, RowStore& rows, bool ignore_case,
                    AnswerObserver* observer) {
  report.write_text("\n\n Search name\n");
  if (ignore_case) return answer_ignoring_case(queries, report, rows, observer);
  std::optional<NameIndex> index = NameIndex::over(rows);
  if (!index) return false;
  char copy[kQueryCapacity];
  // Each query is read and prepared before the one before it is answered,
  // in place, where the buffer holds it, so that its slot and entry come
  // from memory while that answer is written. A read that needs the buffer
  // filled waits for the answer, so that the query answered stays where it
  // is, and copies the line.
  Query next;
  bool read_ahead = false;
  while (!is_eof(queries.state()) && !is_failure(report.state())) {
    if (!read_ahead) {
      next.text = std::string_view(copy, queries.read_line(copy, kQueryCapacity));
      next.hash = index->prepare(next.text);
    }
    Query query = next;
    std::optional<std::string_view> line = queries.read_line_in_buffer(kLongestQuery);
    read_ahead = line.has_value();
    if (read_ahead) next = {*line, index->prepare(*line)};
    answer(*index, query, report, observer);
  }
  return true;
}

}  // namespace catalogue
