#include "exchange/import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <system_error>

#include "charsets/cp866.h"
#include "charsets/unicode.h"
#include "check/finding_text.h"
#include "console/file_names.h"
#include "platform/i18n.h"
#include "records/museum.h"
#include "records/reader.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace exchange {
namespace {

using catalogue::Field;
using catalogue::FieldLayout;
using catalogue::kFieldCount;
using catalogue::kFieldTable;
using catalogue::shown_text;

using console::said;

// What a field's text may not hold, a sentence for each field, since a
// translation declines the field's name; the fixed fields' lengths.
struct FieldFaults {
  const char* unreadable;
  const char* blank_at_edge;
  const char* too_long;   // the fixed fields'
  const char* read_back;  // the text fields'
  const char* lacking;    // a character, as it shows
  const char* lacking_unshown;
};
constexpr FieldFaults kFaults[] = {
    {N_("the name holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the name begins or ends with a blank, which the run trims"),
     N_("the name is longer than its %s columns"), N_("the name is read back as '%s'"),
     N_("the name holds %s '%s', which code page 866 lacks"),
     N_("the name holds %s, which code page 866 lacks")},
    {N_("the kind holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the kind begins or ends with a blank, which the run trims"),
     N_("the kind is longer than its %s columns"), N_("the kind is read back as '%s'"),
     N_("the kind holds %s '%s', which code page 866 lacks"),
     N_("the kind holds %s, which code page 866 lacks")},
    {N_("the address holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the address begins or ends with a blank, which the run trims"),
     N_("the address is longer than its %s columns"), N_("the address is read back as '%s'"),
     N_("the address holds %s '%s', which code page 866 lacks"),
     N_("the address holds %s, which code page 866 lacks")},
    {N_("the price holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the price begins or ends with a blank, which the run trims"), nullptr, nullptr,
     N_("the price holds %s '%s', which code page 866 lacks"),
     N_("the price holds %s, which code page 866 lacks")},
    {N_("the hours holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the hours begins or ends with a blank, which the run trims"), nullptr,
     N_("the hours is read back as '%s'"), N_("the hours holds %s '%s', which code page 866 lacks"),
     N_("the hours holds %s, which code page 866 lacks")},
};
static_assert(std::size(kFaults) == kFieldCount);

// What keeps a field from coming back as it stands, before the line is
// even made; empty when nothing does.
std::string fault_of(const FieldLayout& layout, const std::string& text) {
  const FieldFaults& faults = kFaults[std::size_t(layout.field)];
  if (text.find_first_of(std::string_view("\t\r\n\x1a\0", 5)) != std::string::npos) {
    return said(faults.unreadable);
  }
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return said(faults.blank_at_edge);
  if (layout.field < Field::price && text.size() > catalogue::fixed_columns(layout.field)) {
    return said(faults.too_long, {std::to_string(catalogue::fixed_columns(layout.field))});
  }
  if (layout.field == Field::price && text.empty()) return said(N_("the price is empty"));
  return {};
}

std::string catalogue_line(const std::array<std::string, kFieldCount>& fields) {
  std::string line;
  for (Field field : {Field::name, Field::kind, Field::address}) {
    const std::string& text = fields[std::size_t(field)];
    line += text;
    line.append(catalogue::fixed_columns(field) - text.size(), ' ');
  }
  line += fields[std::size_t(Field::price)];
  const std::string& hours = fields[std::size_t(Field::hours)];
  if (!hours.empty()) line += " " + hours;
  return line + "\r\n";
}

// What keeps a record from coming back, and the field it is in (none for
// the line as a whole).
struct RecordFault {
  std::string message;
  std::optional<Field> field;
};

// A decimal comma, as a spreadsheet under a Russian locale writes one, as
// the point the run reads.
std::string with_decimal_point(std::string cell) {
  if (std::count(cell.begin(), cell.end(), ',') == 1) cell[cell.find(',')] = '.';
  return cell;
}

// The value of a price that the run's read takes whole, nothing left over;
// none for any other, and none beyond the float's range, which the read
// takes as the largest float ("1e39"), another value than the text's.
std::optional<float> price_value(const std::string& text) {
  if (textio::skipped_before_number(text.front())) return {};  // a vertical tab, say: no number as written
  textio::MemoryInput in(text);
  float value = 0;
  textio::read_number(in, value);
  if (in.state() != textio::StreamState::good || in.peek_char() != textio::kEndMarker) return {};
  if (std::fabs(value) == FLT_MAX) {
    const char* digits = text.data() + (text.front() == '+');
    float in_range = 0;
    if (std::from_chars(digits, text.data() + text.size(), in_range).ec == std::errc::result_out_of_range)
      return {};
  }
  return value;
}

// The price cell as the catalogue takes it, and its value: as written when
// the run's read takes it whole, else with its decimal comma as the point
// when that does. None for a cell that the run would read as another
// value; it then stands as written, for the read-back to say what the run
// makes of it.
std::optional<float> take_price(std::string& text) {
  if (std::optional<float> value = price_value(text)) return value;
  std::string pointed = with_decimal_point(text);
  std::optional<float> value = price_value(pointed);
  if (value) text = pointed;
  return value;
}

// The one record's line read back as the run reads it: what differs, or
// nothing when it comes back the same; the price as its value, since the
// run reads "99.99" as a float that it shows as "99.989998"; a text quoted
// as the terminal shows it.
RecordFault read_back(const std::string& line, const std::array<std::string, kFieldCount>& fields,
                      std::optional<float> price, bool utf8) {
  textio::MemoryInput in(line);
  char room[1024];
  textio::MemoryOutput echo(room);
  catalogue::Museum record{};
  catalogue::PriceBounds prices;
  std::optional<std::int16_t> count = catalogue::count_lines(in);
  if (count != 1) return {said(N_("the record does not fit on one line that the run counts once")), {}};
  textio::MemoryInput again(line);
  catalogue::read_records(again, echo, {&record, 1}, prices);
  if (again.next_char() != textio::kEndMarker)
    return {said(N_("the hours are longer than the run reads")), Field::hours};
  for (const FieldLayout& layout : kFieldTable) {
    if (layout.field == Field::price) {
      if (!price || std::bit_cast<std::uint32_t>(record.price) != std::bit_cast<std::uint32_t>(*price)) {
        return {said(N_("the price '%s' is read back as '%s'"),
                     {shown_text(fields[std::size_t(Field::price)], utf8),
                      shown_text(catalogue::price_shown(record), utf8)}),
                layout.field};
      }
    } else if (std::string got = catalogue::text_of(record, layout);
               got != fields[std::size_t(layout.field)]) {
      return {said(kFaults[std::size_t(layout.field)].read_back, {shown_text(got, utf8)}), layout.field};
    }
  }
  return {};
}

// The report's headings of the fields, in the field table's order: a
// table laid out as the report is names its columns so.
constexpr std::string_view kHeadings[] = {"Название", "Экспозиция", "Адрес", "Цена", "Время"};
static_assert(std::size(kHeadings) == kFieldCount);

// A header's text as it is compared: blanks around it dropped, Latin and
// Cyrillic capitals made small, as a clerk may write them either way.
std::u32string folded(std::string_view utf8) {
  std::u32string text;
  charsets::Utf8Sequence sequence;
  auto fold = [&text](char32_t c, bool) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0x410 && c <= 0x42F)) c += 0x20;
    if (c == 0x401) c = 0x451;  // Ё
    text += c;
  };
  for (char c : utf8) sequence.take(static_cast<unsigned char>(c), fold);
  sequence.finish(fold);
  std::size_t first = text.find_first_not_of(U" \t");
  if (first == std::u32string::npos) return {};
  return text.substr(first, text.find_last_not_of(U" \t") - first + 1);
}

