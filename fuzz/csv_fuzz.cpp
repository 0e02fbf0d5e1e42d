// Random text through the import's CSV reader, in pieces cut where the
// input says and with a field's room that it says, checked against a
// reference reading of the same rules written apart from the reader.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/csv.h"
#include "fuzz/csv_reference.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

class Collected final : public exchange::CsvSink {
 public:
  explicit Collected(std::size_t most) : most_(most) {}
  std::size_t kept(std::size_t) override { return most_; }
  void field(std::size_t column, std::string_view text, exchange::CsvPlace) override {
    check(column == cells_.size());
    cells_.emplace_back(text);
  }
  void end_record(std::size_t line) override {
    records.push_back({line, std::move(cells_)});
    cells_.clear();
  }
  std::vector<csv_reference::Record> records;

 private:
  std::size_t most_;
  std::vector<std::string> cells_;
};

// What a whole cell leaves when cut to most bytes: those bytes and up to
// three UTF-8 continuation bytes right after them, then each control
// character after that once, then its last byte when it is below 0x80.
std::string cut(const std::string& cell, std::size_t most) {
  if (most == 0) return {};
  std::size_t end = std::min(most, cell.size());
  while (end < cell.size() && end < most + 3 && (static_cast<unsigned char>(cell[end]) & 0xC0) == 0x80) ++end;
  if (end == cell.size()) return cell;
  std::string kept = cell.substr(0, end);
  std::uint32_t seen = 0;
  for (unsigned char c : std::string_view(cell).substr(end)) {
    if (c < 0x20 && (seen >> c & 1) == 0) kept += char(c);
    if (c < 0x20) seen |= std::uint32_t(1) << c;
  }
  if (static_cast<unsigned char>(cell.back()) < 0x80) kept += cell.back();
  return kept;
}

}  // namespace

// The first byte: the field's room (none below 0x80, else 0 to 127 bytes);
// the second: how many cuts, each at the offset of the two bytes after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t most = data[0] < 0x80 ? std::string::npos : std::size_t(data[0] - 0x80);
  std::size_t cuts = data[1] % 8;
  if (size < 2 + 2 * cuts) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 2 + 2 * cuts, size - 2 - 2 * cuts);
  Collected sink(most);
  exchange::CsvReader reader(sink);
  std::size_t at = 0;
  for (std::size_t i = 0; i < cuts; ++i) {
    std::size_t to = std::max(at, (std::size_t(data[2 + 2 * i]) << 8 | data[3 + 2 * i]) % (text.size() + 1));
    reader.read(text.substr(at, to - at));
    at = to;
  }
  reader.read(text.substr(at));
  exchange::CsvPlace open_quote;
  bool closed = reader.finish(open_quote);
  csv_reference::Reading want = csv_reference::read(text);
  check(closed == (want.unclosed_line == 0));
  if (!closed) {
    check(open_quote.line == want.unclosed_line);
    return 0;
  }
  check(sink.records.size() == want.records.size());
  for (std::size_t r = 0; r < want.records.size(); ++r) {
    check(sink.records[r].line == want.records[r].line);
    check(sink.records[r].cells.size() == want.records[r].cells.size());
    for (std::size_t c = 0; c < want.records[r].cells.size(); ++c) {
      check(sink.records[r].cells[c] == cut(want.records[r].cells[c], most));
    }
  }
  return 0;
}
