#include "exchange/export.h"

#include <string_view>

#include "check/catalogue_check.h"
#include "console/cp866.h"
#include "exchange/csv.h"

namespace exchange {
namespace {

using catalogue::FieldLayout;
using catalogue::kFieldTable;
using catalogue::Museum;

std::string utf8_of(std::string_view cp866) {
  std::string out;
  for (char c : cp866) {
    unsigned char bytes[console::kMostUtf8Bytes];
    unsigned char* end = console::put_utf8(static_cast<unsigned char>(c), bytes);
    out.append(reinterpret_cast<const char*>(bytes), std::size_t(end - bytes));
  }
  return out;
}

// A text field in UTF-8; the price as the fewest digits that read back
// to it, a number for any program that reads the export.
std::string exported_text(const Museum& r, const FieldLayout& layout) {
  if (layout.field != catalogue::Field::price) return utf8_of(catalogue::text_of(r, layout));
  return catalogue::price_decimal(r);
}

// After the price, the report's text of it: what the run shows, which a
// float's digits past the sixth make another number ("99.989998").
constexpr std::string_view kPriceShown = "price_shown";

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

// Each format is a sink of the records as the check hands them over,
// writing its text as they come.
class CsvExport final : public catalogue::CheckedSink {
 public:
  explicit CsvExport(std::string& out) : out_(out) {
    out_ += "line";
    for (const FieldLayout& layout : kFieldTable) {
      out_.append(",").append(layout.label);
      if (layout.field == catalogue::Field::price) out_.append(",").append(kPriceShown);
    }
    out_ += "\r\n";
  }
  void keep(std::size_t line, const Museum& r) override {
    if (line > 0) out_ += std::to_string(line);
    for (const FieldLayout& layout : kFieldTable) {
      out_.append(",").append(csv_field(exported_text(r, layout)));
      if (layout.field == catalogue::Field::price) out_.append(",").append(catalogue::price_shown(r));
    }
    out_ += "\r\n";
  }

 private:
  std::string& out_;
};

class JsonExport final : public catalogue::CheckedSink {
 public:
  explicit JsonExport(std::string& out) : out_(out) { out_ += '['; }
  void keep(std::size_t line, const Museum& r) override {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_.append("{\"line\":").append(line > 0 ? std::to_string(line) : std::string("null"));
    for (const FieldLayout& layout : kFieldTable) {
      out_.append(",").append(json_string(layout.label)).append(":");
      if (layout.field != catalogue::Field::price) {
        out_.append(json_string(exported_text(r, layout)));
        continue;
      }
      // Every price is finite (the read saturates), so it is always a
      // JSON number, which has no NaN or infinity.
      out_.append(catalogue::price_decimal(r)).append(",").append(json_string(kPriceShown)).append(":");
      out_.append(json_string(catalogue::price_shown(r)));
    }
    out_ += "}";
  }
  void end() { out_ += "\n]\n"; }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace

Exported export_records(const catalogue::CatalogueSource& source, ExportFormat format) {
  Exported exported{{}, 0};
  if (format == ExportFormat::csv) {
    CsvExport csv(exported.text);
    catalogue::findings_of(source, false, exported.findings, &csv);
  } else {
    JsonExport json(exported.text);
    catalogue::findings_of(source, false, exported.findings, &json);
    json.end();
  }
  return exported;
}

}  // namespace exchange
