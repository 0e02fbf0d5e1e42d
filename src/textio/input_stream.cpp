#include "textio/input_stream.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace textio {
namespace {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kCtrlZ = 0x1A;

// Copies the block up to its first Ctrl-Z, without its CRs, from `raw`
// into `out`; gives the length kept. ctrl_z tells whether the block held
// one. A span of 32 bytes at a time is stored whole, and after each of
// its CRs its rest is stored again one place back, over the CR: a block
// holds dozens of lines, each with a CR, and this spares each line its
// own search and copy. Both arrays have kSpanSlack bytes past the block;
// raw's are overwritten.
std::size_t apply_text_mode(unsigned char* raw, std::size_t length, bool& ctrl_z, unsigned char* out) {
  using detail::kSpan;
  if (auto* found = std::memchr(raw, kCtrlZ, length)) {
    length = std::size_t(static_cast<unsigned char*>(found) - raw);
    ctrl_z = true;
  }
  std::memset(raw + length, 0, kSpan);  // no CR past the end
  std::size_t done = 0;
  unsigned char* to = out;  // where raw[done] goes, with the CRs so far dropped before it
  for (const unsigned char* in = raw; done < length; done += kSpan, in += kSpan, to += kSpan) {
    std::memcpy(to, in, kSpan);
    for (std::uint32_t crs = detail::matches_in_span(in, kCarriageReturn); crs != 0; crs &= crs - 1) {
      std::size_t at = std::size_t(std::countr_zero(crs));
      std::memcpy(to-- + at, in + at + 1, kSpan);
    }
  }
  return length - (done - std::size_t(to - out));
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
// True when a file was opened and attached.
template <class Open, class Wanted>
bool open_checked(FileInput& s, const char* name, Open open, Wanted wanted) {
  if (s.file() != platform::kNoFile) {
    s.clear_state();
    s.add_state(StreamState::failed);
    return false;
  }
  platform::Handle file = open(name);
  if (file != platform::kNoFile && !wanted(file)) {
    platform::close(file);
    file = platform::kNoFile;
  }
  if (file == platform::kNoFile) {
    s.clear_state();
    s.add_state(StreamState::bad);
    return false;
  }
  attach_input(s, file);
  return true;
}

}  // namespace

std::ptrdiff_t FileInput::take(unsigned char* into, std::size_t room) {
  return through_decoder(into, room, [this](unsigned char* to, std::size_t most) {
    std::ptrdiff_t got = platform::read(file_, to, most);
    if (got < 0) read_error_ = true;
    return got;
  });
}

std::ptrdiff_t MemoryInput::take(unsigned char* into, std::size_t room) {
  return through_decoder(into, room, [this](unsigned char* to, std::size_t most) {
    std::size_t length = std::min(most, rest_.size());
    std::memcpy(to, rest_.data(), length);
    rest_.remove_prefix(length);
    return std::ptrdiff_t(length);
  });
}

namespace detail {

bool refill_input(InputStream& s) {
  while (!s.data_ended_) {
    std::ptrdiff_t got = s.take(s.raw_, kInputBlock);
    if (got <= 0) {  // a read error counts as the end of the data
      s.data_ended_ = true;
      break;
    }
    s.at_ = 0;
    s.end_ = apply_text_mode(s.raw_, std::size_t(got), s.data_ended_, s.buffer_);
    s.block_has_nul_ = std::memchr(s.buffer_, '\0', s.end_) != nullptr;
    if (s.end_ > 0) return true;
  }
  s.at_ = s.end_ = 0;
  return false;
}

}  // namespace detail

void InputStream::reset() {
  state_ = StreamState::good;
  data_ended_ = false;
  at_ = end_ = 0;
}

FileInput::~FileInput() {
  if (file_ != platform::kNoFile && owned_) platform::close(file_);
}

void attach_input(FileInput& s, platform::Handle file) {
  s.file_ = file;
  s.owned_ = false;
  s.read_error_ = false;
  s.reset();
}

void open_input(FileInput& s, const char* name) {
  if (open_checked(s, name, platform::open_for_reading, is_readable)) s.owned_ = true;
}

void open_regular_input(FileInput& s, const char* name) {
  if (open_checked(s, name, platform::open_for_reading_at_once, is_regular)) s.owned_ = true;
}

// A close, successful or not, ends the file: nothing of it stays buffered.
// Only a successful one clears the flags, so that the stream can be reused.
void close_input(FileInput& s) {
  if (s.file_ == platform::kNoFile) {
    s.add_state(StreamState::failed);
    return;
  }
  bool closed = platform::close(s.file_);
  s.file_ = platform::kNoFile;
  s.owned_ = false;
  s.drop_buffered();
  if (closed) {
    s.clear_state();
  } else {
    s.add_state(StreamState::failed);
  }
}

int next_char(InputStream& s) {
  if (s.state() != StreamState::good) return kEndMarker;
  if (!has_buffered(s)) flush_tie(s);
  return peek_char(s);
}

namespace detail {

std::size_t read_line_rest(InputStream& s, char* buffer, std::int16_t capacity, std::size_t stored) {
  if (s.state_ != StreamState::good) {
    if (capacity > 0) buffer[0] = '\0';
    s.state_ |= StreamState::failed;
    return 0;
  }
  // A zero-size buffer has no byte for the terminating NUL.
  if (capacity <= 1) {
    if (capacity == 1) buffer[0] = '\0';
    return 0;
  }
  if (!has_buffered(s)) flush_tie(s);
  std::size_t room = std::size_t(capacity - 1);
  bool line_ended = false;
  while (stored < room && !line_ended) {
    if (!has_buffered(s) && !refill_input(s)) {
      s.state_ |= stored == 0 ? (StreamState::eof | StreamState::failed) : StreamState::eof;
      break;
    }
    stored += copy_line_part(s, buffer + stored, room - stored, line_ended);
  }
  buffer[stored] = '\0';
  return text_length(buffer, stored);
}

}  // namespace detail

}  // namespace textio
