// The catalogue file reader: counts the lines, then reads one museum per
// line from fixed columns, in the one loop that hands each field and
// record to the sinks that echo, fold the prices, keep or check them.
// Works on open streams; the files are the catalogue file's.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <tuple>

#include "records/museum.h"
#include "textio/input_stream.h"
#include "textio/number_read.h"
#include "textio/output_stream.h"
#include "textio/short_copy.h"

namespace catalogue {

/// Largest count that the signed 16-bit line count holds.
inline constexpr std::int16_t kMostLines = 32767;

/// The characters that the count's work buffer takes at a time: a longer
/// line counts once for each such piece.
inline constexpr std::int16_t kCountPiece = 254;

/// The most bytes of a catalogue that the count can take before it stops,
/// in the widest character set that a catalogue may be read in (four bytes
/// a character): what standard input held as a catalogue needs.
inline constexpr std::size_t kMostCatalogueBytes =
    (std::size_t(kMostLines) + 1) * std::size_t(kCountPiece) * 4;

/// The first pass (the old `number`): the lines of an open catalogue;
/// nothing when there are more than kMostLines.
std::optional<std::int16_t> count_lines(textio::InputStream& in);

namespace detail {

// Where the text before last ends once its trailing blanks go, down to
// first. Eight bytes at a time while they are all blanks: a fixed column
// ends in as many blanks as its text is short of the column.
inline std::size_t last_kept(const char* text, std::size_t first, std::size_t last) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020u;
  static_assert(std::endian::native == std::endian::little, "the last byte of a word is its highest");
  while (last - first >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text + last - 8, sizeof word);
    std::uint64_t differ = word ^ kBlanks;
    if (differ != 0) return last - std::size_t(std::countl_zero(differ) / 8);
    last -= 8;
  }
  while (last > first && text[last - 1] == ' ') --last;
  return last;
}

}  // namespace detail

/// Strips the blank 0x20 from both ends, in place (the old `filtr`); gives
/// the length left. Inline, so that each field's read, unrolled, trims as
/// its own layout allows.
inline std::size_t trim_blanks(char* text, std::size_t length) {
  std::size_t first = 0;
  while (first < length && text[first] == ' ') ++first;
  std::size_t last = detail::last_kept(text, first, length);
  // Inline, the copy that may overlap: most leading blanks are one.
  if (first > 0) textio::copy_short(text, text + first, last - first);
  text[last - first] = '\0';
  return last - first;
}

/// The second pass's sinks: each record's fields are handed over as they
/// are read, and then the whole record. A sink has
///   void begin_field(Field field);   before the field is read
///   void end_field(const Museum& r, Field field, std::size_t length);
///                                    after it: the length of its text, or
///                                    of the price's rendering without sign
///   void keep(const Museum& r);      after the record
/// and takes the calls in line, so that the run's loop stays one loop.
/// RecordObserver gives a sink the field calls that it leaves alone.
struct RecordObserver {
  void begin_field(Field) {}
  void end_field(const Museum&, Field, std::size_t) {}
};

/// Two sinks or more as one, each given every call in turn.
template <class... Sinks>
class Tee {
 public:
  explicit Tee(Sinks&... sinks) : sinks_(sinks...) {}
  void begin_field(Field field) {
    std::apply([&](auto&... s) { (s.begin_field(field), ...); }, sinks_);
  }
  void end_field(const Museum& r, Field field, std::size_t length) {
    std::apply([&](auto&... s) { (s.end_field(r, field, length), ...); }, sinks_);
  }
  void keep(const Museum& r) {
    std::apply([&](auto&... s) { (s.keep(r), ...); }, sinks_);
  }

 private:
  std::tuple<Sinks&...> sinks_;
};

/// The echo of the second pass: every record on a line of its own, its
/// fields run together; the line end's flush comes after the name is read,
/// as the old program's did.
class Echo {
 public:
  explicit Echo(textio::OutputStream& out) : out_(out) {}
  void begin_field(Field) {}
  void end_field(const Museum& r, Field field, std::size_t length) {
    if (field == Field::name) out_.line_end();
    if (field == Field::price) {
      out_.write_real_text(r.price_text);
    } else {
      out_.write_in_line(text_of(r, layout_of(field)), length);
    }
  }
  void keep(const Museum&) {}

 private:
  textio::OutputStream& out_;
};

/// Every price folded into the bounds, the first record's setting both.
class PriceFold final : public RecordObserver {
 public:
  explicit PriceFold(PriceBounds& prices) : prices_(prices) {}
  void keep(const Museum& r) {
    if (first_) prices_.lowest = prices_.highest = r.price;
    first_ = false;
    if (r.price < prices_.lowest) prices_.lowest = r.price;
    if (r.price > prices_.highest) prices_.highest = r.price;
  }

 private:
  PriceBounds& prices_;
  bool first_ = true;
};

namespace detail {

// One field read into the record as the run reads it: a text field by its
// bounded line read, then trimmed; the price by the number read, left as
// it was when that fails, and rendered. Gives the length of the text, or of
// the price's rendering without its sign.
inline std::size_t read_field(textio::InputStream& in, Museum& record, Field field) {
  if (field == Field::price) {  // what follows the number, up to 79 characters, is the hours
    read_number(in, record.price);
    set_price(record, record.price);
    return record.price_text.length;
  }
  const FieldLayout& layout = layout_of(field);
  char* text = text_of(record, layout);
  return trim_blanks(text, in.read_line(text, layout.capacity));
}

}  // namespace detail

/// The second pass (the old `vvod`): count records, one per line of an
/// open catalogue, each handed to the sink field by field as it is read.
/// Each reads as into zeroed fields, as a fresh table's are: a text
/// field's read stores its text and a NUL even when it fails, so that what
/// lies past the NUL, which nothing reads, may be the record before's,
/// and the price, which a failed read leaves as it was, is zeroed. The
/// reads go on past a failure, as the old program's did, and give blank
/// records.
template <class Sink>
void read_records(textio::InputStream& in, std::size_t count, Sink& sink) {
  Museum r{};
  for (std::size_t i = 0; i < count; ++i) {
    r.price = 0;
    // Unrolled, so that each field's read is made for its own layout.
#pragma GCC unroll 5
    for (const FieldLayout& layout : kFieldTable) {
      sink.begin_field(layout.field);
      std::size_t length = detail::read_field(in, r, layout.field);
      sink.end_field(r, layout.field, length);
    }
    sink.keep(r);
  }
}

/// The same, echoed, the prices folded, and each record kept in its
/// element of the table.
void read_records(textio::InputStream& in, textio::OutputStream& echo, std::span<Museum> table,
                  PriceBounds& prices);

}  // namespace catalogue
