#include "exchange/csv.h"

namespace exchange {

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

bool read_csv(std::string_view text, std::vector<CsvRecord>& records, std::size_t& fault_line) {
  std::size_t line = 1;
  std::size_t at = 0;
  while (at < text.size()) {
    CsvRecord record{line, {std::string()}};
    bool quoted = false;
    std::size_t quote_line = line;
    for (; at < text.size(); ++at) {
      char c = text[at];
      if (quoted) {
        if (c == '"' && at + 1 < text.size() && text[at + 1] == '"') {
          record.fields.back() += '"';
          ++at;
        } else if (c == '"') {
          quoted = false;
        } else {
          if (c == '\n') ++line;
          record.fields.back() += c;
        }
      } else if (c == '"') {
        quoted = true;
        quote_line = line;
      } else if (c == ',') {
        record.fields.emplace_back();
      } else if (c == '\n' || (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
        at += c == '\r' ? 2 : 1;
        ++line;
        break;
      } else {
        record.fields.back() += c;
      }
    }
    if (quoted) {
      fault_line = quote_line;
      return false;
    }
    records.push_back(std::move(record));
  }
  return true;
}

}  // namespace exchange
