// The catalogue file reader: counts the lines, then reads one museum per
// line from fixed columns, echoing each and folding its price into the
// bounds. Works on open streams; the files are the run's.
#pragma once

#include <cstdint>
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

/// Strips the blank 0x20 from both ends, in place (the old `filtr`); gives
/// the length left.
std::size_t trim_blanks(char* text, std::size_t length);

}  // namespace catalogue
