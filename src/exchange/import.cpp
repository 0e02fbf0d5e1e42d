#include "exchange/import.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "console/file_names.h"
#include "exchange/csv.h"
#include "platform/i18n.h"
#include "records/museum.h"
#include "records/reader.h"
#include "textio/input_stream.h"
#include "textio/number_read.h"
#include "textio/output_stream.h"

namespace exchange {
namespace {

using catalogue::Field;
using catalogue::FieldLayout;
using catalogue::kFieldCount;
using catalogue::kFieldTable;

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
// run reads "99.99" as a float that it shows as "99.989998".
std::string read_back(const std::string& line, const std::array<std::string, kFieldCount>& fields,
                      std::optional<float> price) {
  textio::MemoryInput in(line);
  char room[1024];
  textio::MemoryOutput echo(room);
  catalogue::Museum record{};
  catalogue::PriceBounds prices;
  std::optional<std::int16_t> count = catalogue::count_lines(in);
  if (count != 1) return said(N_("the record does not fit on one line that the run counts once"));
  textio::MemoryInput again(line);
  catalogue::read_records(again, echo, {&record, 1}, prices);
  if (again.next_char() != textio::kEndMarker) return said(N_("the hours are longer than the run reads"));
  for (const FieldLayout& layout : kFieldTable) {
    if (layout.field == Field::price) {
      if (!price || std::bit_cast<std::uint32_t>(record.price) != std::bit_cast<std::uint32_t>(*price)) {
        return said(N_("the price '%s' is read back as '%s'"),
                    {fields[std::size_t(Field::price)], catalogue::price_shown(record)});
      }
    } else if (std::string got = catalogue::text_of(record, layout);
               got != fields[std::size_t(layout.field)]) {
      return said(kFaults[std::size_t(layout.field)].read_back, {got});
    }
  }
  return {};
}

// Longer than any field that fits on a line the run counts once (254
// characters), so that a field cut to it is refused as the whole would be.
constexpr std::size_t kFieldKept = 256;
constexpr std::size_t kNoColumn = std::size_t(-1);

// The records as the reader ends them: the header's columns found, each
// record after it checked and its line made, until the run's line count
// would be exceeded; the refusals noted as "FILE:LINE: message".
class Importer final : public CsvSink {
 public:
  Importer(std::string_view name, Imported& result) : name_(name), result_(result) {
    column_.fill(kNoColumn);
  }

  std::size_t kept(std::size_t column) override {
    if (records_ == 0) return kFieldKept;
    return stopped_ || field_in(column) == kFieldCount ? 0 : kFieldKept;
  }

  void field(std::size_t column, std::string_view text) override {
    if (records_ == 0) {
      for (const FieldLayout& layout : kFieldTable) {
        std::size_t& at = column_[std::size_t(layout.field)];
        if (at == kNoColumn && text == layout.label) at = column;
      }
    } else if (std::size_t f = field_in(column); f != kFieldCount) {
      fields_[f] = text;
    }
  }

  void end_record(std::size_t line) override {
    if (stopped_) return;
    if (records_++ == 0) {
      header_ended();
    } else if (records_ - 1 > std::size_t(catalogue::kMostLines)) {
      // The run's count stops there: a catalogue of more is no catalogue.
      error(line, said(N_("more than %s records; the run stops with \"Too many lines in file data\""),
                       {std::to_string(catalogue::kMostLines)}));
      stopped_ = true;
    } else {
      record_ended(line);
    }
  }

  void error(std::size_t line, const std::string& message) {
    // The name as one line of the console shows it, as the message is: one
    // set a line, no control.
    result_.errors.push_back(console::place(name_, line) + message);
  }

  /// True once the header is known to be wrong: nothing else is said then.
  bool header_refused() const { return records_ == 0 || header_refused_; }
  std::string catalogue() { return std::move(catalogue_); }

 private:
  std::size_t field_in(std::size_t column) const {
    return std::size_t(std::find(column_.begin(), column_.end(), column) - column_.begin());
  }

  void header_ended() {
    for (const FieldLayout& layout : kFieldTable) {
      if (column_[std::size_t(layout.field)] == kNoColumn) {
        error(1, said(N_("the header names no column '%s'"), {std::string(layout.label)}));
        header_refused_ = stopped_ = true;
        return;
      }
    }
  }

