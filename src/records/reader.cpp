#include "records/reader.h"

#include <cstdint>

#include "textio/number_read.h"

namespace catalogue {

std::optional<std::int16_t> count_lines(textio::InputStream& in) {
  char line[kCountPiece + 1];
  std::int16_t count = 0;
  while (next_char(in) != textio::kEndMarker) {
    if (count == kMostLines) return {};
    // In place where the buffer holds the piece: the count keeps no text.
    if (!read_line_in_buffer(in, kCountPiece)) read_line(in, line, std::int16_t(sizeof line));
    ++count;
  }
  return count;
}

namespace {

// The field read, inline so that the unrolled record read makes it for
// each field's own layout.
inline std::size_t read_into(textio::InputStream& in, Museum& record, Field field) {
  const FieldLayout& layout = layout_of(field);
  if (field == Field::price) {  // what follows the number, up to 79 characters, is the hours
    read_number(in, record.price);
    set_price(record, record.price);
    return record.price_text.length;
  }
  char* text = text_of(record, layout);
  return trim_blanks(text, read_line(in, text, layout.capacity));
}

void read_record(textio::InputStream& in, textio::OutputStream& echo, Museum& r) {
  // Unrolled, so that each field's read is made for its own layout.
#pragma GCC unroll 5
  for (const FieldLayout& layout : kFieldTable) {
    std::size_t length = read_into(in, r, layout.field);
    // Every echoed record begins on a line of its own; the line end's
    // flush comes after the name is read, as the old program's did.
    if (layout.field == Field::name) line_end(echo);
    if (layout.field == Field::price) {
      write_real_text(echo, r.price_text);
    } else {
      write_in_line(echo, text_of(r, layout), length);
    }
  }
}

class TableSink final : public RecordSink {
 public:
  explicit TableSink(std::span<Museum> table) : table_(table) {}
  void keep(const Museum& record) override { table_[kept_++] = record; }

 private:
  std::span<Museum> table_;
  std::size_t kept_ = 0;
};

}  // namespace

std::size_t read_field(textio::InputStream& in, Museum& record, Field field) {
  return read_into(in, record, field);
}

void read_records(textio::InputStream& in, textio::OutputStream& echo, std::size_t count, PriceBounds& prices,
                  RecordSink& sink) {
  for (std::size_t i = 0; i < count; ++i) {
    Museum r{};
    read_record(in, echo, r);
    if (i == 0) prices.lowest = prices.highest = r.price;
    if (r.price < prices.lowest) prices.lowest = r.price;
    if (r.price > prices.highest) prices.highest = r.price;
    sink.keep(r);
  }
}

void read_records(textio::InputStream& in, textio::OutputStream& echo, std::span<Museum> table,
                  PriceBounds& prices) {
  TableSink sink(table);
  read_records(in, echo, table.size(), prices, sink);
}

}  // namespace catalogue
