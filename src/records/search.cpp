#include "records/search.h"

#include <algorithm>
#include <array>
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

// The queries are read a batch at a time, each one's home slot asked of
// memory as it is read, and the entry that a slot holds kEntryLead answers
// before its own, so that both arrive while the answers before it are
// written. The first of a batch is read into a copy, as its read may fill
// the buffer; the rest where the buffer holds them, which no fill
// overwrites before the batch is answered. Each is answered as it would be
// read and answered one at a time: reading ahead in the buffer is seen
// nowhere.
constexpr std::size_t kBatchSize = 32;  // about a block of queries
constexpr std::size_t kEntryLead = 2;
using Batch = std::array<Query, kBatchSize>;

// Inline in each search loop, as in the one it was written for: out of
// line, its call and the batch kept in memory cost the classic run about
// a million instructions.
[[gnu::always_inline]] inline std::size_t read_batch(textio::InputStream& queries, const NameIndex& index,
                                                     char (&copy)[kQueryCapacity], Batch& batch) {
  std::string_view first(copy, queries.read_line(copy, kQueryCapacity));
  batch[0] = {first, index.prepare(first)};
  std::size_t count = 1;
  while (count < kBatchSize) {
    std::optional<std::string_view> line = queries.read_line_in_buffer(kLongestQuery);
    if (!line) break;
    batch[count++] = {*line, index.prepare(*line)};
  }
  return count;
}

void write_not_found(std::string_view query, OutputStream& report) {
  // The query stands between the two texts with no blank of its own.
  report.write_text("\n name");
  report.write_in_line(query.data(), query.size());
  report.write_text("not found");
}

// No one to tell: the search as the report alone takes it, with no test
// for an observer in the classic run's loop of a query a line.
struct NoObserver {
  void query(std::string_view) {}
  void row(std::string_view) {}
};

template <class Told>
void answer(const NameIndex& index, const Query& prepared, OutputStream& report, Told& told) {
  std::string_view query = prepared.text;
  told.query(query);
  if (query.empty()) {
    report.write_text("\n No data for search");
  } else if (std::string_view row = index.find(query, prepared.hash); !row.empty()) {
    // The row as the table writes it, put out in one piece.
    report.write_on_new_line(row.data(), row.size());
    told.row(row);
  } else {
    write_not_found(query, report);
  }
}

template <class Told>
// The index by value: a copy of its few words that the report's writes
// cannot alias, kept in registers across them.
void answer_exactly(textio::InputStream& queries, OutputStream& report, const NameIndex index, Told& told) {
  char copy[kQueryCapacity];
  Batch batch;
  while (!is_eof(queries.state()) && !is_failure(report.state())) {
    std::size_t count = read_batch(queries, index, copy, batch);
    for (std::size_t i = 0; i < std::min(kEntryLead, count); ++i) index.prefetch_entry(batch[i].hash);
    for (std::size_t i = 0; i < count; ++i) {
      // As after every answer: a report that failed ends the search.
      if (i > 0 && is_failure(report.state())) return;
      if (i + kEntryLead < count) index.prefetch_entry(batch[i + kEntryLead].hash);
      answer(index, batch[i], report, told);
    }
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
  if (observer) {
    answer_exactly(queries, report, *index, *observer);
  } else {
    NoObserver none;
    answer_exactly(queries, report, *index, none);
  }
  return true;
}

}  // namespace catalogue
