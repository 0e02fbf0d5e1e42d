/*
 * Replays output bytes on a grid of characters and returns the rows left on it. Bytes are decoded
 * to code points first, so one column is one character; each printable one overwrites the cell at
 * a cursor that control sequences and CR, LF and backspace move. Rows and cells come into being
 * when first touched, so the cursor may stand beyond them.
 */
#include "tests/screen.h"

#include <cstdlib>

namespace testing_support {
namespace {

class Screen {
 public:
  explicit Screen(const std::vector<std::string>& before) {
    for (const std::string& row : before) rows_.push_back(decoded(row));
  }

  void feed(std::string_view bytes) {
    std::u32string text = decoded(bytes);
    for (std::size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c == U'\x1b' && i + 1 < text.size() && text[i + 1] == U'[') {
        i = control(text, i + 2);
      } else if (c == U'\r') {
        column_ = 0;
      } else if (c == U'\n') {
        // LF keeps the column: "ab\ncd" puts "cd" at column 2 of the next row, and CR is what
        // returns to column 0.
        ++row_;
      } else if (c == U'\b') {
        if (column_ > 0) --column_;
      } else if (c >= U' ') {
        put(c);
      }
    }
  }

  std::vector<std::string> rows() const {
    std::vector<std::string> shown;
    // A row of blanks gives npos, and npos + 1 wraps to 0, so it becomes empty and can be dropped
    // below.
    for (const std::u32string& row : rows_)
      shown.push_back(encoded(row.substr(0, row.find_last_not_of(U' ') + 1)));
    while (!shown.empty() && shown.back().empty()) shown.pop_back();
    return shown;
  }

 private:
  // A control sequence from its parameters; gives the index of its last character.
  std::size_t control(const std::u32string& text, std::size_t at) {
    std::string parameters;
    while (at < text.size() && (text[at] < U'@' || text[at] > U'~')) parameters += char(text[at++]);
    // The bytes ended inside the sequence: nothing is carried out, and this index ends the
    // caller's loop.
    if (at == text.size()) return at;
    int n = parameters.empty() || parameters[0] == '?' ? 0 : std::atoi(parameters.c_str());
    switch (text[at]) {
      case U'K':
        // The minimum keeps a row that ends before the cursor from growing.
        row(row_).resize(std::min(row(row_).size(), column_));
        break;
      case U'J':
        if (n == 2) rows_.clear();
        break;
      case U'H':
      case U'f': {
        std::size_t semicolon = parameters.find(';');
        // Positions count from 1: "5;10" gives row 4, column 9, and no parameters give the top
        // left corner.
        row_ = std::size_t(std::max(n, 1) - 1);
        column_ = semicolon == std::string::npos
                      ? 0
                      : std::size_t(std::max(std::atoi(&parameters[semicolon + 1]), 1) - 1);
        break;
      }
      case U'C':
        column_ += std::size_t(std::max(n, 1));
        break;
      case U'D':
        column_ -= std::min(column_, std::size_t(std::max(n, 1)));
        break;
      case U'A':
        row_ -= std::min(row_, std::size_t(std::max(n, 1)));
        break;
      case U'B':
        row_ += std::size_t(std::max(n, 1));
        break;
      default:  // colours, modes and the cursor's visibility change no character
        break;
    }
    return at;
  }

  std::u32string& row(std::size_t r) {
    if (rows_.size() <= r) rows_.resize(r + 1);
    return rows_[r];
  }

  void put(char32_t c) {
    std::u32string& line = row(row_);
    // Writing past the row's end fills the gap with blanks.
    if (line.size() <= column_) line.resize(column_ + 1, U' ');
    line[column_++] = c;
  }

  static std::u32string decoded(std::string_view utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
      unsigned char lead = static_cast<unsigned char>(utf8[i]);
      int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      // The mask strips the length bits from the lead byte: D0 BC gives 0x10, then 0x10 << 6 |
      // 0x3C, which is U+043C.
      char32_t c = length == 1 ? lead : lead & (0x7F >> length);
      for (int k = 1; k < length && i + std::size_t(k) < utf8.size(); ++k) {
        c = c << 6 | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
      }
      out += c;
      i += std::size_t(length);
    }
    return out;
  }

  static std::string encoded(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
      if (c < 0x80) {
        out += char(c);
      } else if (c < 0x800) {
        out += char(0xC0 | c >> 6);
        out += char(0x80 | (c & 0x3F));
      } else {
        out += char(0xE0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3F));
        out += char(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

  std::vector<std::u32string> rows_;
  std::size_t row_ = 0;
  std::size_t column_ = 0;
};

}  // namespace

std::vector<std::string> screen_of(std::string_view bytes, const std::vector<std::string>& before) {
  Screen screen(before);
  screen.feed(bytes);
  return screen.rows();
}

}  // namespace testing_support
