#include "console/file_names.h"

namespace console {

void name_for_system(const char* typed, bool typed_in_utf8, char* out, std::size_t room) {
  unsigned char* at = reinterpret_cast<unsigned char*>(out);
  unsigned char* last = at + room - 1;
  for (const char* c = typed; *c != '\0'; ++c) {
    unsigned char character[kMostUtf8Bytes];
    unsigned char* end = character;
    if (typed_in_utf8) {
      end = put_utf8(static_cast<unsigned char>(*c), end);
    } else {
      *end++ = static_cast<unsigned char>(*c);
    }
    if (end - character > last - at) break;
    for (unsigned char* b = character; b < end; ++b) *at++ = *b;
  }
  *at = '\0';
}

}  // namespace console
