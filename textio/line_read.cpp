/*
 * Copies one line into the caller's array, refilling the buffer as often as the line needs. The
 * line break is consumed but not stored.
 */
#include <algorithm>
#include <cstring>

#include "textio/input_stream.h"

namespace textio {

void read_line(InputStream& s, char* buffer, std::int16_t capacity) {
  if (s.state != kGood) {
    if (capacity > 0) buffer[0] = '\0';
    s.state |= kFailed;
    return;
  }
  if (capacity <= 1) {
    if (capacity == 1) buffer[0] = '\0';
    return;
  }
  if (!has_buffered(s)) flush_tie(s);
  std::size_t room = std::size_t(capacity - 1);
  std::size_t stored = 0;
  // With capacity 4 and "abc" plus a line break, the loop ends before the break, so the next call
  // gives an empty line.
  while (stored < room) {
    if (!has_buffered(s) && !refill_input(s)) {
      // Characters before the end still make a successful line.
      s.state |= stored == 0 ? (kEof | kFailed) : kEof;
      break;
    }
    std::size_t available = std::min(std::size_t(s.end - s.cursor), room - stored);
    auto* line_break = static_cast<unsigned char*>(std::memchr(s.cursor, '\n', available));
    std::size_t taken = line_break ? std::size_t(line_break - s.cursor) : available;
    std::memcpy(buffer + stored, s.cursor, taken);
    stored += taken;
    s.cursor += taken;
    if (line_break) {
      consume_char(s);
      break;
    }
  }
  buffer[stored] = '\0';
}

}  // namespace textio
