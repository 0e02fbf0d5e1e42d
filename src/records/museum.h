// One museum of the catalogue, as the reader stores it and the report and
// the search write it (the old program's `musei`), and the five fields of a
// catalogue line in one table: what the reader, the row, the check and the
// export take of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "textio/real_render.h"

namespace catalogue {

/// Text fields are NUL-terminated code page 866, trimmed of blanks. The
/// price is kept as read and as rendered, once, for the echo and the row.
struct Museum {
  char name[20];
  char kind[20];     // the exposition (old `tipe`)
  char address[30];  // old `adrs`
  float price;
  char hours[80];  // old `time`
  textio::RealText price_text;
};

/// The price and its rendering, together; inline, as the reader sets
/// every record's.
inline void set_price(Museum& record, float price) {
  record.price = price;
  textio::render_real(price, record.price_text);
}

/// The price as the echo and the report show it, its sign included.
std::string price_shown(const Museum& record);

/// The price as the fewest significant digits that the run's number read
/// takes back to the same float, its sign kept ("-0" too): a number for a
/// spreadsheet or a script, where price_shown is the report's text. Plain
/// decimals from 1e-7 up to 1e21, beyond them an exponent ("1e+30"), so
/// that a price reads as one everywhere. The read never stores an infinity
/// or a NaN (it saturates), so every record's price has one.
std::string price_decimal(const Museum& record);

/// The lowest and the highest ticket price (the old `min` and `max`).
struct PriceBounds {
  float lowest = 0;
  float highest = 0;
};

/// The fields of a record, in the order in which a line gives them.
enum class Field { name, kind, address, price, hours };

struct FieldLayout {
  Field field;
  std::string_view label;  // how findings and exports name it
  // The bounded line read's capacity, one more than the characters it
  // takes; the price is read as a number and has none.
  std::int16_t capacity;
  std::int16_t width;  // of its report column
  std::size_t offset;  // of its text in Museum; the price's is its rendering's
};

inline constexpr FieldLayout kFieldTable[] = {
    {Field::name, "name", 19, 10, offsetof(Museum, name)},          // columns 1 to 18
    {Field::kind, "kind", 14, 11, offsetof(Museum, kind)},          // columns 19 to 31
    {Field::address, "address", 15, 7, offsetof(Museum, address)},  // columns 32 to 45
    {Field::price, "price", 0, 6, offsetof(Museum, price_text)},    // a number after them
    {Field::hours, "hours", 80, 11, offsetof(Museum, hours)},       // up to 79 characters after it
};
inline constexpr std::size_t kFieldCount = std::size(kFieldTable);

static_assert(kFieldTable[0].capacity <= sizeof(Museum::name) &&
                  kFieldTable[1].capacity <= sizeof(Museum::kind) &&
                  kFieldTable[2].capacity <= sizeof(Museum::address) &&
                  kFieldTable[4].capacity <= sizeof(Museum::hours),
              "each read fits its field");

constexpr const FieldLayout& layout_of(Field field) { return kFieldTable[std::size_t(field)]; }

/// The columns of a line that a field before the price takes: as many as
/// its read takes.
constexpr std::size_t fixed_columns(Field field) { return std::size_t(layout_of(field).capacity - 1); }

/// The columns of the name, the kind and the address, before the price.
inline constexpr std::size_t kFixedColumns =
    fixed_columns(Field::name) + fixed_columns(Field::kind) + fixed_columns(Field::address);

/// The text of a text field (not the price).
inline char* text_of(Museum& record, const FieldLayout& layout) {
  return reinterpret_cast<char*>(&record) + layout.offset;
}
inline const char* text_of(const Museum& record, const FieldLayout& layout) {
  return reinterpret_cast<const char*>(&record) + layout.offset;
}

}  // namespace catalogue
