// Comma-separated values as RFC 4180 has them: fields quoted where they
// hold a comma, a quote or a line break, quotes doubled inside, records
// ended by CR LF. Read back with CR LF or LF alike, as spreadsheets and
// Python's csv module read them: a quote opens a quoted field only as its
// first character, and is itself anywhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace exchange {

/// One field, quoted when it needs it.
std::string csv_field(std::string_view text);

/// What a reading gives each record to, a field at a time.
class CsvSink {
 public:
  /// The most bytes of a field in this column (from 0) that are kept; 0
  /// skips the field, which then comes as empty.
  virtual std::size_t kept(std::size_t column) = 0;
  /// A field of the record, once it has ended.
  virtual void field(std::size_t column, std::string_view text) = 0;
  /// The end of the record, which starts on that line (from 1).
  virtual void end_record(std::size_t line) = 0;

 protected:
  ~CsvSink() = default;
};

/// Reads a text given in pieces of any size, one field held at a time. A
/// field longer than its column keeps stands in with its first bytes, then
/// each control character (below 0x20) met after them, once, and its last
/// byte: it has the length of no field that fits, and a check for a tab, a
/// line break or a blank at its end finds what the whole field holds.
class CsvReader {
 public:
  explicit CsvReader(CsvSink& sink) : sink_(sink) {}

  void read(std::string_view piece);
  /// The end of the text; false, with the line where it opened, when a
  /// quoted field is not closed.
  bool finish(std::size_t& fault_line);

 private:
  enum class State : std::uint8_t {
    between_records,
    field_start,
    unquoted,
    quoted,
    quote_in_quoted,  // a quote met in a quoted field: closes it, or is one of a pair
    cr_unquoted,      // a CR outside quotes: a line end before an LF, else a character
  };
  void take(char c);
  void end_field();
  void end_record();

  CsvSink& sink_;
  State state_ = State::between_records;
  std::size_t line_ = 1;
  std::size_t record_line_ = 1;
  std::size_t quote_line_ = 1;
  std::size_t column_ = 0;
  std::size_t most_ = 0;
  std::string text_;
  bool cut_ = false;
  char last_ = 0;
  std::uint32_t controls_ = 0;  // those kept past the cut, by their bit
};

}  // namespace exchange
