// The catalogue file reader: counts the lines, then reads one museum per
// line from fixed columns, echoing each and folding its price into the
// bounds.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "catalogue/messages.h"
#include "catalogue/museum.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {

struct Run;

/// Largest count that the signed 16-bit line count holds.
inline constexpr std::int16_t kMostLines = 32767;

/// The fields of a record, in the order in which a line gives them.
enum class Field { name, kind, address, price, hours };
inline constexpr Field kFields[] = {Field::name, Field::kind, Field::address, Field::price, Field::hours};

/// Reads one field into the record as the run reads it: a text field by
/// its bounded line read, then trimmed; the price by the number read, and
/// left as it was when that fails. Gives the text's length; 0 for the price.
std::size_t read_field(textio::InputStream& in, Museum& record, Field field);

/// The first pass (the old `number`): opens the catalogue, counts its
/// lines into count and closes it.
Outcome count_lines(Run& run, const char* name, std::int16_t& count);

/// The second pass (the old `vvod`): opens the catalogue again, echoes the
/// count, reads one record per line of run.table and closes it.
Outcome read_records(Run& run, const char* name);

/// The count of an open catalogue: a line longer than the count's work
/// buffer counts once for every 254 characters.
Outcome count_lines_in(textio::InputStream& in, std::int16_t& count);

/// Reads the records from an open catalogue, each echoed on the console as
/// it is read, its fields run together, and its price folded into prices.
void read_records_from(textio::InputStream& in, textio::OutputStream& echo, std::span<Museum> table,
                       PriceBounds& prices);

/// Strips the blank 0x20 from both ends, in place (the old `filtr`); gives
/// the length left.
std::size_t trim_blanks(char* text, std::size_t length);
inline std::size_t trim_blanks(char* text) { return trim_blanks(text, std::strlen(text)); }

}  // namespace catalogue
