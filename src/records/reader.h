// The catalogue file reader: counts the lines, then reads one museum per
// line from fixed columns, echoing each and folding its price into the
// bounds. Works on open streams; the files are the run's.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "records/museum.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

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

/// Reads one field into the record as the run reads it: a text field by
/// its bounded line read, then trimmed; the price by the number read, left
/// as it was when that fails, and rendered. Gives the length of the text,
/// or of the price's rendering without its sign.
std::size_t read_field(textio::InputStream& in, Museum& record, Field field);

/// Where the second pass puts each record once it is read.
class RecordSink {
 public:
  virtual void keep(const Museum& record) = 0;

 protected:
  ~RecordSink() = default;
};

/// The second pass (the old `vvod`): count records, one per line of an
/// open catalogue, each echoed as it is read, its fields run together
/// after a line end, its price folded into prices, and then kept. Each is
/// read into zeroed fields, as a fresh table's are, since a field whose
/// read fails keeps what it held.
void read_records(textio::InputStream& in, textio::OutputStream& echo, std::size_t count, PriceBounds& prices,
                  RecordSink& sink);

/// The same, each record kept in its element of the table.
void read_records(textio::InputStream& in, textio::OutputStream& echo, std::span<Museum> table,
                  PriceBounds& prices);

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
  if (first > 0) std::memmove(text, text + first, last - first);
  text[last - first] = '\0';
  return last - first;
}

}  // namespace catalogue
