#include "exchange/export.h"

#include <string_view>
#include <vector>

#include "charsets/cp866.h"
#include "exchange/csv.h"

namespace exchange {
namespace {

using catalogue::CheckedRecord;
using catalogue::FieldLayout;
using catalogue::kFieldTable;

// A field's text as the report shows it: the price rendered, with its sign.
std::string text_of(const CheckedRecord& r, const FieldLayout& layout) {
  if (layout.field != catalogue::Field::price)
    return charsets::utf8_of_cp866(catalogue::text_of(r.record, layout));
  return catalogue::price_shown(r.record);
}

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string as_csv(const std::vector<CheckedRecord>& records) {
  std::string out = "line";
  for (const FieldLayout& layout : kFieldTable) out.append(",").append(layout.label);
  out += "\r\n";
  for (const CheckedRecord& r : records) {
    if (r.line > 0) out += std::to_string(r.line);
    for (const FieldLayout& layout : kFieldTable) out.append(",").append(csv_field(text_of(r, layout)));
    out += "\r\n";
  }
  return out;
}

std::string as_json(const std::vector<CheckedRecord>& records) {
  std::string out = "[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CheckedRecord& r = records[i];
    out += i == 0 ? "\n" : ",\n";
    out.append("{\"line\":").append(r.line > 0 ? std::to_string(r.line) : std::string("null"));
    for (const FieldLayout& layout : kFieldTable) {
      out.append(",").append(json_string(layout.label)).append(":").append(json_string(text_of(r, layout)));
    }
    out += "}";
  }
  return out + "\n]\n";
}

}  // namespace

Exported export_records(const catalogue::CheckSource& source, ExportFormat format) {
  std::vector<CheckedRecord> records;
  std::size_t findings = 0;
  catalogue::findings_of(source, false, findings, &records);
  return {format == ExportFormat::csv ? as_csv(records) : as_json(records), findings};
}

}  // namespace exchange
