#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "textio/output_stream.h"

namespace textio {
namespace {

// Every byte handed on may double when it is a line break.
constexpr std::size_t kConvertedBlock = 2 * kOutputBlock;

bool write_all(int fd, const unsigned char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t taken = write(fd, bytes, length);
    if (taken < 0 && errno == EINTR) continue;
    if (taken <= 0) return false;
    bytes += taken;
    length -= static_cast<std::size_t>(taken);
  }
  return true;
}

}  // namespace

bool flush_output(OutputStream& s) {
  if (s.count == 0) return true;
  unsigned char converted[kConvertedBlock];
  std::size_t length = 0;
  for (std::size_t i = 0; i < s.count; ++i) {
    if (s.buffer[i] == '\n') converted[length++] = '\r';
    converted[length++] = s.buffer[i];
  }
  s.count = 0;
  if (s.fd >= 0 && write_all(s.fd, converted, length)) return true;
  s.state |= kBad;
  return false;
}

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

}  // namespace textio
