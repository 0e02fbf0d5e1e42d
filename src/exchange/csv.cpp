#include "exchange/csv.h"

#include <algorithm>

namespace exchange {

std::string csv_field(std::string_view text) {
  std::string field;
  append_csv_field(field, text);
  return field;
}

// The quotes doubled a run at a time: the text up to each quote and the
// quote are added, and the run after it starts with the quote again.
void append_csv_field(std::string& out, std::string_view text) {
  // A loop of four compares, where find_first_of searches the four for
  // each character.
  if (std::none_of(text.begin(), text.end(),
                   [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; })) {
    out += text;
    return;
  }
  out += '"';
  std::size_t plain = 0;
  for (std::size_t quote = text.find('"'); quote != std::string_view::npos;
       quote = text.find('"', quote + 1)) {
    out.append(text, plain, quote + 1 - plain);
    plain = quote;
  }
  out.append(text, plain);
  out += '"';
}

void CsvReader::read(std::string_view piece) {
  for (std::size_t i = 0; i < piece.size();) {
    // Within an unquoted field, what runs up to its end is taken at once,
    // as far as the field's room holds it: byte by byte, each would be
    // kept and move the column on the same.
    if (state_ == State::unquoted && !cut_ && text_.size() < most_) {
      std::size_t run = 0;
      std::size_t most = std::min(most_ - text_.size(), piece.size() - i);
      while (run < most && piece[i + run] != separator_ && piece[i + run] != '\n' && piece[i + run] != '\r')
        ++run;
      if (run > 0) {
        take_run(piece.substr(i, run));
        i += run;
        continue;
      }
    }
    step(piece[i]);
    advance(piece[i]);
    ++i;
  }
}

void CsvReader::take_run(std::string_view run) {
  text_ += run;
  next_.column += std::size_t(std::count_if(
      run.begin(), run.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  after_cr_ = false;
}

void CsvReader::step(char c) {
  // The LF of a CR LF: the CR ended the record and the line already.
  if (after_cr_ && c == '\n' && state_ == State::between_records) return;
  switch (state_) {
    case State::between_records:
      record_line_ = next_.line;
      column_ = 0;
      [[fallthrough]];
    case State::field_start:
      most_ = sink_.kept(column_);
      field_at_ = next_;
      state_ = State::unquoted;
      if (c == '"') {
        state_ = State::quoted;
        return;
      }
      break;
    case State::quoted:
      if (c == '"') {
        state_ = State::quote_in_quoted;
      } else {
        take(c);
      }
      return;
    case State::quote_in_quoted:
      // What follows the closing quote, up to the field's end, is kept
      // as it stands, quotes too.
      state_ = c == '"' ? State::quoted : State::unquoted;
      if (c == '"') {
        take(c);
        return;
      }
      break;
    case State::unquoted:
      break;
  }
  if (c == separator_) {
    end_field();
    state_ = State::field_start;
  } else if (c == '\n' || c == '\r') {
    end_record();
  } else {
    take(c);
  }
}

// The place of the byte after c: a CR, an LF and the two together are one
// line break each, wherever they stand.
void CsvReader::advance(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (c == '\r' || (c == '\n' && !after_cr_)) {
    ++next_.line;
    next_.column = 1;
  } else if (c != '\n' && (byte & 0xC0) != 0x80) {
    ++next_.column;
  }
  after_cr_ = c == '\r';
}

bool CsvReader::finish(CsvPlace& open_quote) {
  switch (state_) {
    case State::between_records:
      return true;
    case State::quoted:
      open_quote = field_at_;
      return false;
    default:
      break;
  }
  end_record();
  return true;
}

void CsvReader::take(char c) {
  if (most_ == 0) return;
  auto byte = static_cast<unsigned char>(c);
  // The bytes that end the character begun within the room are kept.
  bool continues = (byte & 0xC0) == 0x80 && text_.size() < most_ + 3;
  if (!cut_ && (text_.size() < most_ || continues)) {
    text_ += c;
    return;
  }
  cut_ = true;
  last_ = c;
  if (byte < 0x20 && (controls_ >> byte & 1) == 0) {
    controls_ |= std::uint32_t(1) << byte;
    text_ += c;
  }
}

void CsvReader::end_field() {
  // The last byte only when it is a character of its own, so that the
  // text stays whole UTF-8.
  if (cut_ && static_cast<unsigned char>(last_) < 0x80) text_ += last_;
  sink_.field(column_, text_, field_at_);
  text_.clear();
  cut_ = false;
  controls_ = 0;
  ++column_;
}

void CsvReader::end_record() {
  end_field();
  sink_.end_record(record_line_);
  state_ = State::between_records;
}

}  // namespace exchange
