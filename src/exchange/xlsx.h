// A workbook of one sheet in Office Open XML (.xlsx), as Excel, LibreOffice
// and openpyxl open it: a frozen header row of text, then rows of number
// and text cells, each column as wide as its longest text. Text is written
// as typed, never as a formula, and the same cells make the same bytes.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

class XlsxSheet {
 public:
  /// The header's texts name the columns, one a cell, in bold.
  explicit XlsxSheet(std::span<const std::string_view> header);

  /// The next cell of the row: a number, written as it is given (a decimal
  /// number as XML Schema reads one, such as "-75.5" or "1e+20"); a text
  /// in UTF-8, each control character that XML cannot hold (all below
  /// 0x20 but the tab, the line feed and the carriage return) as '?'; or
  /// none, as a spreadsheet holds an empty text.
  void number(std::string_view decimal);
  void text(std::string_view utf8);
  void skip();
  /// The next cell starts the next row.
  void end_row();

  /// The workbook's bytes: a zip package; nothing may be added after.
  std::string workbook() &&;

 private:
  void open_cell(std::size_t shown_characters);

  std::string rows_;                 // the sheet's <row> elements
  std::vector<std::size_t> widths_;  // the most characters of each column's cells
  std::size_t row_ = 1;              // from 1, as the sheet counts them
  std::size_t column_ = 0;           // from 0
  bool row_open_ = false;
};

}  // namespace exchange
