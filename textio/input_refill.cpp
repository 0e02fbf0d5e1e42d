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
  unsigned char* end = s.buffer + length;
  auto* kept = static_cast<unsigned char*>(std::memchr(s.buffer, kCarriageReturn, length));
  if (kept == nullptr) return length;
  for (unsigned char* at = kept + 1; at < end;) {
    auto* next_cr = static_cast<unsigned char*>(std::memchr(at, kCarriageReturn, std::size_t(end - at)));
    unsigned char* run_end = next_cr ? next_cr : end;
    std::memmove(kept, at, std::size_t(run_end - at));
    kept += run_end - at;
    at = run_end + 1;
  }
  return std::size_t(kept - s.buffer);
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
    if (kept > 0) return true;
  }
  s.cursor = s.end = s.buffer;
  return false;
}

}  // namespace textio
