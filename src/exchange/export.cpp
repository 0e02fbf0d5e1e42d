#include "exchange/export.h"

#include <array>
#include <charconv>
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

// Where a record's field is made before it is written, in room that every
// field reuses: its text in UTF-8, three bytes a character at most, the
// hours the longest; or the price's decimal.
struct FieldText {
  std::array<char, sizeof(Museum::hours) * charsets::kMostUtf8Bytes> utf8;
  std::string price;
};
static_assert(sizeof(Museum::name) <= sizeof(Museum::hours) &&
              sizeof(Museum::kind) <= sizeof(Museum::hours) &&
              sizeof(Museum::address) <= sizeof(Museum::hours));

// A field's text in UTF-8.
std::string_view utf8_of(std::string_view cp866, FieldText& made) {
  auto* start = reinterpret_cast<unsigned char*>(made.utf8.data());
  unsigned char* end =
      charsets::put_utf8_run(reinterpret_cast<const unsigned char*>(cp866.data()), cp866.size(), start);
  return std::string_view(made.utf8.data(), std::size_t(end - start));
}

// A text field in UTF-8; the price as the fewest digits that read back
// to it, a number for any program that reads the export.
std::string_view exported_text(const Museum& r, const FieldLayout& layout, FieldText& made) {
  if (layout.field != catalogue::Field::price) return utf8_of(catalogue::text_of(r, layout), made);
  made.price = catalogue::price_decimal(r);
  return made.price;
}

void append_number(std::string& out, std::size_t number) {
  char digits[24];
  std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, number);
  out.append(digits, end.ptr);
}

// After the price, the report's text of it: what the run shows, which a
// float's digits past the sixth make another number ("99.989998").
constexpr std::string_view kPriceShown = "price_shown";

// A JSON string: the quote and the backslash escaped, the controls as
// \u00XX; the rest, UTF-8 included, as it is, a run at a time.
void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool quoted = c == '"' || c == '\\';
    if (!quoted && static_cast<unsigned char>(c) >= 0x20) continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    if (quoted) {
      out += '\\';
      out += c;
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    }
  }
  out.append(text, plain);
  out += '"';
}

// The text of the records as they come, given to the sink a piece at a
// time, each piece whole records: the export holds one piece, however
// long the catalogue.
class Pieces {
 public:
  explicit Pieces(const TextSink& sink) : sink_(sink) { text_.reserve(kPiece + kPiece / 2); }
  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;
  std::string& text() { return text_; }
  /// After each record: a full piece goes to the sink.
  void record_done() {
    if (text_.size() >= kPiece) give();
  }
  /// The last piece; whether the sink took every one.
  bool finish() {
    give();
    return written_;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t(64) << 10;
  void give() {
    if (written_ && !text_.empty()) written_ = sink_(text_);
    text_.clear();
  }
  const TextSink& sink_;
  std::string text_;
  bool written_ = true;  // nothing more is given once a piece was not
};

// Each format is a sink of the records as the check hands them over,
// writing its text as they come, into the piece being made and room for a
// field that it reuses.
class CsvExport final : public catalogue::CheckedSink {
 public:
  explicit CsvExport(Pieces& pieces) : pieces_(pieces), out_(pieces.text()) {
    out_ += "line";
    for (const FieldLayout& layout : kFieldTable) {
      out_.append(",").append(layout.label);
      if (layout.field == catalogue::Field::price) out_.append(",").append(kPriceShown);
    }
    out_ += "\r\n";
  }
  void keep(std::size_t line, const Museum& r) override {
    if (line > 0) append_number(out_, line);
    for (const FieldLayout& layout : kFieldTable) {
      out_ += ',';
      append_csv_field(out_, exported_text(r, layout, field_));
      if (layout.field == catalogue::Field::price) out_.append(",").append(catalogue::price_shown(r));
    }
    out_ += "\r\n";
    pieces_.record_done();
  }

 private:
  Pieces& pieces_;
  std::string& out_;
  FieldText field_;
};

class JsonExport final : public catalogue::CheckedSink {
 public:
  explicit JsonExport(Pieces& pieces) : pieces_(pieces), out_(pieces.text()) { out_ += '['; }
  void keep(std::size_t line, const Museum& r) override {
    out_ += first_ ? "\n" : ",\n";
    first_ = false;
    out_.append("{\"line\":");
    if (line > 0) {
      append_number(out_, line);
    } else {
      out_ += "null";
    }
    for (const FieldLayout& layout : kFieldTable) {
      out_ += ',';
      append_json_string(out_, layout.label);
      out_ += ':';
      if (layout.field != catalogue::Field::price) {
        append_json_string(out_, exported_text(r, layout, field_));
        continue;
      }
      // Every price is finite (the read saturates), so it is always a
      // JSON number, which has no NaN or infinity.
      out_.append(catalogue::price_decimal(r)).append(",");
      append_json_string(out_, kPriceShown);
      out_ += ':';
      append_json_string(out_, catalogue::price_shown(r));
    }
    out_ += "}";
    pieces_.record_done();
  }
  void end() { out_ += "\n]\n"; }

 private:
  Pieces& pieces_;
  std::string& out_;
  FieldText field_;
  bool first_ = true;
};

// The workbook's columns are the CSV's, the price as a number and, after
// it, as the report shows it.
class XlsxExport final : public catalogue::CheckedSink {
 public:
  XlsxExport() : sheet_(header()) {}
  void keep(std::size_t line, const Museum& r) override {
    if (line > 0) {
      char digits[24];
      sheet_.number(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, line).ptr));
    } else {
      sheet_.skip();
    }
    for (const FieldLayout& layout : kFieldTable) {
      if (layout.field != catalogue::Field::price) {
        sheet_.text(utf8_of(catalogue::text_of(r, layout), field_));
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
  FieldText field_;
};

}  // namespace

Exported export_records(const catalogue::CatalogueSource& source, ExportFormat format, const TextSink& sink) {
  Exported exported{0, true};
  if (format == ExportFormat::xlsx) {
    XlsxExport xlsx;
    catalogue::findings_of(source, false, exported.findings, &xlsx);
    exported.written = sink(std::move(xlsx).workbook());
    return exported;
  }
  Pieces pieces(sink);
  if (format == ExportFormat::csv) {
    CsvExport csv(pieces);
    catalogue::findings_of(source, false, exported.findings, &csv);
  } else {
    JsonExport json(pieces);
    catalogue::findings_of(source, false, exported.findings, &json);
    json.end();
  }
  exported.written = pieces.finish();
  return exported;
}

}  // namespace exchange
