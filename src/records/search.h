// The name search (the old `poisk`): answers each line of the query file
// in the report with the museum's table row, a not-found line or a
// no-data line. Works on open streams; the files are the run's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/row_store.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {

/// The bounded line read's capacity for a query: at most 19 characters.
inline constexpr std::int16_t kQueryCapacity = 20;

/// The lookup words that the search needs the rows of that many records
/// to hold, for the index of their names.
std::size_t search_room(std::size_t records);

/// What a search answers, told as it writes it: each query as read, then
/// each row that answers it; a query with no row is not found, or, empty,
/// no data. For another writer of the same answers (the page).
class AnswerObserver {
 public:
  virtual void query(std::string_view text) = 0;
  virtual void row(std::string_view row) = 0;

 protected:
  ~AnswerObserver() = default;
};

/// The search heading, then one answer per line of the open query stream,
/// until its data ends or the report fails, from the index of the rows'
/// names, made in their lookup words; false, after the heading, when they
/// hold too few (their memory could not be had). Ignoring case, a query is
/// answered with every record whose name equals it folded, in table order,
/// from an index of the folded names made for it; false when its memory
/// could not be had. Each answer is told to the observer, if any, too.
bool answer_queries(textio::InputStream& queries, textio::OutputStream& report, RowStore& rows,
                    bool ignore_case = false, AnswerObserver* observer = nullptr);

}  // namespace catalogue
