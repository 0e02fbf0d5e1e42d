// A text-mode input stream: bytes refilled in blocks of up to 512, every CR
// dropped and the first Ctrl-Z ending the data. The character look-ahead is
// inline; refill_input owns the system call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/output_stream.h"
#include "textio/stream_state.h"

namespace textio {

inline constexpr std::size_t kInputBlock = 512;
inline constexpr int kEndMarker = -1;

struct InputStream {
  int fd = -1;
  int state = kGood;
  bool data_ended = false;
  OutputStream* tie = nullptr;
  unsigned char* cursor = buffer;
  unsigned char* end = buffer;
  unsigned char buffer[kInputBlock];
};

// Reads the next block of characters; false at the end of the data.
bool refill_input(InputStream& s);

inline bool has_buffered(const InputStream& s) { return s.cursor != s.end; }

// The next character without consuming it, or the end marker.
inline int peek_char(InputStream& s) {
  if (s.cursor == s.end && !refill_input(s)) return kEndMarker;
  return *s.cursor;
}

inline void consume_char(InputStream& s) { ++s.cursor; }

// The tied output is flushed before a read that needs new input.
inline void flush_tie(InputStream& s) {
  if (s.tie != nullptr) flush_output(*s.tie);
}

// Attaches a source descriptor that is already open (the console input).
void attach_input(InputStream& s, int fd);

void open_input(InputStream& s, const char* name);
void close_input(InputStream& s);

// The next-character test: never changes the state.
int next_char(InputStream& s);

// The bounded line read: at most capacity - 1 characters, always terminated.
void read_line(InputStream& s, char* buffer, std::int16_t capacity);

}  // namespace textio
