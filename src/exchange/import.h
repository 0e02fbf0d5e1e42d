// A catalogue made from a table of cells, whatever file it was saved as
// (the CSV of csv_import.h, a workbook's sheet): a header row naming at
// least the columns name, kind, address, price and hours, in English or in
// the report's own headings (Название, Экспозиция, Адрес, Цена, Время),
// in any case, blanks around them, in any order (others are ignored); each
// record a row after it, made one line in the columns the run reads, code
// page 866 with CR LF. A record that would not come back from the
// catalogue exactly as it stands in the table is refused, and so are more
// records than the run counts; a price comes back as the value the run
// reads, a decimal comma taken for the point; a row of empty cells alone,
// as spreadsheets leave them, is skipped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace exchange {

/// One cell: its text in UTF-8; its line and column counted from 1, as
/// the messages show them; and why it can be no field, where its file
/// says so itself (a workbook's date): a record that takes it is refused
/// at its place with that message.
struct Cell {
  std::string text;
  std::size_t line;
  std::size_t column;
  std::string refused = {};
  /// A spreadsheet's number, whose text is that program's own rendering
  /// of it, not what was typed: a price of it is stored as the fewest
  /// digits that read back to its value.
  bool number = false;
};

class RowSource {
 public:
  virtual ~RowSource() = default;
  /// The next row's cells, false at the end.
  virtual bool next(std::vector<Cell>& row) = 0;
};

/// The files a catalogue is imported from.
enum class ImportFormat { csv, xlsx };

struct Imported {
  std::string catalogue;            // empty when anything was refused
  std::vector<std::string> errors;  // "FILE:LINE:COL: message", in line order
  bool read_failed = false;         // the file could not be read to its end; nothing else is said
  std::size_t unlisted = 0;         // refusals past the listed ones, which the last error counts
};

/// The most refusals listed one by one; a line after them counts the rest.
inline constexpr std::size_t kMostListed = 100;

/// Adds a refusal at a place of the file that name names, and drops the
/// catalogue: listed while fewer than kMostListed are, else counted.
void refuse(Imported& result, std::string_view name, std::size_t line, std::size_t column,
            const std::string& message);

/// The catalogue of the rows that rows gives, every one of them read;
/// name is the file's, for the messages, which quote a cell in UTF-8 when
/// utf8_terminal says so and in code page 866 otherwise, as the check's
/// findings do.
Imported import_table(std::string_view name, RowSource& rows, bool utf8_terminal);

}  // namespace exchange
