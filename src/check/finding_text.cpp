#include "check/finding_text.h"

#include "charsets/cp866.h"
#include "console/file_names.h"

namespace catalogue {

std::string place(std::string_view file, Position at, bool with_column) {
  return console::place(file, at.line, with_column ? at.column : 0);
}

std::string shown_text(std::string_view text, bool utf8) {
  std::string result;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      result += '?';
    } else if (utf8) {
      unsigned char bytes[charsets::kMostUtf8Bytes];
      result.append(reinterpret_cast<char*>(bytes), std::size_t(charsets::put_utf8(byte, bytes) - bytes));
    } else {
      result += c;
    }
  }
  return result;
}

}  // namespace catalogue
