// A catalogue made from the first sheet of a workbook (.xlsx) that Excel,
// LibreOffice or openpyxl saved, by the rules of the table import: the
// sheet's rows its lines, each cell at its row and column; a date, a truth
// value or a formula's error where a field is taken refused at its cell.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "exchange/import.h"
#include "exchange/xlsx_read.h"

namespace exchange {

/// The most bytes of a workbook read: its largest part, as a whole
/// catalogue's could be.
inline constexpr std::size_t kWorkbookMostBytes = kWorkbookLargestPart;

/// The catalogue of the workbook's first sheet; name is the file's, for
/// the messages, which quote a cell in UTF-8 when utf8_terminal says so.
Imported import_xlsx(std::string_view name, std::span<const unsigned char> workbook, bool utf8_terminal);

}  // namespace exchange
