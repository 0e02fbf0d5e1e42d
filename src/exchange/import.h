// A catalogue made from CSV: a header naming at least the columns name,
// kind, address, price and hours, in any order (others are ignored); each
// record on one line in the columns the run reads, code page 866 with CR
// LF. A record that would not come back from the catalogue exactly as it
// stands in the CSV is refused, and so are more records than the run
// counts; a price comes back as the value the run reads, a decimal comma
// taken for the point. The CSV is read a block at a time, so that a column that is not
// taken, however long, costs no memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "charsets/charset.h"

namespace exchange {

struct Imported {
  std::string catalogue;            // empty when anything was refused
  std::vector<std::string> errors;  // "FILE:LINE: message", one each
  bool read_failed = false;         // the file could not be read to its end; nothing else is said
};

/// Where the CSV's bytes come from, as they stand: no text-mode rule, since
/// a CR or a Ctrl-Z in a field is the CSV's own. Each call fills up to room
/// bytes of into and gives how many, 0 at the end, -1 on a read error.
/// Whoever opened the file reads it; a test gives bytes it holds.
using CsvBytes = std::function<std::ptrdiff_t(unsigned char* into, std::size_t room)>;

/// The CSV that bytes gives, read to its end; name is the file's, for the
/// messages.
Imported import_csv(std::string_view name, const CsvBytes& bytes, charsets::Charset charset);

}  // namespace exchange
