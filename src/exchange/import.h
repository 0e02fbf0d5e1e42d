// A catalogue made from CSV: a header naming at least the columns name,
// kind, address, price and hours, in any order (others are ignored); each
// record on one line in the columns the run reads, code page 866 with CR
// LF. A record that would not come back from the catalogue exactly as it
// stands in the CSV is refused, and so are more records than the run
// counts. The CSV is read a block at a time, so that a column that is not
// taken, however long, costs no memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "charsets/charset.h"
#include "platform/platform.h"

namespace exchange {

struct Imported {
  std::string catalogue;            // empty when anything was refused
  std::vector<std::string> errors;  // "FILE:LINE: message", one each
  bool read_failed = false;         // the file could not be read to its end; nothing else is said
};

/// The CSV of an open file, read to its end; name is the file's, for the
/// messages.
Imported import_csv(std::string_view name, platform::Handle file, charsets::Charset charset);

}  // namespace exchange
