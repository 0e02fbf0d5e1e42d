#include "textio/input_stream.h"

#include <algorithm>
#include <cstring>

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
  auto* first_cr = static_cast<unsigned char*>(std::memchr(s.buffer, kCarriageReturn, length));
  if (first_cr == nullptr) return length;
  std::size_t kept = std::size_t(first_cr - s.buffer);
  for (std::size_t i = kept; i < length; ++i) {
    s.buffer[kept] = s.buffer[i];
    kept += s.buffer[i] != kCarriageReturn;
  }
  return kept;
}

using platform::FileKind;

// A directory opens on Linux but cannot be read: it counts as missing.
bool is_readable(platform::Handle file) {
  return platform::kind_of(file).value_or(FileKind::directory) != FileKind::directory;
}

bool is_regular(platform::Handle file) {
  return platform::kind_of(file).value_or(FileKind::other) == FileKind::regular;
}

// Both opens: a stream with a file open fails and keeps it; a file that
// does not open, or is not of the kind wanted, leaves the stream bad.
template <class Open, class Wanted>
void open_checked(FileInput& s, const char* name, Open open, Wanted wanted) {
  if (s.file != platform::kNoFile) {
    s.state = kFailed;
    return;
  }
  platform::Handle file = open(name);
  if (file != platform::kNoFile && !wanted(file)) {
    platform::close(file);
    file = platform::kNoFile;
  }
  if (file == platform::kNoFile) {
    s.state = kBad;
    return;
  }
  attach_input(s, file);
}

}  // namespace

std::ptrdiff_t FileInput::read_file(unsigned char* into, std::size_t room) {
  std::ptrdiff_t got = platform::read(file, into, room);
  if (got < 0) read_error = true;
  return got;
}

// A decoded piece is never longer than its bytes, and one more for a
// sequence that an earlier piece began.
std::ptrdiff_t FileInput::take(unsigned char* into, std::size_t room) {
  if (!from_utf8) return read_file(into, room);
  for (;;) {
    unsigned char bytes[kInputBlock];
    std::ptrdiff_t got = read_file(bytes, room - 1);
    if (got <= 0) {
      std::size_t rest = utf8_.finish(into);
      return rest > 0 ? std::ptrdiff_t(rest) : got;
    }
    std::size_t decoded = utf8_.decode(bytes, std::size_t(got), into);
    if (decoded > 0) return std::ptrdiff_t(decoded);
  }
}

std::ptrdiff_t MemoryInput::take(unsigned char* into, std::size_t room) {
  std::size_t length = std::min(room, rest_.size());
  std::memcpy(into, rest_.data(), length);
  rest_.remove_prefix(length);
  return std::ptrdiff_t(length);
}

bool refill_input(InputStream& s) {
  while (!s.data_ended) {
    std::ptrdiff_t got = s.take(s.buffer, kInputBlock);
    if (got <= 0) {  // a read error counts as the end of the data
      s.data_ended = true;
      break;
    }
    s.at = 0;
    s.end = apply_text_mode(s, std::size_t(got));
    if (s.end > 0) return true;
  }
  s.at = s.end = 0;
  return false;
}

void attach_input(FileInput& s, platform::Handle file) {
  s.file = file;
  s.at = s.end = 0;
  s.data_ended = false;
  s.read_error = false;
  s.state = kGood;
}

void open_input(FileInput& s, const char* name) {
  open_checked(s, name, platform::open_for_reading, is_readable);
}

void open_regular_input(FileInput& s, const char* name) {
  open_checked(s, name, platform::open_for_reading_at_once, is_regular);
}

// A close, successful or not, ends the file: nothing of it stays buffered.
// Only a successful one clears the flags, so that the stream can be reused.
void close_input(FileInput& s) {
  if (s.file == platform::kNoFile) {
    s.state |= kFailed;
    return;
  }
  bool closed = platform::close(s.file);
  s.file = platform::kNoFile;
  s.at = s.end = 0;
  if (closed) {
    s.state = kGood;
  } else {
    s.state |= kFailed;
  }
}

int next_char(InputStream& s) {
  if (s.state != kGood) return kEndMarker;
  if (!has_buffered(s)) flush_tie(s);
  return peek_char(s);
}

void read_line(InputStream& s, char* buffer, std::int16_t capacity) {
  if (s.state != kGood) {
    if (capacity > 0) buffer[0] = '\0';
    s.state |= kFailed;
    return;
  }
  // A zero-size buffer has no byte for the terminating NUL.
  if (capacity <= 1) {
    if (capacity == 1) buffer[0] = '\0';
    return;
  }
  if (!has_buffered(s)) flush_tie(s);
  std::size_t room = std::size_t(capacity - 1);
  std::size_t stored = 0;
  while (stored < room) {
    if (!has_buffered(s) && !refill_input(s)) {
      s.state |= stored == 0 ? (kEof | kFailed) : kEof;
      break;
    }
    const unsigned char* from = s.buffer + s.at;
    std::size_t available = std::min(s.end - s.at, room - stored);
    auto* line_break = static_cast<const unsigned char*>(std::memchr(from, '\n', available));
    std::size_t taken = line_break ? std::size_t(line_break - from) : available;
    std::memcpy(buffer + stored, from, taken);
    stored += taken;
    s.at += taken;
    if (line_break) {
      consume_char(s);
      break;
    }
  }
  buffer[stored] = '\0';
}

}  // namespace textio
