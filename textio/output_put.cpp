/*
 * Stores byte runs of any length in the stream's buffer, with put_run doing the splitting and a
 * lambda doing the copy or fill.
 */
#include <algorithm>
#include <cstring>

#include "textio/output_stream.h"

namespace textio {
namespace {

// Fills the buffer part by part; place(at, done, part) stores one part.
template <class Place>
bool put_run(OutputStream& s, std::size_t length, Place place) {
  for (std::size_t done = 0; done < length;) {
    // A buffer that has just become full stays unflushed until another byte needs room.
    if (s.count == kOutputBlock && !flush_output(s)) return false;
    // With 500 bytes buffered, a run of 30 goes in as 12, then 18 after the flush.
    std::size_t part = std::min(length - done, kOutputBlock - s.count);
    place(s.buffer + s.count, done, part);
    s.count += part;
    done += part;
  }
  return true;
}

}  // namespace

bool put_bytes(OutputStream& s, const char* bytes, std::size_t length) {
  return put_run(s, length, [bytes](unsigned char* at, std::size_t done, std::size_t part) {
    std::memcpy(at, bytes + done, part);
  });
}

bool put_fill(OutputStream& s, unsigned char fill, std::size_t count) {
  return put_run(s, count, [fill](unsigned char* at, std::size_t, std::size_t part) {
    std::memset(at, fill, part);
  });
}

}  // namespace textio
