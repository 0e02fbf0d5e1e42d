#include "exchange/csv_import.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "charsets/cp866.h"
#include "charsets/guess.h"
#include "charsets/unicode.h"
#include "check/traced_input.h"
#include "console/file_names.h"
#include "exchange/csv.h"
#include "platform/i18n.h"

namespace exchange {
namespace {

using catalogue::Position;
using charsets::Charset;
using console::said;

// Longer than any field that fits on a line the run counts once (254
// characters), at four bytes a character too, so that a cell cut to it is
// refused as the whole would be.
constexpr std::size_t kCellKept = 1024;
// The widest row a spreadsheet holds: the cells past it are not kept, so
// that a line of separators alone costs no more than its bytes.
constexpr std::size_t kMostCells = 16384;
// The most of the text held before its first line is known to end.
constexpr std::size_t kFirstLineLooked = std::size_t(64) << 10;

// The CSV's bytes as UTF-8: each character of the set as itself, the
// UTF-8 byte-order mark at the start dropped, and a byte not valid in the
// set as U+FFFD, the first of them kept with its place, which counts the
// characters as the CSV's reader does.
class ToUtf8 {
 public:
  explicit ToUtf8(Charset charset) : charset_(charset) {}

  void decode(const unsigned char* bytes, std::size_t length, std::string& out) {
    for (std::size_t i = 0; i < length; ++i) {
      // ASCII between UTF-8's characters, as most of a CSV is, a run at
      // once: each byte is its own character, as the sequence would give it.
      if (charset_ == Charset::utf8 && utf8_.idle() && bytes[i] < 0x80) {
        std::size_t run = 1;
        while (i + run < length && bytes[i + run] < 0x80) ++run;
        put_ascii(bytes + i, run, out);
        i += run - 1;
        continue;
      }
      unsigned char byte = bytes[i];
      guess_.take(byte);
      auto put = [this, &out](char32_t c, bool malformed) { this->put(c, malformed, out); };
      switch (charset_) {
        case Charset::utf8:
          utf8_.take(byte, put);
          break;
        case Charset::cp1251: {
          char32_t c = charsets::cp1251_character(byte);
          c == charsets::kNotACharacter ? put(byte, true) : put(c, false);
          break;
        }
        case Charset::koi8r:
          put(charsets::koi8r_character(byte), false);
          break;
        case Charset::cp866:
          put(charsets::unicode_of(byte), false);
          break;
      }
    }
  }

  void finish(std::string& out) {
    utf8_.finish([this, &out](char32_t c, bool malformed) { put(c, malformed, out); });
  }

  /// The first byte not valid in the set, where it stands.
  struct Malformed {
    Position at;
    unsigned char byte;
  };
  std::optional<Malformed> malformed() const { return malformed_; }
  /// What set the bytes look like, for the advice.
  const charsets::SetGuess& guess() const { return guess_; }

 private:
  void put(char32_t c, bool malformed, std::string& out) {
    bool first = !started_;
    started_ = true;
    if (first && c == 0xFEFF && !malformed && charset_ == Charset::utf8) return;
    if (malformed) {
      if (!malformed_) malformed_ = Malformed{at_, static_cast<unsigned char>(c)};
      c = 0xFFFD;
    }
    unsigned char bytes[4];
    out.append(reinterpret_cast<char*>(bytes), std::size_t(charsets::encode_utf8(c, bytes) - bytes));
    move_past(c);
  }

  // The place after the character: a CR, an LF and the two together are
  // one line break each, as the CSV's reader counts them.
  void move_past(char32_t c) {
    if (c == '\r' || (c == '\n' && !after_cr_)) {
      ++at_.line;
      at_.column = 1;
    } else if (c != '\n') {
      ++at_.column;
    }
    after_cr_ = c == '\r';
  }

  // Characters below 0x80, each put as put would, the guess told of them.
  void put_ascii(const unsigned char* bytes, std::size_t length, std::string& out) {
    guess_.take_plain(bytes, length);
    started_ = true;
    out.append(reinterpret_cast<const char*>(bytes), length);
    for (std::size_t i = 0; i < length; ++i) move_past(bytes[i]);
  }

  Charset charset_;
  charsets::Utf8Sequence utf8_;
  charsets::SetGuess guess_;
  Position at_;  // of the next character
  bool after_cr_ = false;
  bool started_ = false;
  std::optional<Malformed> malformed_;
};

// The separator of the first line that holds anything: of a comma, a
// semicolon and a tab, the one it holds most of outside quotes, the first
// of them on a tie; none while that line has not ended.
std::optional<char> separator_of(std::string_view text, bool ended) {
  constexpr char kSeparators[] = {',', ';', '\t'};
  std::size_t counts[std::size(kSeparators)] = {};
  bool quoted = false;
  bool begun = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if ((c == '\n' || c == '\r') && !quoted && begun) {
      ended = true;
      break;
    }
    begun = begun || (c != '\n' && c != '\r');
    for (std::size_t i = 0; i < std::size(kSeparators); ++i) counts[i] += !quoted && c == kSeparators[i];
  }
  if (!ended) return {};
  return kSeparators[std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts)];
}

