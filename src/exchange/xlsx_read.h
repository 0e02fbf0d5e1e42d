// The first sheet of a workbook (.xlsx) as Excel, LibreOffice or openpyxl
// save it, read into cells: each with its place, its kind and its text in
// UTF-8, for the import to take as rows. The workbook is the package's
// xl/workbook.xml, where every one of those programs puts it; its first
// sheet the first that it lists. A damaged or hostile workbook is refused
// with a message, in memory and time bounded by a catalogue's size: the
// limits are below.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace exchange {

struct SheetCell {
  /// What the cell holds. A date is a number cell in a date or time format
  /// (one of the formats built in for dates and times, or a format of the
  /// workbook's own whose code, beside its quoted texts, escapes and
  /// [brackets], has a d, m, y, h or s), or a cell of the date type.
  enum class Kind { text, number, boolean, date, error };

  std::size_t row;     // from 1, as the sheet counts them
  std::size_t column;  // from 1: A is 1
  Kind kind;
  /// text: the string (shared, inline, or a formula's result); number and
  /// date: the value as the sheet writes it ("75.5", "45292", an ISO 8601
  /// date); boolean: "0" or "1"; error: its code, such as "#DIV/0!".
  std::string text;
};

/// Rows in order, each row's cells in column order; a row without cells
/// (empty, or of styles alone) is absent, and so is a cell without a value.
struct Sheet {
  std::vector<std::vector<SheetCell>> rows;
};

/// Why a workbook was refused: English, marked N_, translated where shown.
struct SheetFailure {
  std::string message;
};

/// The limits: a catalogue holds 32,767 records, so a sheet of more rows
/// than those and a header, of more cells than 16 a row over them, or of
/// more text than its largest part could hold is none; and no part may
/// be larger than a whole catalogue's could be: a record's seven columns
/// at their longest, each character written as a ten-byte reference, with
/// each cell's markup, are under 2 KiB, and 32,768 rows of them 64 MiB.
inline constexpr std::size_t kSheetMostRows = 32'768;
inline constexpr std::size_t kSheetMostCells = kSheetMostRows * 16;
inline constexpr std::size_t kWorkbookLargestPart = std::size_t(64) << 20;

std::variant<Sheet, SheetFailure> read_first_sheet(std::span<const unsigned char> workbook);

}  // namespace exchange
