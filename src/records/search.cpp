#include "records/search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "textio/byte_search.h"

namespace catalogue {
namespace {

using textio::OutputStream;

constexpr std::int16_t kQueryCapacity = 20;  // at most 19 characters a query

void answer(const NameIndex& index, std::string_view query, OutputStream& report) {
  if (query.empty()) {
    write_text(report, "\n No data for search");
  } else if (std::string_view row = index.find(query); !row.empty()) {
    write_char(report, '\n');  // the row as the table writes it, put out in one piece
    write_bytes(report, row.data(), row.size());
  } else {  // the query stands between the two texts with no blank of its own
    write_text(report, "\n name");
    write_text(report, query);
    write_text(report, "not found");
  }
}

// The lookups wait on memory: the slots and rows are a few MiB, which the
// report's writes through the system's cache keep sweeping out. So the
// lines that the query buffer holds whole are hashed ahead and their slots
// asked for, and the row of a line two answers ahead, so that the
// waits overlap each other and the answers' own work. A hint is never
// more: one that turns out wrong (a line longer than a query, a NUL) costs
// only its time.
class Lookahead {
 public:
  explicit Lookahead(const NameIndex& index) : index_(index) {}

  // Before each read, given what the buffer holds: the lines of a block
  // not yet hinted, then the row of the line after the next.
  void before_read(std::string_view buffered) {
    // The buffer is read from its start again only after it was refilled.
    if (buffered.data() < last_start_ || next_ >= count_) hint_lines(buffered);
    last_start_ = buffered.data();
    if (next_ + 2 < count_) index_.hint_row(slots_[next_ + 2]);
    ++next_;
  }

 private:
  static constexpr std::size_t kAhead = 32;  // lines hinted at once: about a block's

  void hint_lines(std::string_view buffered) {
    count_ = next_ = 0;
    const auto* text = reinterpret_cast<const unsigned char*>(buffered.data());
    for (std::size_t at = 0; count_ < kAhead && at < buffered.size();) {
      std::size_t length = textio::find_byte(text + at, buffered.size() - at, '\n');
      if (at + length == buffered.size()) break;  // not whole in the buffer
      slots_[count_++] =
          index_.hint_slot(buffered.substr(at, std::min<std::size_t>(length, kQueryCapacity - 1)));
      at += length + 1;
    }
  }

  const NameIndex& index_;
  std::array<std::size_t, kAhead> slots_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  const char* last_start_ = nullptr;
};

}  // namespace

bool answer_queries(textio::InputStream& queries, OutputStream& report, const NameIndex* index) {
  write_text(report, "\n\n Search name\n");
  if (index == nullptr) return false;
  char query[kQueryCapacity];
  Lookahead lookahead(*index);
  // Only the end of the data stops the answers, so the read that meets it
  // is answered too: a last line with a break gives one more "No data".
  // Once the report is bad no answer can reach it, and an endless query
  // file must not keep the run going.
  while (!is_eof(queries.state()) && !is_failure(report.state())) {
    lookahead.before_read(buffered_text(queries));
    std::size_t length = read_line(queries, query, kQueryCapacity);
    answer(*index, {query, length}, report);
  }
  return true;
}

}  // namespace catalogue