// The CSV's rows, a block of its bytes read whenever those read are used.
class CsvRows final : public RowSource, public CsvSink {
 public:
  CsvRows(const CsvBytes& bytes, Charset charset) : bytes_(bytes), decoding_(charset) {}

  bool next(std::vector<Cell>& row) override {
    while (ready_.empty()) {
      if (ended_) return false;
      read_more();
    }
    row = std::move(ready_.front());
    ready_.pop_front();
    return true;
  }

  bool read_failed() const { return read_failed_; }
  std::optional<CsvPlace> open_quote() const { return open_quote_; }
  const ToUtf8& decoding() const { return decoding_; }

 private:
  void read_more() {
    std::ptrdiff_t n = bytes_(block_.data(), block_.size());
    text_.clear();
    if (n < 0) {
      read_failed_ = ended_ = true;
    } else if (n == 0) {
      decoding_.finish(text_);
      pass_on(text_, true);
      if (CsvPlace quote; !reader_->finish(quote)) open_quote_ = quote;
      ended_ = true;
    } else {
      decoding_.decode(block_.data(), std::size_t(n), text_);
      pass_on(text_, false);
    }
  }

  // The text to the reader, once the first line tells its separator.
  void pass_on(std::string_view text, bool at_end) {
    if (reader_) return reader_->read(text);
    first_ += text;
    std::optional<char> separator = separator_of(first_, at_end || first_.size() >= kFirstLineLooked);
    if (!separator) return;
    reader_.emplace(*this, *separator);
    reader_->read(first_);
    first_ = {};
  }

  std::size_t kept(std::size_t column) override { return column < kMostCells ? kCellKept : 0; }
  void field(std::size_t column, std::string_view text, CsvPlace at) override {
    if (column < kMostCells) row_.push_back({std::string(text), at.line, at.column});
  }
  void end_record(std::size_t) override {
    ready_.push_back(std::move(row_));
    row_.clear();
  }

  const CsvBytes& bytes_;
  ToUtf8 decoding_;
  std::optional<CsvReader> reader_;
  std::vector<unsigned char> block_ = std::vector<unsigned char>(std::size_t(64) << 10);
  std::string text_;
  std::string first_;  // the text before the first line's end, until it is known
  std::vector<Cell> row_;
  std::deque<std::vector<Cell>> ready_;
  std::optional<CsvPlace> open_quote_;
  bool read_failed_ = false;
  bool ended_ = false;
};

// The refusal of a byte not valid in the set, with the set that the bytes
// look like, where they look like another.
std::string malformed_said(const ToUtf8& decoding, Charset charset, unsigned char byte) {
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", unsigned(byte));
  std::string set(charsets::name_of(charset));
  // Advice only where the bytes show a set: a byte or two say nothing.
  std::optional<Charset> shown = decoding.guess().shown();
  if (shown == Charset::utf8 && charset != Charset::utf8)
    return said(N_("byte %s is not valid %s; the text looks like UTF-8; run with --from-code=utf-8"),
                {code, set});
  if (shown == Charset::cp1251 && charset != Charset::cp1251)
    return said(N_("byte %s is not valid %s; the text looks like Windows-1251; run with --from-code=cp1251"),
                {code, set});
  if (shown == Charset::koi8r && charset != Charset::koi8r)
    return said(N_("byte %s is not valid %s; the text looks like KOI8-R; run with --from-code=koi8-r"),
                {code, set});
  if (shown == Charset::cp866 && charset != Charset::cp866)
    return said(N_("byte %s is not valid %s; the text looks like code page 866; run with --from-code=cp866"),
                {code, set});
  return said(N_("byte %s is not valid %s"), {code, set});
}

}  // namespace

Imported import_csv(std::string_view name, const CsvBytes& bytes, Charset charset, bool utf8_terminal) {
  CsvRows rows(bytes, charset);
  Imported result = import_table(name, rows, utf8_terminal);
  if (rows.read_failed()) {
    // The records refused before it are no verdict on a CSV not read whole.
    Imported unread;
    unread.read_failed = true;
    return unread;
  }
  if (std::optional<ToUtf8::Malformed> malformed = rows.decoding().malformed()) {
    // The text is in another set: every cell is misread from the first
    // such byte on, and that is what there is to say.
    Imported refused;
    refuse(refused, name, malformed->at.line, malformed->at.column,
           malformed_said(rows.decoding(), charset, malformed->byte));
    return refused;
  }
  if (std::optional<CsvPlace> quote = rows.open_quote())
    refuse(result, name, quote->line, quote->column, said(N_("a quoted field is not closed")));
  return result;
}

}  // namespace exchange