  void record_ended(std::size_t line) {
    std::string fault;
    for (const FieldLayout& layout : kFieldTable) {
      if (fault.empty()) fault = fault_of(layout, fields_[std::size_t(layout.field)]);
    }
    if (fault.empty()) {
      std::array<std::string, kFieldCount> stored = fields_;
      std::optional<float> price = take_price(stored[std::size_t(Field::price)]);
      std::string made = catalogue_line(stored);
      fault = read_back(made, fields_, price);
      if (result_.errors.empty()) catalogue_ += made;
    }
    if (!fault.empty()) error(line, fault);
    fields_ = {};
  }

  std::string name_;
  Imported& result_;
  std::array<std::size_t, kFieldCount> column_{};  // of each field
  std::array<std::string, kFieldCount> fields_;    // of the record being read
  std::size_t records_ = 0;                        // the header counted
  bool stopped_ = false;
  bool header_refused_ = false;
  std::string catalogue_;
};

// The text on its way from the file to the reader: decoded into code page
// 866, with the line of the first '?' that stands for a character code
// page 866 lacks, which is no '?' of the CSV's own.
class Decoding {
 public:
  Decoding(charsets::Charset charset, CsvReader& reader)
      : decoder_(charsets::decoder_for(charset)), reader_(reader) {
    if (decoder_ != nullptr) decoder_->keep_substitutions(&substitutions_);
  }

  void read(const unsigned char* bytes, std::size_t length) {
    if (decoder_ == nullptr) {
      pass_on({reinterpret_cast<const char*>(bytes), length});
      return;
    }
    out_.resize(length + 1);
    pass_on({reinterpret_cast<const char*>(out_.data()), decoder_->decode(bytes, length, out_.data())});
  }

  void finish() {
    if (decoder_ == nullptr) return;
    out_.resize(1);
    pass_on({reinterpret_cast<const char*>(out_.data()), decoder_->finish(out_.data())});
  }

  std::optional<std::size_t> substituted_line() const { return substituted_line_; }

 private:
  void pass_on(std::string_view text) {
    if (!substituted_line_) {
      std::string_view before = text;
      if (!substitutions_.empty()) {
        before = text.substr(0, substitutions_.front().at - passed_);
        decoder_->keep_substitutions(nullptr);  // the first is all that is said
      }
      lines_ += std::size_t(std::count(before.begin(), before.end(), '\n'));
      if (!substitutions_.empty()) substituted_line_ = lines_;
      passed_ += text.size();
    }
    reader_.read(text);
  }

  std::unique_ptr<charsets::CharsetDecoder> decoder_;
  CsvReader& reader_;
  std::vector<charsets::Substitution> substitutions_;
  std::vector<unsigned char> out_;
  std::size_t passed_ = 0;  // bytes given to the reader before the first substitution
  std::size_t lines_ = 1;
  std::optional<std::size_t> substituted_line_;
};

// Reads the bytes to their end, a block at a time; false on a read error.
bool read_through(const CsvBytes& bytes, Decoding& decoding) {
  std::vector<unsigned char> block(std::size_t(64) << 10);
  for (;;) {
    std::ptrdiff_t n = bytes(block.data(), block.size());
    if (n < 0) return false;
    if (n == 0) break;
    decoding.read(block.data(), std::size_t(n));
  }
  decoding.finish();
  return true;
}

}  // namespace

Imported import_csv(std::string_view name, const CsvBytes& bytes, charsets::Charset charset) {
  Imported result;
  Importer importer(name, result);
  CsvReader reader(importer);
  Decoding decoding(charset, reader);
  if (!read_through(bytes, decoding)) {
    // The records refused before it are no verdict on a CSV not read whole.
    result.errors.clear();
    result.read_failed = true;
    return result;
  }
  std::size_t fault_line = 0;
  if (!reader.finish(fault_line)) {
    result.errors.clear();
    importer.error(fault_line, said(N_("a quoted field is not closed")));
    return result;
  }
  if (importer.header_refused()) {
    if (result.errors.empty()) importer.error(1, said(N_("no header")));
    return result;
  }
  if (std::optional<std::size_t> line = decoding.substituted_line()) {
    importer.error(
        *line, said(N_("a character that code page 866 lacks, or a byte not valid in the character set")));
  }
  if (result.errors.empty()) result.catalogue = importer.catalogue();
  return result;
}
}  // namespace exchange
