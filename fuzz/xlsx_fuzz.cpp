// Random workbooks through the sheet reader: the input taken as a whole
// zip archive, or as the parts of a workbook that a stored zip then holds,
// so that the XML and the sheet's rules are reached as often as the zip's.
// The reader must refuse or read within its limits, and what it reads
// must hold its promises: rows in order, each row's cells in column order.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "exchange/xlsx_read.h"
#include "exchange/zip.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr std::string_view kParts[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml",
                                       "xl/workbook.xml", "xl/_rels/workbook.xml.rels"};

// The parts' defaults: a workbook whose first sheet is sheet1.xml, with
// shared strings and styles.
constexpr std::string_view kDefaults[] = {
    "<worksheet><sheetData/></worksheet>",
    "<sst/>",
    "<styleSheet/>",
    "<workbook><sheets><sheet r:id=\"rId1\"/></sheets></workbook>",
    "<Relationships><Relationship Id=\"rId1\" Type=\"/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"/styles\" Target=\"styles.xml\"/></Relationships>",
};

// The text's parts one after another, each ended by a byte 0xFF (which
// UTF-8 never has); those it does not give, their defaults.
std::string workbook_of(std::string_view text) {
  exchange::StoredZip zip;
  for (std::size_t part = 0; part < std::size(kParts); ++part) {
    const std::size_t end = text.find('\xFF');
    const std::string_view given = end == std::string_view::npos ? text : text.substr(0, end);
    zip.add(kParts[part], {text.empty() ? kDefaults[part] : given});
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return std::move(zip).finish();
}

}  // namespace

// The first byte: 'P' (as a zip begins) for the input as an archive,
// anything else for the parts after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string archive =
      data[0] == 'P' ? std::string(reinterpret_cast<const char*>(data), size) : workbook_of(rest);
  auto read =
      exchange::read_first_sheet({reinterpret_cast<const unsigned char*>(archive.data()), archive.size()});
  if (auto* failure = std::get_if<exchange::SheetFailure>(&read)) {
    check(!failure->message.empty());
    return 0;
  }
  const auto& rows = std::get<exchange::Sheet>(read).rows;
  check(rows.size() <= exchange::kSheetMostRows);
  std::size_t row = 0;
  std::size_t cells = 0;
  for (const auto& cells_of_row : rows) {
    check(!cells_of_row.empty() && cells_of_row.front().row > row);
    row = cells_of_row.front().row;
    std::size_t column = 0;
    for (const auto& cell : cells_of_row) {
      check(cell.row == row && cell.column > column && cell.column <= 16'384);
      column = cell.column;
    }
    cells += cells_of_row.size();
  }
  check(cells <= exchange::kSheetMostCells);
  return 0;
}
