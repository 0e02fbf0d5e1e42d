// Comma-separated values as RFC 4180 has them: fields quoted where they
// hold a comma, a quote or a line break, quotes doubled inside, records
// ended by CR LF; read back with CR LF or LF alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

/// One field, quoted when it needs it.
std::string csv_field(std::string_view text);

/// A record read back: its fields and the line of the text where it starts.
struct CsvRecord {
  std::size_t line;
  std::vector<std::string> fields;
};

/// The records of a text; false, with the line of the fault, when a quoted
/// field is not closed.
bool read_csv(std::string_view text, std::vector<CsvRecord>& records, std::size_t& fault_line);

}  // namespace exchange
