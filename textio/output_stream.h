// A text-mode output stream: a 512-byte buffer that reaches its file
// descriptor in one write per flush or per full buffer, each LF stored as
// CR LF on the way out. The common writes are inline (value_write.h);
// flush_output owns the system call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/stream_state.h"

namespace textio {

inline constexpr std::size_t kOutputBlock = 512;

struct OutputStream {
  int fd = -1;
  int state = kGood;
  std::int16_t width = 0;
  bool unit_flush = false;
  std::size_t count = 0;
  unsigned char buffer[kOutputBlock];
};

// Passes the buffered bytes on; on a short or failed write adds bad.
// The buffer is empty afterwards either way.
bool flush_output(OutputStream& s);

// Store bytes, or count copies of one byte, passing each full buffer on
// first. False when that failed; the rest is then dropped.
bool put_bytes(OutputStream& s, const char* bytes, std::size_t length);
bool put_fill(OutputStream& s, unsigned char fill, std::size_t count);

// Attaches a file (created or truncated); the state then tells the outcome.
void open_output(OutputStream& s, const char* name);

// Flushes and closes; adds bad when either fails. No-op without a file.
void close_output(OutputStream& s);

}  // namespace textio
