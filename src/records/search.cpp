#include "records/search.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "textio/byte_search.h"

namespace catalogue {
namespace {

using textio::OutputStream;

constexpr std::size_t kLongestQuery = kQueryCapacity - 1;

void answer(const NameIndex& index, std::string_view query, std::uint64_t hash, OutputStream& report) {
  if (query.empty()) {
    write_text(report, "\n No data for search");
  } else if (std::string_view row = index.find(query, hash); !row.empty()) {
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
// asked for, and the row of a line two answers ahead, so that the waits
// overlap each other and the answers' own work. A query read in place
// where its line was hashed takes that hash; any other is hashed as read.
class Lookahead {
 public:
  explicit Lookahead(const NameIndex& index) : index_(index) {}

  // Before each read: the lines of a block not yet hinted, then the row of
  // the line after the next.
  void before_read(const textio::InputStream& queries) {
    if (blocks_taken(queries) != block_ || next_ >= count_) hint_lines(queries);
    if (next_ + 2 < count_) index_.hint_row(lines_[next_ + 2].hash);
    ++next_;
  }

  // The hash of the query just read.
  std::uint64_t hash_of(const textio::InputStream& queries, std::string_view query) const {
    const Line& line = lines_[next_ - 1];
    bool hinted = next_ <= count_ && blocks_taken(queries) == block_;
    if (hinted && line.text.data() == query.data() && line.text.size() == query.size()) return line.hash;
    return NameIndex::hash(query);
  }

 private:
  static constexpr std::size_t kAhead = 32;  // lines hinted at once: about a block's

  struct Line {
    std::string_view text;  // in the buffer, as a read in place gives it
    std::uint64_t hash;
  };

  void hint_lines(const textio::InputStream& queries) {
    block_ = blocks_taken(queries);
    count_ = next_ = 0;
    std::string_view buffered = buffered_text(queries);
    const auto* text = reinterpret_cast<const unsigned char*>(buffered.data());
    for (std::size_t at = 0; count_ < kAhead && at < buffered.size();) {
      std::size_t length = textio::find_byte(text + at, buffered.size() - at, '\n');
      if (at + length == buffered.size()) break;  // not whole in the buffer
      // One entry for each read: a read of a full query leaves the rest of
      // its line, the break too, to the next.
      std::string_view query = buffered.substr(at, std::min(length, kLongestQuery));
      lines_[count_] = {query, NameIndex::hash(query)};
      index_.hint_slot(lines_[count_++].hash);
      at += std::min(length + 1, kLongestQuery);
    }
  }

  const NameIndex& index_;
  std::array<Line, kAhead> lines_{};
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t block_ = 0;
};

}  // namespace

bool answer_queries(textio::InputStream& queries, OutputStream& report, const NameIndex* index) {
  write_text(report, "\n\n Search name\n");
  if (index == nullptr) return false;
  char copy[kQueryCapacity];
  Lookahead lookahead(*index);
  // Only the end of the data stops the answers, so the read that meets it
  // is answered too: a last line with a break gives one more "No data".
  // Once the report is bad no answer can reach it, and an endless query
  // file must not keep the run going.
  while (!is_eof(queries.state()) && !is_failure(report.state())) {
    lookahead.before_read(queries);
    // In place where the buffer holds the line, copied where it must be read.
    std::optional<std::string_view> query = read_line_in_buffer(queries, kLongestQuery);
    if (!query) query = std::string_view(copy, read_line(queries, copy, kQueryCapacity));
    answer(*index, *query, lookahead.hash_of(queries, *query), report);
  }
  return true;
}

}  // namespace catalogue
