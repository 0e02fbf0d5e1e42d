#include "exchange/xlsx_import.h"

#include <string>
#include <variant>
#include <vector>

#include "console/file_names.h"
#include "platform/i18n.h"

namespace exchange {
namespace {

// Why a cell of its kind is no field: a spreadsheet shows a date or a
// truth value as text that the cell does not hold.
std::string refusal_of(const SheetCell& cell) {
  switch (cell.kind) {
    case SheetCell::Kind::text:
    case SheetCell::Kind::number:
      return {};
    case SheetCell::Kind::date:
      return console::said(N_("the cell is a date, which the catalogue cannot hold; give it as text"));
    case SheetCell::Kind::boolean:
      return console::said(N_("the cell is a truth value, which the catalogue cannot hold; give it as text"));
    case SheetCell::Kind::error:
      return console::said(N_("the cell is a formula's error (%s)"), {cell.text});
  }
  return {};
}

// The sheet's rows as the table import takes them: each cell at its own
// column, the columns between them empty, as a CSV row has them.
class SheetRows final : public RowSource {
 public:
  explicit SheetRows(const Sheet& sheet) : sheet_(sheet) {}
  bool next(std::vector<Cell>& row) override {
    while (next_ < sheet_.rows.size() && sheet_.rows[next_].empty()) ++next_;
    if (next_ == sheet_.rows.size()) return false;
    const std::vector<SheetCell>& cells = sheet_.rows[next_++];
    row.clear();
    for (const SheetCell& cell : cells) {
      while (row.size() + 1 < cell.column) row.push_back({"", cell.row, row.size() + 1});
      row.push_back(
          {cell.text, cell.row, cell.column, refusal_of(cell), cell.kind == SheetCell::Kind::number});
    }
    return true;
  }

 private:
  const Sheet& sheet_;
  std::size_t next_ = 0;
};

}  // namespace

Imported import_xlsx(std::string_view name, std::span<const unsigned char> workbook, bool utf8_terminal) {
  std::variant<Sheet, SheetFailure> read = read_first_sheet(workbook);
  if (const SheetFailure* failure = std::get_if<SheetFailure>(&read)) {
    Imported refused;
    refuse(refused, name, 0, 0, _(failure->message.c_str()));
    return refused;
  }
  SheetRows rows(std::get<Sheet>(read));
  return import_table(name, rows, utf8_terminal);
}

}  // namespace exchange
