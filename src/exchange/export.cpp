#include "exchange/export.h"

#include <array>
#include <iterator>
#include <string_view>
#include <utility>

#include "charsets/cp866.h"
#include "check/catalogue_check.h"
#include "exchange/csv.h"
#include "exchange/xlsx.h"

namespace exchange {
namespace {

using catalogue::FieldLayout;
using catalogue::kFieldTable;
using catalogue::Museum;

// A text field in UTF-8; the price as the fewest digits that read back
// to it, a number for any program that reads the export.
std::string exported_text(const Museum& r, const FieldLayout& layout) {
  if (layout.field != catalogue::Field::price) return charsets::utf8_of_cp866(catalogue::text_of(r, layout));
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

// The workbook's columns are the CSV's, the price as a number and, after
// it, as the report shows it.
class XlsxExport final : public catalogue::CheckedSink {
 public:
  XlsxExport() : sheet_(header()) {}
  void keep(std::size_t line, const Museum& r) override {
    if (line > 0) {
      sheet_.number(std::to_string(line));
    } else {
      sheet_.skip();
    }
    for (const FieldLayout& layout : kFieldTable) {
      if (layout.field != catalogue::Field::price) {
        sheet_.text(charsets::utf8_of_cp866(catalogue::text_of(r, layout)));
        continue;
      }
      sheet_.number(catalogue::price_decimal(r));
      sheet_.text(catalogue::price_shown(r));
    }
    sheet_.end_row();
  }
  std::string workbook() && { return std::move(sheet_).workbook(); }

 private:
  static std::array<std::string_view, catalogue::kFieldCount + 2> header() {
    std::array<std::string_view, catalogue::kFieldCount + 2> names{"line"};
    std::size_t at = 1;
    for (const FieldLayout& layout : kFieldTable) {
      names[at++] = layout.label;
      if (layout.field == catalogue::Field::price) names[at++] = kPriceShown;
    }
    return names;
  }

  XlsxSheet sheet_;
};

}  // namespace

Exported export_records(const catalogue::CatalogueSource& source, ExportFormat format) {
  Exported exported{{}, 0};
  if (format == ExportFormat::csv) {
    CsvExport csv(exported.text);
    catalogue::findings_of(source, false, exported.findings, &csv);
  } else if (format == ExportFormat::xlsx) {
    XlsxExport xlsx;
    catalogue::findings_of(source, false, exported.findings, &xlsx);
    exported.text = std::move(xlsx).workbook();
  } else {
    JsonExport json(exported.text);
    catalogue::findings_of(source, false, exported.findings, &json);
    json.end();
  }
  return exported;
}

}  // namespace exchange
