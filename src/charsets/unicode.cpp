/*
 * Wraps encode_utf8 to return a string.
 */
#include "charsets/unicode.h"

namespace charsets {

std::string utf8_of(char32_t c) {
  unsigned char bytes[4];
  // The returned end gives the length: 2 for U+0436.
  return std::string(reinterpret_cast<char*>(bytes), std::size_t(encode_utf8(c, bytes) - bytes));
}

}  // namespace charsets
