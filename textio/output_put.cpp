#include <algorithm>
#include <cstring>

#include "textio/output_stream.h"

namespace textio {

bool put_bytes(OutputStream& s, const char* bytes, std::size_t length) {
  while (length > 0) {
    if (s.count == kOutputBlock && !flush_output(s)) return false;
    std::size_t part = std::min(length, kOutputBlock - s.count);
    std::memcpy(s.buffer + s.count, bytes, part);
    s.count += part;
    bytes += part;
    length -= part;
  }
  return true;
}

bool put_fill(OutputStream& s, unsigned char fill, std::size_t count) {
  while (count > 0) {
    if (s.count == kOutputBlock && !flush_output(s)) return false;
    std::size_t part = std::min(count, kOutputBlock - s.count);
    std::memset(s.buffer + s.count, fill, part);
    s.count += part;
    count -= part;
  }
  return true;
}

}  // namespace textio
