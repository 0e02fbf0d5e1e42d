#include "console/file_names.h"

#include "platform/i18n.h"
#include "platform/platform.h"

namespace console {

void name_for_system(const char* typed, bool typed_in_utf8, char* out, std::size_t room) {
  bool utf8 = typed_in_utf8 || platform::names_are_utf8();
  unsigned char* at = reinterpret_cast<unsigned char*>(out);
  unsigned char* last = at + room - 1;
  for (const char* c = typed; *c != '\0'; ++c) {
    unsigned char character[kMostUtf8Bytes];
    unsigned char* end = character;
    if (utf8) {
      end = put_utf8(static_cast<unsigned char>(*c), end);
    } else {
      *end++ = static_cast<unsigned char>(*c);
    }
    if (end - character > last - at) break;
    for (unsigned char* b = character; b < end; ++b) *at++ = *b;
  }
  *at = '\0';
}

std::string shown_name(std::string_view name) {
  if (!platform::names_are_utf8()) return std::string(name);
  std::string shown(name.size() + 1, '\0');
  auto* out = reinterpret_cast<unsigned char*>(shown.data());
  Utf8Decoder decoder;
  std::size_t length = decoder.decode(reinterpret_cast<const unsigned char*>(name.data()), name.size(), out);
  length += decoder.finish(out + length);
  shown.resize(length);
  return shown;
}

std::string said(const char* pattern, std::initializer_list<std::string_view> parts) {
  return platform::filled(shown_name(_(pattern)), parts);
}

}  // namespace console
