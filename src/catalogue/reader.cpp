#include "catalogue/reader.h"

#include <cstring>
#include <optional>

#include "catalogue/run.h"
#include "textio/number_read.h"

namespace catalogue {
namespace {

using textio::InputStream;

// The capacities of the bounded line reads: one more than the characters
// each takes.
constexpr std::int16_t kCountCapacity = 255;   // the size of the count's work buffer
constexpr std::int16_t kNameCapacity = 19;     // columns 1 to 18
constexpr std::int16_t kKindCapacity = 14;     // columns 19 to 31
constexpr std::int16_t kAddressCapacity = 15;  // columns 32 to 45
constexpr std::int16_t kHoursCapacity = 80;    // up to 79 characters after the price

// The catalogue is read twice, so it must be an ordinary file.
Outcome open_catalogue(Run& run, const char* name) {
  open_regular_input(run.input, name);
  if (is_failure(run.input.state())) return Message::catalogue_unreadable;
  return {};
}

// The pass goes on with what it read; the run is no success all the same.
void close_catalogue(Run& run) {
  if (run.input.read_error()) note_failure(run, Message::catalogue_unreadable);
  close_input(run.input);
}

std::size_t read_text(InputStream& in, char* field, std::int16_t capacity) {
  return trim_blanks(field, read_line(in, field, capacity));
}

}  // namespace

std::size_t read_field(InputStream& in, Museum& record, Field field) {
  switch (field) {
    case Field::name:
      return read_text(in, record.name, kNameCapacity);
    case Field::kind:
      return read_text(in, record.kind, kKindCapacity);
    case Field::address:
      return read_text(in, record.address, kAddressCapacity);
    case Field::price:  // what follows the number, up to 79 characters, is the hours
      read_number(in, record.price);
      return 0;
    case Field::hours:
      return read_text(in, record.hours, kHoursCapacity);
  }
  return 0;
}

Outcome count_lines_in(InputStream& in, std::int16_t& count) {
  char line[kCountCapacity];
  count = 0;
  while (next_char(in) != textio::kEndMarker) {
    if (count == kMostLines) return Message::too_many_lines;
    read_line(in, line, kCountCapacity);
    ++count;
  }
  return {};
}

Outcome count_lines(Run& run, const char* name, std::int16_t& count) {
  if (Outcome failed = open_catalogue(run, name)) return failed;
  run.counted_catalogue = platform::version_of(run.input.file());
  if (Outcome failed = count_lines_in(run.input, count)) return failed;
  close_catalogue(run);
  return {};
}

void read_records_from(InputStream& in, textio::OutputStream& echo, std::span<Museum> table,
                       PriceBounds& prices) {
  for (Museum& r : table) {
    std::size_t length = read_field(in, r, Field::name);
    line_end(echo);  // every echoed record begins on a line of its own
    write_bytes(echo, r.name, length);
    length = read_field(in, r, Field::kind);
    write_bytes(echo, r.kind, length);
    length = read_field(in, r, Field::address);
    write_bytes(echo, r.address, length);
    read_field(in, r, Field::price);
    write_real(echo, r.price);
    length = read_field(in, r, Field::hours);
    write_bytes(echo, r.hours, length);
    if (&r == table.data()) prices.lowest = prices.highest = r.price;
    if (r.price < prices.lowest) prices.lowest = r.price;
    if (r.price > prices.highest) prices.highest = r.price;
  }
}

Outcome read_records(Run& run, const char* name) {
  if (Outcome failed = open_catalogue(run, name)) return failed;
  // A catalogue emptied, written or replaced since the count gives records
  // that are not the counted ones: read on, but no success.
  std::optional<platform::FileVersion> now = platform::version_of(run.input.file());
  if (!now || now != run.counted_catalogue) note_failure(run, Message::catalogue_unreadable);
  write_int(run.console.out, std::int16_t(run.record_count));
  line_end(run.console.out);
  read_records_from(run.input, run.console.out, run.table(), run.prices);
  close_catalogue(run);
  return {};
}

std::size_t trim_blanks(char* text, std::size_t length) {
  std::size_t first = 0;
  while (first < length && text[first] == ' ') ++first;
  std::size_t last = length;
  while (last > first && text[last - 1] == ' ') --last;
  if (first > 0) std::memmove(text, text + first, last - first);
  text[last - first] = '\0';
  return last - first;
}

}  // namespace catalogue
