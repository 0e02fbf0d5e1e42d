/*
 * Counts a catalogue's lines in one pass and, in another, fills a table through three sinks joined
 * as one.
 */
#include "records/reader.h"

#include <cstdint>

namespace catalogue {

std::optional<std::int16_t> count_lines(textio::InputStream& in) {
  char line[kCountPiece + 1];
  std::int16_t count = 0;
  while (in.next_char() != textio::kEndMarker) {
    // Tested once more input is known to follow, so exactly 32767 lines pass and the increment
    // cannot overflow.
    if (count == kMostLines) return {};
    // In place where the buffer holds the piece: the count keeps no text.
    if (!in.read_line_in_buffer(kCountPiece)) in.read_line(line, std::int16_t(sizeof line));
    // A line of 600 characters adds three: 254, 254 and 92.
    ++count;
  }
  return count;
}

namespace {

class TableSink final : public RecordObserver {
 public:
  explicit TableSink(std::span<Museum> table) : table_(table) {}
  // The read's count is table.size(), which keeps kept_ in range.
  void keep(const Museum& record) { table_[kept_++] = record; }

 private:
  std::span<Museum> table_;
  std::size_t kept_ = 0;
};

}  // namespace

void read_records(textio::InputStream& in, textio::OutputStream& echo, std::span<Museum> table,
                  PriceBounds& prices) {
  Echo echoed(echo);
  PriceFold folded(prices);
  TableSink kept(table);
  Tee sink(echoed, folded, kept);
  read_records(in, table.size(), sink);
}

}  // namespace catalogue
