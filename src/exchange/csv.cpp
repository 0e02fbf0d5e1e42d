#include "exchange/csv.h"

namespace exchange {

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

void CsvReader::read(std::string_view piece) {
  for (char c : piece) {
    switch (state_) {
      case State::between_records:
        record_line_ = line_;
        column_ = 0;
        [[fallthrough]];
      case State::field_start:
        most_ = sink_.kept(column_);
        state_ = State::unquoted;
        if (c == '"') {
          quote_line_ = line_;
          state_ = State::quoted;
          continue;
        }
        break;
      case State::quoted:
        if (c == '"') {
          state_ = State::quote_in_quoted;
        } else {
          if (c == '\n') ++line_;
          take(c);
        }
        continue;
      case State::quote_in_quoted:
        // What follows the closing quote, up to the field's end, is kept
        // as it stands, quotes too.
        state_ = c == '"' ? State::quoted : State::unquoted;
        if (c == '"') {
          take(c);
          continue;
        }
        break;
      case State::cr_unquoted:
        state_ = State::unquoted;
        if (c == '\n') {
          ++line_;
          end_record();
          continue;
        }
        take('\r');
        break;
      case State::unquoted:
        break;
    }
    if (c == ',') {
      end_field();
      state_ = State::field_start;
    } else if (c == '\n') {
      ++line_;
      end_record();
    } else if (c == '\r') {
      state_ = State::cr_unquoted;
    } else {
      take(c);
    }
  }
}

bool CsvReader::finish(std::size_t& fault_line) {
  switch (state_) {
    case State::between_records:
      return true;
    case State::quoted:
      fault_line = quote_line_;
      return false;
    case State::cr_unquoted:
      take('\r');
      break;
    default:
      break;
  }
  end_record();
  return true;
}

void CsvReader::take(char c) {
  if (text_.size() < most_) {
    text_ += c;
    return;
  }
  if (most_ == 0) return;
  cut_ = true;
  last_ = c;
  auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 && (controls_ >> byte & 1) == 0) {
    controls_ |= std::uint32_t(1) << byte;
    text_ += c;
  }
}

void CsvReader::end_field() {
  if (cut_) text_ += last_;
  sink_.field(column_, text_);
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
