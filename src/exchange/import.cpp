#include "exchange/import.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>

#include "console/file_names.h"
#include "exchange/csv.h"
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

struct Decoded {
  std::string text;                        // code page 866
  std::optional<std::size_t> substituted;  // where the first '?' stands for a character it lacks
};

Decoded decoded(std::string_view bytes, charsets::Charset charset) {
  Decoded out;
  std::vector<charsets::Substitution> substitutions;
  std::unique_ptr<charsets::CharsetDecoder> decoder = charsets::decoder_for(charset);
  if (decoder == nullptr) return {std::string(bytes), {}};
  decoder->keep_substitutions(&substitutions);
  std::string text(bytes.size() + 1, '\0');
  auto* to = reinterpret_cast<unsigned char*>(text.data());
  std::size_t n = decoder->decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), to);
  n += decoder->finish(to + n);
  text.resize(n);
  out.text = std::move(text);
  if (!substitutions.empty()) out.substituted = substitutions.front().at;
  return out;
}

// The column of each field in the header; false with the missing one.
bool columns_of(const std::vector<std::string>& header, std::array<std::size_t, kFieldCount>& at,
                std::string& missing) {
  for (const FieldLayout& layout : kFieldTable) {
    std::size_t i = 0;
    while (i < header.size() && header[i] != layout.label) ++i;
    if (i == header.size()) {
      missing = std::string(layout.label);
      return false;
    }
    at[std::size_t(layout.field)] = i;
  }
  return true;
}

using console::said;

// What a field's text may not hold, a sentence for each field, since a
// translation declines the field's name; the fixed fields' lengths.
struct FieldFaults {
  const char* unreadable;
  const char* blank_at_edge;
  const char* too_long;   // the fixed fields'
  const char* read_back;  // the text fields'
};
constexpr FieldFaults kFaults[] = {
    {N_("the name holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the name begins or ends with a blank, which the run trims"),
     N_("the name is longer than its %s columns"), N_("the name is read back as '%s'")},
    {N_("the kind holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the kind begins or ends with a blank, which the run trims"),
     N_("the kind is longer than its %s columns"), N_("the kind is read back as '%s'")},
    {N_("the address holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the address begins or ends with a blank, which the run trims"),
     N_("the address is longer than its %s columns"), N_("the address is read back as '%s'")},
    {N_("the price holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the price begins or ends with a blank, which the run trims"), nullptr, nullptr},
    {N_("the hours holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back"),
     N_("the hours begins or ends with a blank, which the run trims"), nullptr,
     N_("the hours is read back as '%s'")},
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

// The one record's line read back as the run reads it: what differs, or
// nothing when it comes back the same.
std::string read_back(const std::string& line, const std::array<std::string, kFieldCount>& fields) {
  textio::MemoryInput in(line);
  char room[1024];
  textio::MemoryOutput echo(room);
  catalogue::Museum record{};
  catalogue::PriceBounds prices;
  std::optional<std::int16_t> count = catalogue::count_lines(in);
  if (count != 1) return said(N_("the record does not fit on one line that the run counts once"));
  textio::MemoryInput again(line);
  catalogue::read_records(again, echo, {&record, 1}, prices);
  if (next_char(again) != textio::kEndMarker) return said(N_("the hours are longer than the run reads"));
  for (const FieldLayout& layout : kFieldTable) {
    std::string got =
        layout.field == Field::price ? catalogue::price_shown(record) : catalogue::text_of(record, layout);
    if (got != fields[std::size_t(layout.field)]) {
      if (layout.field == Field::price)
        return said(N_("the price '%s' is read back as '%s'"), {fields[std::size_t(Field::price)], got});
      return said(kFaults[std::size_t(layout.field)].read_back, {got});
    }
  }
  return {};
}

}  // namespace

Imported import_csv(std::string_view name, std::string_view bytes, charsets::Charset charset) {
  Imported result;
  // The name as the console shows it, as the message is: one set a line.
  std::string shown = console::shown_name(name);
  auto error = [&](std::size_t line, const std::string& message) {
    result.errors.push_back(shown + ":" + std::to_string(line) + ": " + message);
  };
  Decoded text = decoded(bytes, charset);
  std::vector<CsvRecord> records;
  std::size_t fault_line = 0;
  if (!read_csv(text.text, records, fault_line)) {
    error(fault_line, said(N_("a quoted field is not closed")));
    return result;
  }
  std::array<std::size_t, kFieldCount> column{};
  std::string missing;
  if (records.empty() || !columns_of(records.front().fields, column, missing)) {
    error(1,
          records.empty() ? said(N_("no header")) : said(N_("the header names no column '%s'"), {missing}));
    return result;
  }
  std::string catalogue;
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& record = records[r];
    std::array<std::string, kFieldCount> fields;
    std::string fault;
    for (const FieldLayout& layout : kFieldTable) {
      std::size_t at = column[std::size_t(layout.field)];
      fields[std::size_t(layout.field)] = at < record.fields.size() ? record.fields[at] : "";
      if (fault.empty()) fault = fault_of(layout, fields[std::size_t(layout.field)]);
    }
    if (fault.empty()) {
      std::string line = catalogue_line(fields);
      fault = read_back(line, fields);
      catalogue += line;
    }
    if (!fault.empty()) error(record.line, fault);
  }
  // A '?' that stands for a character code page 866 lacks is no '?' of the
  // CSV's own.
  if (text.substituted) {
    std::size_t line =
        1 + std::size_t(
                std::count(text.text.begin(), text.text.begin() + std::ptrdiff_t(*text.substituted), '\n'));
    error(line, said(N_("a character that code page 866 lacks, or a byte not valid in the character set")));
  }
  if (result.errors.empty()) result.catalogue = std::move(catalogue);
  return result;
}

}  // namespace exchange
