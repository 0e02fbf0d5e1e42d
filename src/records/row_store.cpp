#include "records/row_store.h"

#include <cstring>

#include "platform/platform.h"
#include "textio/short_copy.h"

namespace catalogue {
namespace {

constexpr char kBar = '\xB3';  // │ in code page 866

static_assert(layout_of(Field::name).width < sizeof(Museum::name) &&
                  layout_of(Field::kind).width < sizeof(Museum::kind) &&
                  layout_of(Field::address).width < sizeof(Museum::address) &&
                  layout_of(Field::price).width <= textio::kRealWorkArea &&
                  layout_of(Field::hours).width < sizeof(Museum::hours),
              "kLongestRow takes every field as wider than its column");

// Text fields, six bars and a price's work area: a row's length fits a
// byte, so an entry can say it in one.
static_assert(kLongestRow <= UINT8_MAX);

// The most bytes of a field as its read leaves it in the row: its column,
// or its text where that is wider.
constexpr std::size_t read_in_row(Field field) {
  const FieldLayout& layout = layout_of(field);
  std::size_t text = field == Field::price ? 1 + textio::kRealWorkArea : std::size_t(layout.capacity - 1);
  return std::max(std::size_t(layout.width), text);
}

// The longest row of a record as the reader gives it.
constexpr std::size_t kLongestReadRow = 6 + read_in_row(Field::name) + read_in_row(Field::kind) +
                                        read_in_row(Field::address) + read_in_row(Field::price) +
                                        read_in_row(Field::hours);

// A field right-aligned in its width, never cut, its sign (a minus or
// nothing) before its text, then the bar after it. Room is the most the
// text can hold: the blanks and the text are stored in pieces of a fixed
// size, which the compiler turns into a few moves where a copy of the exact
// length is a call; what they store past the field is overwritten by what
// follows it, and past the row stays within kRowRoom.
template <std::size_t Room>
char* put_field(char* out, bool negative, const char* text, std::size_t length, std::int16_t width) {
  std::size_t used = (negative ? 1 : 0) + length;
  std::size_t fill = std::size_t(width) > used ? std::size_t(width) - used : 0;
  std::memset(out, ' ', kWidestColumn);
  out += fill;
  *out = '-';  // stored either way, kept only when the price is negative
  out += negative ? 1 : 0;
  std::memcpy(out, text, Room);
  out += length;
  *out++ = kBar;
  return out;
}

static_assert(kFieldCount == 5, "build_row puts the five fields");

template <std::size_t Size>
char* put_text(char* out, const char (&text)[Size], const FieldLengths& lengths, Field field) {
  return put_field<Size - 1>(out, false, text, lengths[std::size_t(field)], layout_of(field).width);
}

}  // namespace

FieldLengths lengths_of(const Museum& r) {
  FieldLengths lengths{};
  for (const FieldLayout& layout : kFieldTable) {
    lengths[std::size_t(layout.field)] =
        layout.field == Field::price ? r.price_text.length : std::strlen(text_of(r, layout));
  }
  return lengths;
}

std::size_t build_row(const Museum& r, const FieldLengths& lengths, char* out) {
  const textio::RealText& price = r.price_text;
  char* at = out;
  *at++ = kBar;
  at = put_text(at, r.name, lengths, Field::name);
  at = put_text(at, r.kind, lengths, Field::kind);
  at = put_text(at, r.address, lengths, Field::address);
  at = put_field<textio::kRealWorkArea>(at, price.negative, price.body, price.length,
                                        layout_of(Field::price).width);
  at = put_text(at, r.hours, lengths, Field::hours);
  return std::size_t(at - out);
}

RowStore RowStore::for_table(std::span<Museum> table, std::size_t lookup_words) {
  // Room for the longest of every entry: what is not written of it is
  // never touched, and costs no memory that the system has to give beyond
  // the rest of the last huge page used.
  std::size_t room = kFirstEntry + table.size() * (kEntryHead + sizeof(Museum::name) + kLongestRow) +
                     (kRowRoom - kLongestRow);
  std::size_t used = lookup_words * sizeof(std::uint32_t) + room;
  Allocated<unsigned char> block = allocate<unsigned char>(platform::kHugePage + used);
  if (!block) return in_table(table);
  auto start = reinterpret_cast<std::uintptr_t>(block.get());
  unsigned char* first =
      block.get() + ((platform::kHugePage - start % platform::kHugePage) % platform::kHugePage);
  platform::advise_huge_pages(first, used);
  RowStore rows;
  rows.block_ = std::move(block);
  rows.words_ = reinterpret_cast<std::uint32_t*>(first);
  rows.word_count_ = lookup_words;
  rows.bytes_ = reinterpret_cast<char*>(rows.words_ + lookup_words);
  rows.room_ = room;
  rows.bytes_used_ = kFirstEntry;
  return rows;
}

RowStore RowStore::in_table(std::span<Museum> table) {
  // And so the table's memory holds every entry, and the first byte, that
  // no entry starts at.
  static_assert(kEntryHead + fixed_columns(Field::name) + kLongestReadRow < sizeof(Museum),
                "a record's entry fits in the record");
  RowStore rows;
  // Bytes in a record's memory, which the store alone uses from now on.
  rows.bytes_ = reinterpret_cast<char*>(table.data());
  rows.room_ = table.size_bytes();
  rows.bytes_used_ = kFirstEntry;
  return rows;
}

void RowStore::add(const Museum& record, const FieldLengths& lengths) {
  std::string_view name(record.name, lengths[std::size_t(Field::name)]);
  char* entry = bytes_ + bytes_used_;
  textio::copy_short(entry + kEntryHead, name.data(), name.size());
  char* row = entry + kEntryHead + name.size();
  std::size_t row_length = 0;
  if (room_ - std::size_t(row - bytes_) >= kRowRoom) {
    row_length = build_row(record, lengths, row);
  } else {  // near the end of the table's memory, where what build_row stores past the row has no room
    char built[kRowRoom];
    row_length = build_row(record, lengths, built);
    std::memcpy(row, built, row_length);
  }
  entry[0] = char(name.size());
  entry[1] = char(row_length);
  ++added_;
  bytes_used_ += kEntryHead + name.size() + row_length;
}

}  // namespace catalogue
