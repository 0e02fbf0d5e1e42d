// The CSV that spreadsheets and scripts save, read into rows of cells for
// the table import of import.h: its bytes in the set that -f names (UTF-8
// unless named, a byte-order mark dropped), a comma, a semicolon or a tab
// between the cells, whichever the header line holds most of, and CR LF,
// LF or a CR alone after each line. The CSV is read a block at a time,
// each cell cut to what tells its faults, so that a cell or a column,
// however long, costs little memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "charsets/charset.h"
#include "exchange/import.h"

namespace exchange {

/// Where the CSV's bytes come from, as they stand: no text-mode rule, since
/// a CR or a Ctrl-Z in a field is the CSV's own. Each call fills up to room
/// bytes of into and gives how many, 0 at the end, -1 on a read error.
/// Whoever opened the file reads it; a test gives bytes it holds.
using CsvBytes = std::function<std::ptrdiff_t(unsigned char* into, std::size_t room)>;

/// The CSV that bytes gives, read to its end; name is the file's, for the
/// messages, which quote its text in UTF-8 when utf8_terminal says so.
Imported import_csv(std::string_view name, const CsvBytes& bytes, charsets::Charset charset,
                    bool utf8_terminal);

}  // namespace exchange
