/*
 * Refills the stream's buffer from its descriptor and applies the text rules before a reader sees
 * the bytes. Once data_ended is set, no further read is made.
 */
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "textio/input_stream.h"

namespace textio {
namespace {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kCtrlZ = 0x1A;

// Cuts the block at the first Ctrl-Z and drops every CR, in place.
std::size_t apply_text_mode(InputStream& s, std::size_t length) {
  if (auto* ctrl_z = std::memchr(s.buffer, kCtrlZ, length)) {
    length = std::size_t(static_cast<unsigned char*>(ctrl_z) - s.buffer);
    s.data_ended = true;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // The next byte overwrites a CR because kept did not move past it: A, CR, LF becomes A, LF
    // with kept 2.
    s.buffer[kept] = s.buffer[i];
    kept += s.buffer[i] != kCarriageReturn;
  }
  return kept;
}

}  // namespace

bool refill_input(InputStream& s) {
  while (!s.data_ended) {
    ssize_t got = read(s.fd, s.buffer, kInputBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      s.data_ended = true;
      break;
    }
    std::size_t kept = apply_text_mode(s, std::size_t(got));
    s.cursor = s.buffer;
    s.end = s.buffer + kept;
    // A block of nothing but CRs keeps no bytes, yet more data may follow, so the loop reads
    // again.
    if (kept > 0) return true;
  }
  s.cursor = s.end = s.buffer;
  return false;
}

}  // namespace textio
