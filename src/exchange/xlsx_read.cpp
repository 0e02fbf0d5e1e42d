#include "exchange/xlsx_read.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "exchange/xml_read.h"
#include "exchange/zip_read.h"
#include "platform/i18n.h"

namespace exchange {
namespace {

// The sheet's own limits: columns A to XFD, rows 1 to 1,048,576.
constexpr std::size_t kLastColumn = 16'384;
constexpr std::size_t kLastRow = 1'048'576;
// Excel keeps at most 64,000 cell styles, and fewer number formats.
constexpr std::size_t kMostStyles = 65'536;

struct Failure {
  const char* message;
};

// A decimal number of at most the digits that its limit takes; none for
// anything else, or above the limit.
std::optional<std::size_t> number_of(std::string_view digits, std::size_t most) {
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  std::size_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + std::size_t(c - '0');
  }
  if (value > most) return std::nullopt;
  return value;
}

// The part a relationship's target names: beside xl/workbook.xml, or from
// the package's root when it begins with '/'.
std::string part_of(std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  return "xl/" + std::string(target);
}

struct Parts {
  std::string sheet;
  std::string shared_strings;  // empty when the workbook has none
  std::string styles;
};

// The r:id of the workbook's first sheet.
std::variant<std::string, Failure> first_sheet_id(std::string_view workbook) {
  XmlReader xml(workbook);
  for (;;) {
    switch (xml.next()) {
      case XmlReader::Event::start:
        if (xml.name() == "sheet") {
          if (const std::string* id = xml.attribute("id")) return *id;
          return Failure{N_("the workbook names its first sheet without its part")};
        }
        break;
      case XmlReader::Event::failed:
        return Failure{xml.failure()};
      case XmlReader::Event::done:
        return Failure{N_("the workbook has no sheet")};
      default:
        break;
    }
  }
}

std::variant<Parts, Failure> parts_of(std::string_view relationships, std::string_view sheet_id) {
  Parts parts;
  XmlReader xml(relationships);
  for (XmlReader::Event event; (event = xml.next()) != XmlReader::Event::done;) {
    if (event == XmlReader::Event::failed) return Failure{xml.failure()};
    if (event != XmlReader::Event::start || xml.name() != "Relationship") continue;
    const std::string* id = xml.attribute("Id");
    const std::string* type = xml.attribute("Type");
    const std::string* target = xml.attribute("Target");
    if (id == nullptr || type == nullptr || target == nullptr) continue;
    if (*id == sheet_id) parts.sheet = part_of(*target);
    if (type->ends_with("/sharedStrings")) parts.shared_strings = part_of(*target);
    if (type->ends_with("/styles")) parts.styles = part_of(*target);
  }
  if (parts.sheet.empty()) return Failure{N_("the workbook names its first sheet without its part")};
  return parts;
}

// The text of a string item (<si>, <is>): its <t> elements', those of its
// runs of rich text among them, but not the phonetic guides (<rPh>) that
// Excel keeps beside East Asian text. Read from just after the item's
// start to its end.
std::optional<Failure> take_string(XmlReader& xml, std::string& out) {
  std::size_t depth = 0;
  bool in_text = false;
  bool in_guide = false;
  for (;;) {
    switch (xml.next()) {
      case XmlReader::Event::start:
        ++depth;
        in_text = xml.name() == "t" && !in_guide;
        in_guide = in_guide || xml.name() == "rPh";
        break;
      case XmlReader::Event::end:
        if (depth == 0) return std::nullopt;
        --depth;
        if (xml.name() == "rPh") in_guide = false;
        in_text = false;
        break;
      case XmlReader::Event::text:
        if (in_text) out += xml.text();
        break;
      case XmlReader::Event::failed:
        return Failure{xml.failure()};
      case XmlReader::Event::done:
        return Failure{N_("a part of the workbook is not well-formed XML")};
    }
  }
}

std::variant<std::vector<std::string>, Failure> shared_strings_of(std::string_view part) {
  std::vector<std::string> strings;
  XmlReader xml(part);
  for (XmlReader::Event event; (event = xml.next()) != XmlReader::Event::done;) {
    if (event == XmlReader::Event::failed) return Failure{xml.failure()};
    if (event != XmlReader::Event::start || xml.name() != "si") continue;
    if (strings.size() == kSheetMostCells)
      return Failure{N_("the workbook has more shared strings than a catalogue's sheet has cells")};
    if (auto failure = take_string(xml, strings.emplace_back())) return *failure;
  }
  return strings;
}

// Whether a number format's code shows a date or a time: a d, m, y, h or
// s outside its quoted texts, its escaped characters (\x, and _x and *x,
// a space as wide as x and x repeated) and its [brackets] (a colour, a
// locale, a condition).
bool is_date_code(std::string_view code) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"' || c == '[') {
      const std::size_t close = code.find(c == '"' ? '"' : ']', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (std::string_view("dmyhsDMYHS").find(c) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// The formats built in for dates and times: 14 to 22, and those that
// East Asian versions add, 27 to 36 and 50 to 58; 45 to 47 are minutes
// and seconds.
bool is_builtin_date(std::size_t id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// For each cell style (the cells' s="N"), whether it shows a date.
std::variant<std::vector<bool>, Failure> date_styles_of(std::string_view part) {
  std::map<std::size_t, bool> formats;  // the workbook's own: shows a date, by id
  std::vector<bool> styles;
  bool in_cell_styles = false;
  XmlReader xml(part);
  for (XmlReader::Event event; (event = xml.next()) != XmlReader::Event::done;) {
    if (event == XmlReader::Event::failed) return Failure{xml.failure()};
    if (event == XmlReader::Event::end && xml.name() == "cellXfs") in_cell_styles = false;
    if (event != XmlReader::Event::start) continue;
    const std::string* id = xml.attribute("numFmtId");
    const auto number = id != nullptr ? number_of(*id, kLastRow) : std::nullopt;
    if (xml.name() == "cellXfs") {
      in_cell_styles = true;
    } else if (xml.name() == "numFmt" && number) {
      if (formats.size() == kMostStyles)
        return Failure{N_("the workbook has more styles than a spreadsheet makes")};
      const std::string* code = xml.attribute("formatCode");
      formats.emplace(*number, code != nullptr && is_date_code(*code));
    } else if (xml.name() == "xf" && in_cell_styles) {
      if (styles.size() == kMostStyles)
        return Failure{N_("the workbook has more styles than a spreadsheet makes")};
      const auto own = number ? formats.find(*number) : formats.end();
      styles.push_back(number && (own != formats.end() ? own->second : is_builtin_date(*number)));
    }
  }
  return styles;
}

// A cell's reference, "B3": its column and row from 1; none for any other.
std::optional<std::pair<std::size_t, std::size_t>> place_of(std::string_view reference) {
  std::size_t column = 0;
  std::size_t letters = 0;
  while (letters < reference.size() && letters < 3 && reference[letters] >= 'A' && reference[letters] <= 'Z')
    column = column * 26 + std::size_t(reference[letters++] - 'A' + 1);
  const auto row = number_of(reference.substr(letters), kLastRow);
  if (letters == 0 || column > kLastColumn || !row || *row == 0) return std::nullopt;
  return std::pair(column, *row);
}

// The sheet's <sheetData>, a row and a cell at a time, with the shared
// strings and the date styles that its cells name.
class SheetReading {
 public:
  SheetReading(std::string_view part, const std::vector<std::string>& strings, const std::vector<bool>& dates)
      : xml_(part), strings_(strings), dates_(dates) {}

  std::variant<Sheet, Failure> read() {
    for (XmlReader::Event event; (event = xml_.next()) != XmlReader::Event::done;) {
      if (event == XmlReader::Event::failed) return Failure{xml_.failure()};
      if (event != XmlReader::Event::start) continue;
      std::optional<Failure> failure;
      if (xml_.name() == "row") failure = start_row();
      if (xml_.name() == "c") failure = take_cell();
      if (failure) return *failure;
    }
    return std::move(sheet_);
  }

 private:
  std::optional<Failure> start_row() {
    const std::string* r = xml_.attribute("r");
    const auto number = r != nullptr ? number_of(*r, kLastRow) : std::optional(row_ + 1);
    if (!number || *number <= row_ || *number > kLastRow)
      return Failure{N_("the sheet's rows are not numbered in order")};
    row_ = *number;
    column_ = 0;
    return std::nullopt;
  }

  std::optional<Failure> take_cell() {
    const std::string* r = xml_.attribute("r");
    auto place = r != nullptr ? place_of(*r) : std::optional(std::pair(column_ + 1, row_));
    if (!place || row_ == 0) return Failure{N_("a cell of the sheet has a reference that names no cell")};
    if (place->second != row_ || place->first <= column_ || place->first > kLastColumn)
      return Failure{N_("the sheet's cells are not in order")};
    column_ = place->first;
    const std::string* type = xml_.attribute("t");
    const std::string* style = xml_.attribute("s");
    const std::string kind = type != nullptr ? *type : "n";
    const auto style_number =
        style != nullptr ? number_of(*style, kMostStyles) : std::optional<std::size_t>(0);
    const bool date_style = style_number && *style_number < dates_.size() && dates_[*style_number];
    std::string value;
    bool has_value = false;
    if (auto failure = take_value(value, has_value)) return failure;
    // An empty <v> is none: a formula never calculated, as openpyxl saves one.
    if (!has_value) return std::nullopt;
    auto cell = cell_of(kind, date_style, std::move(value));
    if (auto* failure = std::get_if<Failure>(&cell)) return *failure;
    return add(std::get<SheetCell>(std::move(cell)));
  }

  // From just after the cell's start to its end: its <v>, or its inline
  // string's text; a formula's text (<f>) is passed over.
  std::optional<Failure> take_value(std::string& value, bool& has_value) {
    std::size_t depth = 0;
    bool in_value = false;
    for (;;) {
      switch (xml_.next()) {
        case XmlReader::Event::start:
          if (xml_.name() == "is" && depth == 0) {
            has_value = true;
            if (auto failure = take_string(xml_, value)) return failure;
            break;
          }
          ++depth;
          in_value = depth == 1 && xml_.name() == "v";
          break;
        case XmlReader::Event::end:
          if (depth == 0) return std::nullopt;
          --depth;
          in_value = false;
          break;
        case XmlReader::Event::text:
          if (in_value) value += xml_.text();
          has_value = has_value || (in_value && !xml_.text().empty());
          break;
        case XmlReader::Event::failed:
          return Failure{xml_.failure()};
        case XmlReader::Event::done:
          return Failure{N_("a part of the workbook is not well-formed XML")};
      }
    }
  }

  std::variant<SheetCell, Failure> cell_of(std::string_view type, bool date_style, std::string value) const {
    using Kind = SheetCell::Kind;
    SheetCell cell{row_, column_, Kind::text, std::move(value)};
    if (type == "s") {
      const auto index = number_of(cell.text, kSheetMostCells);
      if (!index || *index >= strings_.size())
        return Failure{N_("a cell of the sheet refers to a shared string that the workbook lacks")};
      cell.text = strings_[*index];
    } else if (type == "n") {
      cell.kind = date_style ? Kind::date : Kind::number;
    } else if (type == "d") {
      cell.kind = Kind::date;
    } else if (type == "b") {
      cell.kind = Kind::boolean;
    } else if (type == "e") {
      cell.kind = Kind::error;
    } else if (type != "inlineStr" && type != "str") {
      return Failure{N_("a cell of the sheet is of a type that workbooks do not have")};
    }
    return cell;
  }

  std::optional<Failure> add(SheetCell cell) {
    if (cells_ == kSheetMostCells)
      return Failure{N_("the sheet has more cells than a catalogue's could have")};
    if (text_ + cell.text.size() > kWorkbookLargestPart)
      return Failure{N_("the sheet's cells hold more text than a catalogue's could")};
    const bool new_row = sheet_.rows.empty() || sheet_.rows.back().front().row != row_;
    if (new_row && sheet_.rows.size() == kSheetMostRows)
      return Failure{N_("the sheet has more rows than a catalogue has records")};
    if (new_row) sheet_.rows.emplace_back();
    ++cells_;
    text_ += cell.text.size();
    sheet_.rows.back().push_back(std::move(cell));
    return std::nullopt;
  }

  XmlReader xml_;
  const std::vector<std::string>& strings_;
  const std::vector<bool>& dates_;
  Sheet sheet_;
  std::size_t row_ = 0;     // the row open, from 1; 0 before the first
  std::size_t column_ = 0;  // the last cell's, from 1; 0 before the row's first
  std::size_t cells_ = 0;
  std::size_t text_ = 0;  // the cells' text, in bytes
};

// A part of the package, and what its reading gives, or the first failure.
template <class Read>
auto read_part(const ZipArchive& zip, const std::string& name, Read read)
    -> decltype(read(std::string_view())) {
  auto bytes = zip.read(name, kWorkbookLargestPart);
  if (auto* failure = std::get_if<ZipFailure>(&bytes)) return Failure{failure->message};
  return read(std::get<std::string>(bytes));
}

std::variant<Sheet, Failure> sheet_of(const ZipArchive& zip) {
  auto id = read_part(zip, "xl/workbook.xml", first_sheet_id);
  if (auto* failure = std::get_if<Failure>(&id)) return *failure;
  auto parts = read_part(zip, "xl/_rels/workbook.xml.rels",
                         [&id](std::string_view part) { return parts_of(part, std::get<std::string>(id)); });
  if (auto* failure = std::get_if<Failure>(&parts)) return *failure;
  const Parts& named = std::get<Parts>(parts);
  std::variant<std::vector<std::string>, Failure> strings = std::vector<std::string>();
  if (!named.shared_strings.empty()) strings = read_part(zip, named.shared_strings, shared_strings_of);
  if (auto* failure = std::get_if<Failure>(&strings)) return *failure;
  std::variant<std::vector<bool>, Failure> dates = std::vector<bool>();
  if (!named.styles.empty()) dates = read_part(zip, named.styles, date_styles_of);
  if (auto* failure = std::get_if<Failure>(&dates)) return *failure;
  return read_part(zip, named.sheet, [&](std::string_view part) {
    return SheetReading(part, std::get<std::vector<std::string>>(strings), std::get<std::vector<bool>>(dates))
        .read();
  });
}

}  // namespace

std::variant<Sheet, SheetFailure> read_first_sheet(std::span<const unsigned char> workbook) {
  auto zip = ZipArchive::open(workbook);
  if (auto* failure = std::get_if<ZipFailure>(&zip)) return SheetFailure{failure->message};
  auto sheet = sheet_of(std::get<ZipArchive>(zip));
  if (auto* failure = std::get_if<Failure>(&sheet)) return SheetFailure{failure->message};
  return std::get<Sheet>(std::move(sheet));
}

}  // namespace exchange
