#include "exchange/xlsx.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace exchange {
namespace {

std::size_t little_endian(std::string_view bytes, std::size_t at, int count) {
  std::size_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The bytes of a part of the package, walking its stored entries' local
// headers; empty when it has none of that name.
std::string part(std::string_view package, std::string_view name) {
  for (std::size_t at = 0; package.substr(at, 4) == "PK\3\4";) {
    std::size_t size = little_endian(package, at + 18, 4);
    std::size_t name_length = little_endian(package, at + 26, 2);
    std::size_t data = at + 30 + name_length + little_endian(package, at + 28, 2);
    if (package.substr(at + 30, name_length) == name) return std::string(package.substr(data, size));
    at = data + size;
  }
  return {};
}

std::string sheet_of(XlsxSheet&& sheet) {
  return part(std::move(sheet).workbook(), "xl/worksheets/sheet1.xml");
}

constexpr std::string_view kHeader[] = {"line", "name", "hours"};

// What a typed text holds stays text: a leading '=', '+', '-' or '@' makes
// no formula and a leading zero stays, in an inline string, escaped; a
// control XML cannot hold is '?', the tab and the line breaks are
// references; an empty text and a skipped cell are no cell.
TEST(XlsxSheet, WritesTextAsTypedAndNumbersAsNumbers) {
  struct Case {
    std::string_view text;
    std::string_view cell;  // none for no cell
  } cases[] = {
      {"=1+1", "<t xml:space=\"preserve\">=1+1</t>"},
      {"+7", "<t xml:space=\"preserve\">+7</t>"},
      {"-5", "<t xml:space=\"preserve\">-5</t>"},
      {"@here", "<t xml:space=\"preserve\">@here</t>"},
      {"09-18", "<t xml:space=\"preserve\">09-18</t>"},
      {"A&B <c> \"d\"", "<t xml:space=\"preserve\">A&amp;B &lt;c&gt; \"d\"</t>"},
      {"a\x01z\x1B\x7F", "<t xml:space=\"preserve\">a?z?\x7F</t>"},
      {"a\tb\rc\nd", "<t xml:space=\"preserve\">a&#9;b&#13;c&#10;d</t>"},
      {"", ""},
  };
  for (const Case& c : cases) {
    XlsxSheet sheet(kHeader);
    sheet.number("7");
    sheet.text(c.text);
    sheet.skip();
    sheet.end_row();
    std::string cells = "<row r=\"2\"><c r=\"A2\"><v>7</v></c>";
    if (!c.cell.empty()) cells += "<c r=\"B2\" t=\"inlineStr\"><is>" + std::string(c.cell) + "</is></c>";
    EXPECT_NE(sheet_of(std::move(sheet)).find(cells + "</row></sheetData>"), std::string::npos) << c.text;
  }
}

// The header is the first row, in bold (style 1), and stays in view: the
// pane below it frozen. Each column is as wide as its longest cell, in
// characters (Cyrillic counts one each), two more, at most 255.
TEST(XlsxSheet, FreezesTheHeaderAndFitsEachColumnToItsText) {
  XlsxSheet sheet(kHeader);
  sheet.number("32767");
  sheet.text("Эрмитаж");
  sheet.text(std::string(300, 'x'));
  sheet.end_row();
  const std::string xml = sheet_of(std::move(sheet));
  EXPECT_NE(xml.find("<dimension ref=\"A1:C2\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
            std::string::npos);
  EXPECT_NE(
      xml.find("<row r=\"1\"><c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">line</t>"),
      std::string::npos);
  EXPECT_NE(xml.find("<cols><col min=\"1\" max=\"1\" width=\"7\" customWidth=\"1\"/>"
                     "<col min=\"2\" max=\"2\" width=\"9\" customWidth=\"1\"/>"
                     "<col min=\"3\" max=\"3\" width=\"255\" customWidth=\"1\"/></cols>"),
            std::string::npos);
}

// Past Z a column's letters go on as the sheet counts them: AA, AB, ...
TEST(XlsxSheet, NamesColumnsPastZ) {
  std::vector<std::string> names(28, "h");
  std::vector<std::string_view> header(names.begin(), names.end());
  const std::string xml = sheet_of(XlsxSheet(header));
  EXPECT_NE(xml.find("<dimension ref=\"A1:AB1\"/>"), std::string::npos);
  EXPECT_NE(xml.find("<c r=\"Z1\" s=\"1\""), std::string::npos);
  EXPECT_NE(xml.find("<c r=\"AA1\" s=\"1\""), std::string::npos);
  EXPECT_NE(xml.find("<c r=\"AB1\" s=\"1\""), std::string::npos);
}

// The package holds the parts that name each other, and nothing that
// changes from run to run: the same cells give the same bytes.
TEST(XlsxSheet, MakesAPackageOfTheWorkbookItsSheetAndStyles) {
  const std::string package = XlsxSheet(kHeader).workbook();
  for (std::string_view name : {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"})
    EXPECT_NE(part(package, name).find("<?xml version=\"1.0\""), std::string::npos) << name;
  EXPECT_EQ(XlsxSheet(kHeader).workbook(), package);
}

}  // namespace
}  // namespace exchange