// The field a header's text names, or kFieldCount for none.
std::size_t field_named(std::string_view text) {
  std::u32string name = folded(text);
  for (std::size_t f = 0; f < kFieldCount; ++f) {
    if (name == folded(kFieldTable[f].label) || name == folded(kHeadings[f])) return f;
  }
  return kFieldCount;
}

// A cell's UTF-8 in code page 866, with the first character that code
// page 866 lacks (U+FFFD for a malformed sequence), which is written '?'.
struct InCp866 {
  std::string text;
  std::optional<char32_t> lacking;
};

InCp866 in_cp866(std::string_view utf8) {
  InCp866 result;
  charsets::Utf8Sequence sequence;
  auto put = [&result](char32_t c, bool malformed) {
    int byte = malformed ? -1 : charsets::cp866_of(c);
    if (byte < 0 && !result.lacking) result.lacking = malformed ? U'\uFFFD' : c;
    result.text += byte < 0 ? '?' : char(byte);
  };
  for (char c : utf8) sequence.take(static_cast<unsigned char>(c), put);
  sequence.finish(put);
  return result;
}

// The refusal of a character: by its number, and as itself where the
// terminal shows it and it can steer or reorder nothing.
std::string lacking_said(Field field, char32_t c, bool utf8) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
  const FieldFaults& faults = kFaults[std::size_t(field)];
  if (utf8 && !console::is_unshowable(c)) return said(faults.lacking, {code, charsets::utf8_of(c)});
  return said(faults.lacking_unshown, {code});
}

constexpr std::size_t kNoColumn = std::size_t(-1);

// The rows as the table gives them: the header's columns found, each
// record after it checked and its line made, until the run's line count
// would be exceeded; the refusals noted where their cells stand.
class Importer {
 public:
  Importer(std::string_view name, bool utf8, Imported& result) : name_(name), utf8_(utf8), result_(result) {
    column_.fill(kNoColumn);
  }

