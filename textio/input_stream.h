// A text-mode input stream: bytes taken in blocks of up to 512, every CR
// dropped and the first Ctrl-Z ending the data. The character look-ahead is
// inline; refill_input is the one way into the buffer. A FileInput reads a
// file, a MemoryInput bytes that the caller holds, by the same rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"
#include "textio/cp866.h"
#include "textio/output_stream.h"
#include "textio/stream_state.h"

namespace textio {

inline constexpr std::size_t kInputBlock = 512;
inline constexpr int kEndMarker = -1;

class InputStream {
 public:
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  int state = kGood;
  OutputStream* tie = nullptr;
  bool data_ended = false;
  std::size_t at = 0;   // the next unconsumed character in buffer
  std::size_t end = 0;  // one past the last
  unsigned char buffer[kInputBlock];

 protected:
  InputStream() = default;
  ~InputStream() = default;

 private:
  // Raw bytes from the source: the count, 0 at its end, -1 on an error.
  virtual std::ptrdiff_t take(unsigned char* into, std::size_t room) = 0;
  friend bool refill_input(InputStream& s);
};

class FileInput final : public InputStream {
 public:
  platform::Handle file = platform::kNoFile;
  // A read error counts as the end of the data for the rules; this keeps
  // the fact, from the open to the next one, for those who must not take
  // the end for a success.
  bool read_error = false;
  // Text typed on a UTF-8 terminal, decoded before the rules see it.
  bool from_utf8 = false;

 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  std::ptrdiff_t read_file(unsigned char* into, std::size_t room);
  Utf8Decoder utf8_;
};

/// Reads the bytes as a file holding them would be read.
class MemoryInput final : public InputStream {
 public:
  explicit MemoryInput(std::string_view bytes) : rest_(bytes) {}

 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  std::string_view rest_;
};

/// Takes the next block of characters; false at the end of the data.
bool refill_input(InputStream& s);

inline bool has_buffered(const InputStream& s) { return s.at != s.end; }

/// The next character without consuming it, or the end marker.
inline int peek_char(InputStream& s) {
  if (s.at == s.end && !refill_input(s)) return kEndMarker;
  return s.buffer[s.at];
}

inline void consume_char(InputStream& s) { ++s.at; }

/// Makes what was written to the tied output visible before input is read.
inline void flush_tie(InputStream& s) {
  if (s.tie != nullptr) flush_output(*s.tie);
}

/// Attaches a file that is already open (the console input).
void attach_input(FileInput& s, platform::Handle file);

void open_input(FileInput& s, const char* name);

/// Like open_input, for a file that is read more than once: only an
/// ordinary file opens, and the open never waits. A pipe, a FIFO, a device,
/// a socket or a directory fails like a missing file.
void open_regular_input(FileInput& s, const char* name);
void close_input(FileInput& s);

/// The next-character test: never changes the state.
int next_char(InputStream& s);

/// The bounded line read: at most capacity - 1 characters, always terminated.
void read_line(InputStream& s, char* buffer, std::int16_t capacity);

}  // namespace textio
