// Comma-separated values as RFC 4180 has them: fields quoted where they
// hold a comma, a quote or a line break, quotes doubled inside, records
// ended by CR LF. Read back as spreadsheets and Python's csv module read
// them: with a comma, a semicolon or a tab between the fields, records
// ended by CR LF, LF or a CR alone, and a quote that opens a quoted field
// only as its first character and is itself anywhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace exchange {

/// One field, quoted when it needs it.
std::string csv_field(std::string_view text);
/// The same, added to out.
void append_csv_field(std::string& out, std::string_view text);

/// Where a character stands in the text: its line and its column, a
/// character each (a UTF-8 sequence is one), both counted from 1.
struct CsvPlace {
  std::size_t line = 1;
  std::size_t column = 1;
  friend bool operator==(const CsvPlace&, const CsvPlace&) = default;
};

/// What a reading gives each record to, a field at a time.
class CsvSink {
 public:
  /// The most bytes of a field in this column (from 0) that are kept; 0
  /// skips the field, which then comes as empty.
  virtual std::size_t kept(std::size_t column) = 0;
  /// A field of the record, once it has ended; at is its first character,
  /// the opening quote of a quoted one.
  virtual void field(std::size_t column, std::string_view text, CsvPlace at) = 0;
  /// The end of the record, which starts on that line.
  virtual void end_record(std::size_t line) = 0;

 protected:
  ~CsvSink() = default;
};

/// Reads a text given in pieces of any size, one field held at a time. A
/// field longer than its column keeps stands in with its first bytes (to
/// the end of the character they end in), then each control character
/// (below 0x20) met after them, once, and its last byte when that is a
/// character of its own (below 0x80): it has the length of no field that
/// fits, and a check for a tab, a line break or a blank at its end finds
/// what the whole field holds.
class CsvReader {
 public:
  /// separator: ',', ';' or '\t'.
  explicit CsvReader(CsvSink& sink, char separator = ',') : sink_(sink), separator_(separator) {}

  void read(std::string_view piece);
  /// The end of the text; false, with the place of its opening quote,
  /// when a quoted field is not closed.
  bool finish(CsvPlace& open_quote);

 private:
  enum class State : std::uint8_t {
    between_records,
    field_start,
    unquoted,
    quoted,
    quote_in_quoted,  // a quote met in a quoted field: closes it, or is one of a pair
  };
  void step(char c);
  void take(char c);
  // Bytes of an unquoted field, none a separator or a line break, that its
  // room holds: as many takes, and each one's advance.
  void take_run(std::string_view run);
  void end_field();
  void end_record();
  void advance(char c);

  CsvSink& sink_;
  char separator_;
  State state_ = State::between_records;
  CsvPlace next_;          // of the byte being read
  CsvPlace field_at_;      // of the field being read, its opening quote's for a quoted one
  bool after_cr_ = false;  // the byte before was a CR, whose line an LF does not end again
  std::size_t record_line_ = 1;
  std::size_t column_ = 0;
  std::size_t most_ = 0;
  std::string text_;
  bool cut_ = false;
  char last_ = 0;               // the last byte, once cut
  std::uint32_t controls_ = 0;  // those kept past the cut, by their bit
};

}  // namespace exchange