  void take(const std::vector<Cell>& row) {
    if (stopped_ || std::all_of(row.begin(), row.end(), [](const Cell& c) { return c.text.empty(); })) return;
    if (!header_seen_) {
      header_seen_ = true;
      header(row);
    } else if (++records_ > std::size_t(catalogue::kMostLines)) {
      // The run's count stops there: a catalogue of more is no catalogue.
      refuse_at(row.front(),
                said(N_("more than %s records; the run stops with \"Too many lines in file data\""),
                     {std::to_string(catalogue::kMostLines)}));
      stopped_ = true;
    } else {
      record(row);
    }
  }

  void finish() {
    if (!header_seen_) refuse(result_, name_, 1, 1, said(N_("no header")));
    if (result_.errors.empty()) result_.catalogue = std::move(catalogue_);
  }

 private:
  void refuse_at(const Cell& cell, const std::string& message) {
    refuse(result_, name_, cell.line, cell.column, message);
  }

  // Each field's column, the first that names it; the first one missing
  // said, after which no record is read.
  void header(const std::vector<Cell>& row) {
    for (std::size_t at = 0; at < row.size(); ++at) {
      std::size_t f = field_named(row[at].text);
      if (f < kFieldCount && column_[f] == kNoColumn) column_[f] = at;
    }
    for (const FieldLayout& layout : kFieldTable) {
      if (column_[std::size_t(layout.field)] != kNoColumn) continue;
      refuse_at(row.front(), said(N_("the header names no column '%s'"), {std::string(layout.label)}));
      stopped_ = true;
      return;
    }
  }

  // Each cell's fault, in the columns' order, or the record's when its
  // cells have none. A row cut short has empty cells where it ends.
  void record(const std::vector<Cell>& row) {
    std::array<std::string, kFieldCount> fields;
    std::array<const Cell*, kFieldCount> cells{};
    bool refused = false;
    for (const FieldLayout& layout : kFieldTable) {
      std::size_t f = std::size_t(layout.field);
      cells[f] = column_[f] < row.size() ? &row[column_[f]] : &row.back();
      bool taken = column_[f] < row.size();
      InCp866 text = in_cp866(taken ? std::string_view(cells[f]->text) : "");
      std::string fault = taken && !cells[f]->refused.empty() ? cells[f]->refused
                          : text.lacking ? lacking_said(layout.field, *text.lacking, utf8_)
                                         : fault_of(layout, text.text);
      if (!fault.empty()) {
        refuse_at(*cells[f], fault);
        refused = true;
      }
      fields[f] = std::move(text.text);
    }
    if (refused) return;
    std::array<std::string, kFieldCount> stored = fields;
    std::optional<float> price = take_price(stored[std::size_t(Field::price)]);
    if (price && cells[std::size_t(Field::price)]->number) {
      catalogue::Museum valued{};
      valued.price = *price;
      stored[std::size_t(Field::price)] = catalogue::price_decimal(valued);
    }
    std::string made = catalogue_line(stored);
    RecordFault fault = read_back(made, fields, price, utf8_);
    if (!fault.message.empty()) {
      refuse_at(fault.field ? *cells[std::size_t(*fault.field)] : row.front(), fault.message);
    } else if (result_.errors.empty()) {
      catalogue_ += made;
    }
  }

  std::string name_;
  bool utf8_;
  Imported& result_;
  std::array<std::size_t, kFieldCount> column_{};  // of each field
  std::size_t records_ = 0;
  bool header_seen_ = false;
  bool stopped_ = false;
  std::string catalogue_;
};

}  // namespace

void refuse(Imported& result, std::string_view name, std::size_t line, std::size_t column,
            const std::string& message) {
  result.catalogue.clear();
  if (result.errors.size() < kMostListed) {
    // The name as one line of the console shows it, as the message is.
    result.errors.push_back(console::place(name, line, column) + message);
    return;
  }
  // TRANSLATORS: %s is the number of refusals not listed, 1 in the first
  // text and more in the second; a language whose noun changes with the
  // number may give it as a count.
  const char* pattern =
      ++result.unlisted == 1 ? N_("%s more refusal, not listed") : N_("%s more refusals, not listed");
  std::string counted = console::place(name) + said(pattern, {std::to_string(result.unlisted)});
  if (result.unlisted == 1) {
    result.errors.push_back(counted);
  } else {
    result.errors.back() = counted;
  }
}

Imported import_table(std::string_view name, RowSource& rows, bool utf8_terminal) {
  Imported result;
  Importer importer(name, utf8_terminal, result);
  // Every row is read, those after a stop too, so that the source reads
  // its file to the end and knows whether it could.
  std::vector<Cell> row;
  while (rows.next(row)) importer.take(row);
  importer.finish();
  return result;
}

}  // namespace exchange
