#include "exchange/xlsx.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <utility>

#include "exchange/zip.h"

namespace exchange {
namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr char kRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr char kMain[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The package's fixed parts: what each part is, where the workbook is,
// its one sheet and its styles (0 the cells', 1 the header's, in bold).
constexpr char kContentTypes[] =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\""
    " ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\""
    " ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\""
    " ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

std::string relationship(std::string_view id, std::string_view type, std::string_view target) {
  return std::string("<Relationship Id=\"") + std::string(id) + "\" Type=\"" + kRelationships + "/" +
         std::string(type) + "\" Target=\"" + std::string(target) + "\"/>";
}

std::string relationships(std::string_view inside) {
  return std::string(kDeclaration) +
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         std::string(inside) + "</Relationships>";
}

// The sheet's name is no translated text: the workbook's bytes do not
// depend on the user's language.
std::string workbook_part() {
  return std::string(kDeclaration) + "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelationships +
         "\"><sheets><sheet name=\"museums\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

std::string styles_part() {
  return std::string(kDeclaration) + "<styleSheet xmlns=\"" + kMain +
         "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
         "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
         "borderId=\"0\"/></cellStyleXfs>"
         "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
         "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
         "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "</styleSheet>";
}

// A column's letters as a cell's reference gives them: A to Z, AA, AB, ...
void append_column_name(std::string& out, std::size_t column) {
  char letters[16];
  char* first = std::end(letters);
  for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) *--first = char('A' + (n - 1) % 26);
  out.append(first, std::end(letters));
}

void append_number(std::string& out, std::size_t number) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// The characters a text shows: its bytes but UTF-8's continuation bytes.
std::size_t characters_of(std::string_view utf8) {
  return std::size_t(std::count_if(utf8.begin(), utf8.end(),
                                   [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Text as XML element content. The tab and the line breaks as references,
// which a reader keeps as they are (a CR written as itself would be read
// as a line feed); the other controls, which XML 1.0 cannot hold at all,
// as the console shows them in a message.
// A run of characters that need none is added at once.
std::string_view escaped(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '\t':
      return "&#9;";
    case '\n':
      return "&#10;";
    case '\r':
      return "&#13;";
    default:
      return static_cast<unsigned char>(c) < 0x20 ? "?" : "";
  }
}

void append_escaped(std::string& out, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view escape = escaped(text[i]);
    if (escape.empty()) continue;
    out.append(text, plain, i - plain).append(escape);
    plain = i + 1;
  }
  out.append(text, plain);
}

// Excel's widths are in characters of the default font; two more leave
// room beside the text, and 255 is the most it takes.
constexpr std::size_t kWidthPadding = 2;
constexpr std::size_t kWidestColumn = 255;

}  // namespace

XlsxSheet::XlsxSheet(std::span<const std::string_view> header) {
  for (std::string_view name : header) {
    open_cell(characters_of(name));
    rows_ += " s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
    append_escaped(rows_, name);
    rows_ += "</t></is></c>";
  }
  end_row();
}

void XlsxSheet::open_cell(std::size_t shown_characters) {
  if (!row_open_) {
    rows_ += "<row r=\"";
    append_number(rows_, row_);
    rows_ += "\">";
  }
  row_open_ = true;
  if (column_ >= widths_.size()) widths_.resize(column_ + 1, 0);
  widths_[column_] = std::max(widths_[column_], shown_characters);
  rows_ += "<c r=\"";
  append_column_name(rows_, column_);
  append_number(rows_, row_);
  rows_ += '"';
  ++column_;
}

void XlsxSheet::number(std::string_view decimal) {
  open_cell(decimal.size());
  rows_.append("><v>").append(decimal).append("</v></c>");
}

// An inline string, never a formula, whatever it begins with.
void XlsxSheet::text(std::string_view utf8) {
  if (utf8.empty()) return skip();
  open_cell(characters_of(utf8));
  rows_ += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
  append_escaped(rows_, utf8);
  rows_ += "</t></is></c>";
}

void XlsxSheet::skip() { ++column_; }

void XlsxSheet::end_row() {
  if (row_open_) rows_ += "</row>";
  row_open_ = false;
  ++row_;
  column_ = 0;
}

std::string XlsxSheet::workbook() && {
  std::string head = std::string(kDeclaration) + "<worksheet xmlns=\"" + kMain + "\"><dimension ref=\"A1:";
  append_column_name(head, widths_.empty() ? 0 : widths_.size() - 1);
  append_number(head, row_ - 1);
  head +=
      "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\">"
      "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
      "<selection pane=\"bottomLeft\"/></sheetView></sheetViews><cols>";
  for (std::size_t column = 0; column < widths_.size(); ++column) {
    std::string number = std::to_string(column + 1);
    head.append("<col min=\"")
        .append(number)
        .append("\" max=\"")
        .append(number)
        .append("\" width=\"")
        .append(std::to_string(std::min(widths_[column] + kWidthPadding, kWidestColumn)))
        .append("\" customWidth=\"1\"/>");
  }
  head += "</cols><sheetData>";

  // The rows, the most of the workbook, go into the package as they are,
  // not copied into a sheet first.
  StoredZip zip;
  zip.add("[Content_Types].xml", {kDeclaration, kContentTypes});
  zip.add("_rels/.rels", {relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))});
  zip.add("xl/workbook.xml", {workbook_part()});
  zip.add("xl/_rels/workbook.xml.rels",
          {relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml") +
                         relationship("rId2", "styles", "styles.xml"))});
  zip.add("xl/styles.xml", {styles_part()});
  zip.add("xl/worksheets/sheet1.xml", {head, rows_, "</sheetData></worksheet>"});
  rows_.clear();
  return std::move(zip).finish();
}

}  // namespace exchange
