#include "exchange/xlsx_read.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "exchange/xlsx.h"
#include "exchange/zip.h"
#include "tests/program_run.h"
#include "tests/temp_dir.h"

namespace exchange {
namespace {

using testing_support::TempDir;

constexpr std::string_view kKinds[] = {"text", "number", "boolean", "date", "error"};

// A sheet's cells, one a line: "2,3 number 75.5" for B3, a long text cut
// short so that a failure shows no megabytes; or its failure's message.
std::string cells_of(std::string_view workbook) {
  auto sheet = read_first_sheet({reinterpret_cast<const unsigned char*>(workbook.data()), workbook.size()});
  if (auto* failure = std::get_if<SheetFailure>(&sheet)) return failure->message;
  std::string out;
  for (const auto& row : std::get<Sheet>(sheet).rows) {
    for (const SheetCell& cell : row) {
      out += std::to_string(cell.column) + "," + std::to_string(cell.row) + " " +
             std::string(kKinds[std::size_t(cell.kind)]) + " " +
             (cell.text.size() > 100 ? cell.text.substr(0, 100) + "..." : cell.text) + "\n";
    }
  }
  return out;
}

constexpr std::string_view kWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"main\" xmlns:r=\"rels\"><sheets>"
    "<sheet name=\"First\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Second\" sheetId=\"1\" r:id=\"rId1\"/>"
    "</sheets></workbook>";

constexpr std::string_view kRelationships =
    "<Relationships xmlns=\"rels\">"
    "<Relationship Id=\"rId1\" Type=\"http://x/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId7\" Type=\"http://x/relationships/worksheet\" "
    "Target=\"/xl/worksheets/first.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"http://x/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"http://x/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

// Styles: 0 general, 1 a built-in date (14), 2 a date of the workbook's
// own, 3 a currency of its own with a d and an m in its quoted text and
// brackets, 4 a time, 5 a number in an exponent's form; the cell styles'
// formats come after their own (cellStyleXfs), which are not the cells'.
constexpr std::string_view kStyles =
    "<styleSheet><numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"DD.MM.YYYY\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"#,##0.00\\ &quot;md&quot;[$d-419];[Red]0\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"[$-F400]h:mm:ss\\ AM/PM\"/></numFmts>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/><xf "
    "numFmtId=\"164\"/>"
    "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/><xf numFmtId=\"11\"/></cellXfs></styleSheet>";

// The shared strings: plain, rich text in runs, with a phonetic guide.
constexpr std::string_view kSharedStrings =
    "<sst count=\"4\" uniqueCount=\"4\"><si><t>name</t></si><si><t xml:space=\"preserve\"> A&amp;B </t></si>"
    "<si><r><rPr><b/></rPr><t>\xD0\xAD\xD1\x80</t></r><r><t>\xD0\xBC\xD0\xB8\xD1\x82\xD0\xB0\xD0\xB6</t></"
    "r></si>"
    "<si><t>\xE6\x9D\xB1</t><rPh sb=\"0\" eb=\"1\"><t>\xE3\x83\x88\xE3\x82\xA6</t></rPh></si></sst>";

std::string workbook_of(std::string_view sheet, std::string_view shared_strings = kSharedStrings,
                        std::string_view styles = kStyles) {
  StoredZip zip;
  zip.add("xl/workbook.xml", {kWorkbook});
  zip.add("xl/_rels/workbook.xml.rels", {kRelationships});
  zip.add("xl/sharedStrings.xml", {shared_strings});
  zip.add("xl/styles.xml", {styles});
  zip.add("xl/worksheets/sheet1.xml", {"<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c></row>"
                                       "</sheetData></worksheet>"});
  zip.add("xl/worksheets/first.xml", {sheet});
  return std::move(zip).finish();
}

std::string sheet_of(std::string_view rows) {
  return "<worksheet xmlns=\"main\"><dimension ref=\"A1:E9\"/><sheetData>" + std::string(rows) +
         "</sheetData></worksheet>";
}

// Each kind of cell, from the first sheet the workbook lists (not the
// first part): shared strings (rich text joined, the phonetic guide left
// out), inline strings, a formula's text result, numbers, booleans,
// errors; dates by their style or type. A cell without a value and a row
// without cells are absent; a row or cell without its reference follows
// the one before.
TEST(ReadFirstSheet, GivesEachKindOfCell) {
  const std::string sheet = sheet_of(
      "<row r=\"1\" spans=\"1:5\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\" s=\"3\"><v>1</v></c>"
      "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"E1\" t=\"s\"><v>3</v></c></row>"
      "<row r=\"2\"><c r=\"A2\" s=\"1\"/><c r=\"B2\" s=\"2\"/></row>"
      "<row r=\"4\"><c r=\"A4\" t=\"inlineStr\"><is><t>09-18</t></is></c>"
      "<c r=\"B4\" t=\"inlineStr\"><is><r><t>=1</t></r><r><t>+1</t></r></is></c>"
      "<c r=\"C4\" t=\"str\"><f>A4&amp;\"x\"</f><v>09-18x</v></c><c r=\"D4\" "
      "t=\"inlineStr\"><is><t/></is></c></row>"
      "<row r=\"5\"><c r=\"A5\"><v>75.5</v></c><c r=\"B5\" t=\"n\" s=\"3\"><v>-1E+20</v></c>"
      "<c r=\"C5\" s=\"5\"><v>500</v></c><c r=\"D5\" t=\"b\"><v>1</v></c><c r=\"E5\" "
      "t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
      "</row>"
      "<row><c s=\"1\"><v>45306</v></c><c s=\"2\"><v>45306</v></c><c s=\"4\"><v>0.5</v></c>"
      "<c t=\"d\"><v>2024-01-15T00:00:00</v></c><c s=\"9\"><v>7</v></c></row>");
  EXPECT_EQ(
      cells_of(workbook_of(sheet)),
      "1,1 text name\n2,1 text  A&B \n3,1 text \xD0\xAD\xD1\x80\xD0\xBC\xD0\xB8\xD1\x82\xD0\xB0\xD0\xB6\n"
      "5,1 text \xE6\x9D\xB1\n"
      "1,4 text 09-18\n2,4 text =1+1\n3,4 text 09-18x\n4,4 text \n"
      "1,5 number 75.5\n2,5 number -1E+20\n3,5 number 500\n4,5 boolean 1\n5,5 error #DIV/0!\n"
      "1,6 date 45306\n2,6 date 45306\n3,6 date 0.5\n4,6 date 2024-01-15T00:00:00\n5,6 number 7\n");
}

// Elements named with a prefix, as some programs write them, are read by
// their local names; a workbook without shared strings or styles has
// numbers and inline strings alone.
TEST(ReadFirstSheet, ReadsPrefixedElementsAndAWorkbookOfNoSharedParts) {
  StoredZip zip;
  zip.add("xl/workbook.xml",
          {"<x:workbook xmlns:x=\"m\" xmlns:r=\"r\"><x:sheets><x:sheet r:id=\"a\"/></x:sheets>"
           "</x:workbook>"});
  zip.add("xl/_rels/workbook.xml.rels",
          {"<Relationships><Relationship Id=\"a\" Type=\"t/worksheet\" Target=\"s.xml\"/></Relationships>"});
  zip.add("xl/s.xml",
          {"<x:worksheet xmlns:x=\"m\"><x:sheetData><x:row r=\"3\"><x:c r=\"AB3\"><x:v>1</x:v></x:c>"
           "<x:c r=\"XFD3\" t=\"inlineStr\"><x:is><x:t>z</x:t></x:is></x:c></x:row></x:sheetData>"
           "</x:worksheet>"});
  EXPECT_EQ(cells_of(std::move(zip).finish()), "28,3 number 1\n16384,3 text z\n");
}

// The export's own workbook gives back its cells: the header, the line and
// the price as numbers, the texts as typed.
TEST(ReadFirstSheet, ReadsBackTheExportsWorkbook) {
  constexpr std::string_view header[] = {"line", "name", "price"};
  XlsxSheet sheet(header);
  sheet.number("1");
  sheet.text("=1+1 A&B <c>\t\r\n");
  sheet.number("99.99");
  sheet.end_row();
  sheet.number("2");
  sheet.skip();
  sheet.number("0");
  sheet.end_row();
  EXPECT_EQ(cells_of(std::move(sheet).workbook()),
            "1,1 text line\n2,1 text name\n3,1 text price\n"
            "1,2 number 1\n2,2 text =1+1 A&B <c>\t\r\n\n3,2 number 99.99\n"
            "1,3 number 2\n3,3 number 0\n");
}

// Workbooks damaged or hostile, each in one way, refused with why: the
// zip's own refusals pass through as they are.
TEST(ReadFirstSheet, RefusesWhatNoSpreadsheetSaves) {
  auto without = [](std::string_view name) {
    StoredZip zip;
    if (name != "xl/workbook.xml") zip.add("xl/workbook.xml", {kWorkbook});
    if (name != "xl/_rels/workbook.xml.rels") zip.add("xl/_rels/workbook.xml.rels", {kRelationships});
    zip.add("xl/worksheets/first.xml", {sheet_of("")});
    return std::move(zip).finish();
  };
  std::string many_rows;
  for (std::size_t row = 1; row <= kSheetMostRows + 1; ++row)
    many_rows += "<row><c><v>" + std::to_string(row) + "</v></c></row>";
  std::string many_cells;
  for (std::size_t row = 1; row <= kSheetMostRows; ++row) {
    many_cells += "<row>";
    for (int cell = row == 1 ? 17 : 16; cell > 0; --cell) many_cells += "<c><v>1</v></c>";
    many_cells += "</row>";
  }
  // One shared string of 1 MiB, named by more cells than 64 MiB of text.
  const std::string large = "<sst><si><t>" + std::string(1 << 20, 'x') + "</t></si></sst>";
  std::string amplified;
  for (int cell = 0; cell < 65; ++cell) amplified += "<c t=\"s\"><v>0</v></c>";
  const std::string billion_laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
      "<!ENTITY lol2 "
      "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]><sst><si><t>&lol2;</t></si></sst>";
  struct Case {
    std::string label;
    std::string workbook;
    std::string_view message;
  } cases[] = {
      {"not a zip", "PK\3\4", "not a zip archive: it has no end of a central directory"},
      {"no workbook part", without("xl/workbook.xml"),
       "the workbook lacks a part that it names or that every workbook has"},
      {"no relationships", without("xl/_rels/workbook.xml.rels"),
       "the workbook lacks a part that it names or that every workbook has"},
      {"an entity in the shared strings", workbook_of(sheet_of(""), billion_laughs),
       "a part of the workbook declares a document type or entities, which are not read"},
      {"no such shared string", workbook_of(sheet_of("<row><c t=\"s\"><v>4</v></c></row>")),
       "a cell of the sheet refers to a shared string that the workbook lacks"},
      {"a shared string's index not a number", workbook_of(sheet_of("<row><c t=\"s\"><v>x</v></c></row>")),
       "a cell of the sheet refers to a shared string that the workbook lacks"},
      {"a type of no workbook", workbook_of(sheet_of("<row><c t=\"x\"><v>1</v></c></row>")),
       "a cell of the sheet is of a type that workbooks do not have"},
      {"a reference to no cell", workbook_of(sheet_of("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>")),
       "a cell of the sheet has a reference that names no cell"},
      {"a column past XFD", workbook_of(sheet_of("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")),
       "a cell of the sheet has a reference that names no cell"},
      {"a cell outside its row", workbook_of(sheet_of("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>")),
       "the sheet's cells are not in order"},
      {"cells out of order",
       workbook_of(sheet_of("<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>1</v></c></row>")),
       "the sheet's cells are not in order"},
      {"a cell outside any row", workbook_of(sheet_of("<c><v>1</v></c>")),
       "a cell of the sheet has a reference that names no cell"},
      {"rows out of order", workbook_of(sheet_of("<row r=\"2\"/><row r=\"2\"/>")),
       "the sheet's rows are not numbered in order"},
      {"a row past the sheet's last", workbook_of(sheet_of("<row r=\"1048577\"/>")),
       "the sheet's rows are not numbered in order"},
      {"more rows than a catalogue", workbook_of(sheet_of(many_rows)),
       "the sheet has more rows than a catalogue has records"},
      {"more cells than a catalogue", workbook_of(sheet_of(many_cells)),
       "the sheet has more cells than a catalogue's could have"},
      {"a shared string many times", workbook_of(sheet_of("<row>" + amplified + "</row>"), large),
       "the sheet's cells hold more text than a catalogue's could"},
      {"no sheet", workbook_of(""), "a part of the workbook is not well-formed XML"},
  };
  for (const Case& c : cases) EXPECT_EQ(cells_of(c.workbook), c.message) << c.label;
  StoredZip no_sheet;
  no_sheet.add("xl/workbook.xml", {"<workbook><sheets/></workbook>"});
  no_sheet.add("xl/_rels/workbook.xml.rels", {kRelationships});
  EXPECT_EQ(cells_of(std::move(no_sheet).finish()), "the workbook has no sheet");
}

// The programs that save workbooks below are Linux programs, run by the
// shell; the Windows build reads what they save by the same code.
#ifdef _WIN32
constexpr bool kPosixShell = false;
#else
constexpr bool kPosixShell = true;
#endif

// Workbooks that the programs users keep them in saved: LibreOffice's of a
// CSV (shared strings, a date it took the text for, numbers) and of the
// export's own workbook, openpyxl's of its cells of each type.
TEST(ReadFirstSheet, ReadsWhatLibreOfficeSaves) {
  if (!kPosixShell) GTEST_SKIP() << "no Linux programs for the Windows build";
  NEED(std::system("command -v soffice >/dev/null") == 0, "soffice, to save workbooks as users do");
  TempDir dir;
  dir.write("k.csv",
            "name,price,hours,opened\n\xD0\xAD\xD1\x80\xD0\xBC\xD0\xB8\xD1\x82\xD0\xB0\xD0\xB6,500,09-18,"
            "2024-01-15\n"
            "\"A&B <c>\",75.5,,\n");
  ASSERT_EQ(
      std::system(
          ("cd " + dir.path() + " && soffice -env:UserInstallation=file://" + dir.file("office") +
           " --headless --infilter=CSV:44,34,76,1 --convert-to xlsx --outdir saved k.csv >/dev/null 2>&1")
              .c_str()),
      0);
  EXPECT_EQ(
      cells_of(dir.read("saved/k.xlsx")),
      "1,1 text name\n2,1 text price\n3,1 text hours\n4,1 text opened\n"
      "1,2 text \xD0\xAD\xD1\x80\xD0\xBC\xD0\xB8\xD1\x82\xD0\xB0\xD0\xB6\n2,2 number 500\n3,2 text 09-18\n"
      "4,2 date 45306\n"
      "1,3 text A&B <c>\n2,3 number 75.5\n");
}

TEST(ReadFirstSheet, ReadsWhatLibreOfficeSavesOfTheExport) {
  if (!kPosixShell) GTEST_SKIP() << "no Linux programs for the Windows build";
  NEED(std::system("command -v soffice >/dev/null") == 0, "soffice, to save workbooks as users do");
  TempDir dir;
  constexpr std::string_view header[] = {"line", "name", "price"};
  XlsxSheet sheet(header);
  sheet.number("1");
  sheet.text("=1+1");
  sheet.number("99.99");
  sheet.end_row();
  dir.write("k.xlsx", std::move(sheet).workbook());
  ASSERT_EQ(
      std::system(("cd " + dir.path() + " && soffice -env:UserInstallation=file://" + dir.file("office") +
                   " --headless --convert-to xlsx --outdir saved k.xlsx >/dev/null 2>&1")
                      .c_str()),
      0);
  EXPECT_EQ(cells_of(dir.read("saved/k.xlsx")),
            "1,1 text line\n2,1 text name\n3,1 text price\n1,2 number 1\n2,2 text =1+1\n3,2 number 99.99\n");
}

// Debian's python3 first, whose modules python3-openpyxl adds, wherever
// another python3 stands in PATH before it.
TEST(ReadFirstSheet, ReadsWhatOpenpyxlSaves) {
  if (!kPosixShell) GTEST_SKIP() << "no Linux programs for the Windows build";
  NEED(std::system("PATH=/usr/bin:$PATH python3 -c 'import openpyxl' 2>/dev/null") == 0,
       "python3-openpyxl, to save workbooks as scripts do");
  TempDir dir;
  ASSERT_EQ(std::system(("cd " + dir.path() +
                         " && PATH=/usr/bin:$PATH python3 -c \"import datetime, openpyxl\n"
                         "w = openpyxl.Workbook(); s = w.active\n"
                         "s.append(['name', 'price', 'open', 'when'])\n"
                         "s.append(['\\u042d \\u0026 <x>', 75.5, True, datetime.date(2024, 1, 15)])\n"
                         "s.append([None, 500, '=1+1', None])\n"
                         "w.create_sheet('second').append(['no'])\n"
                         "w.save('k.xlsx')\"")
                            .c_str()),
            0);
  EXPECT_EQ(cells_of(dir.read("k.xlsx")),
            "1,1 text name\n2,1 text price\n3,1 text open\n4,1 text when\n"
            "1,2 text \xD0\xAD & <x>\n2,2 number 75.5\n3,2 boolean 1\n4,2 date 45306\n"
            "2,3 number 500\n");
}

}  // namespace
}  // namespace exchange
