#include "check/finding_text.h"

#include <string>

#include "charsets/cp866.h"
#include "console/file_names.h"
#include "platform/i18n.h"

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

std::string looks_like(charsets::Charset set, std::string_view option) {
  const std::string advice = std::string(option) + "=" + std::string(charsets::name_of(set));
  // TRANSLATORS: the first %s is a set's name, such as UTF-8 or
  // Windows-1251; the second an option, such as --from-code=utf-8.
  return console::said(N_("text looks like %s, not code page 866; run with %s"),
                       {charsets::title_of(set), advice});
}

}  // namespace catalogue
