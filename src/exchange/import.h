// A catalogue made from CSV: a header naming at least the columns name,
// kind, address, price and hours, in any order (others are ignored); each
// record on one line in the columns the run reads, code page 866 with CR
// LF. A record that would not come back from the catalogue exactly as it
// stands in the CSV is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "charsets/charset.h"

namespace exchange {

struct Imported {
  std::string catalogue;            // empty when anything was refused
  std::vector<std::string> errors;  // "FILE:LINE: message", one each
};

Imported import_csv(std::string_view name, std::string_view bytes, charsets::Charset charset);

}  // namespace exchange
