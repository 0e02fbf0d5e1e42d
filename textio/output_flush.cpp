/*
 * Empties an output stream's buffer into its descriptor. flush_output expands the bytes into a
 * stack block twice the buffer's size, resets count, then has write_all send the block. The reset
 * comes before the write, so bytes from a failed write are not sent again by a later flush.
 */
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "textio/output_stream.h"

namespace textio {
namespace {

// Every byte handed on may double when it is a line break.
constexpr std::size_t kConvertedBlock = 2 * kOutputBlock;

// A write may take only part of the bytes: if 500 of 700 go, the loop sends the remaining 200.
bool write_all(int fd, const unsigned char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t taken = write(fd, bytes, length);
    // Interrupted before anything was taken, so the same bytes are tried again.
    if (taken < 0 && errno == EINTR) continue;
    if (taken <= 0) return false;
    bytes += taken;
    length -= static_cast<std::size_t>(taken);
  }
  return true;
}

// Copies the buffer with a CR before every LF; gives the length.
std::size_t convert_line_breaks(const OutputStream& s, unsigned char* out) {
  const unsigned char* at = s.buffer;
  const unsigned char* end = s.buffer + s.count;
  unsigned char* start = out;
  while (at < end) {
    // Copies whole runs between line breaks; "a\nb" grows from 3 bytes to 4.
    auto* line_break = static_cast<const unsigned char*>(std::memchr(at, '\n', std::size_t(end - at)));
    const unsigned char* run_end = line_break ? line_break : end;
    std::memcpy(out, at, std::size_t(run_end - at));
    out += run_end - at;
    at = run_end;
    if (line_break) {
      *out++ = '\r';
      *out++ = '\n';
      ++at;
    }
  }
  return std::size_t(out - start);
}

}  // namespace

bool flush_output(OutputStream& s) {
  if (s.count == 0) return true;
  unsigned char converted[kConvertedBlock];
  std::size_t length = convert_line_breaks(s, converted);
  s.count = 0;
  if (s.fd >= 0 && write_all(s.fd, converted, length)) return true;
  s.state |= kBad;
  return false;
}

}  // namespace textio
