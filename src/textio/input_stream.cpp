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
  s.attach(file);
  return true;
}

}  // namespace

std::ptrdiff_t FileInput::take(unsigned char* into, std::size_t room) {
  return through_decoder(into, room, [this](unsigned char* to, std::size_t most) {
    if (!pieces_.empty()) return take_from_pieces(to, most);
    std::ptrdiff_t got = platform::read(file_, to, most);
    if (got < 0) read_error_ = true;
    return got;
  });
}

std::ptrdiff_t FileInput::take_from_pieces(unsigned char* into, std::size_t room) {
  if (piece_at_ == piece_end_) {
    std::ptrdiff_t got = platform::read(file_, pieces_.data(), pieces_.size());
    if (got <= 0) {
      if (got < 0) read_error_ = true;
      return got;
    }
    piece_at_ = 0;
    piece_end_ = std::size_t(got);
  }
  std::size_t length = std::min(room, piece_end_ - piece_at_);
  std::memcpy(into, pieces_.data() + piece_at_, length);
  piece_at_ += length;
  return std::ptrdiff_t(length);
}

std::ptrdiff_t MemoryInput::take(unsigned char* into, std::size_t room) {
  return through_decoder(into, room, [this](unsigned char* to, std::size_t most) {
    std::size_t length = std::min(most, rest_.size());
    std::memcpy(to, rest_.data(), length);
    rest_.remove_prefix(length);
    return std::ptrdiff_t(length);
  });
}

bool InputStream::refill() {
  while (!data_ended_) {
    std::ptrdiff_t got = take(raw_, kInputBlock);
    if (got <= 0) {  // a read error counts as the end of the data
      data_ended_ = true;
      break;
    }
    std::size_t end = apply_text_mode(raw_, std::size_t(got), data_ended_, buffer_);
    block_has_nul_ = std::memchr(buffer_, '\0', end) != nullptr;
    set_buffered(end);
    if (end > 0) return true;
  }
  set_buffered(0);
  return false;
}

void InputStream::reset() {
  state_ = StreamState::good;
  data_ended_ = false;
  set_buffered(0);
}

FileInput::~FileInput() {
  if (file_ != platform::kNoFile && owned_) platform::close(file_);
}

void FileInput::attach(platform::Handle file) {
  file_ = file;
  owned_ = false;
  read_error_ = false;
  piece_at_ = piece_end_ = 0;
  reset();
}

void FileInput::open(const char* name) {
  if (open_checked(*this, name, platform::open_for_reading, is_readable)) owned_ = true;
}

void FileInput::open_regular(const char* name) {
  if (open_checked(*this, name, platform::open_for_reading_at_once, is_regular)) owned_ = true;
}

// A close, successful or not, ends the file: nothing of it stays buffered.
// Only a successful one clears the flags, so that the stream can be reused.
void FileInput::close() {
  if (file_ == platform::kNoFile) {
    add_state(StreamState::failed);
    return;
  }
  bool closed = platform::close(file_);
  file_ = platform::kNoFile;
  owned_ = false;
  drop_buffered();
  if (closed) {
    clear_state();
  } else {
    add_state(StreamState::failed);
  }
}

std::size_t InputStream::read_line_rest(char* buffer, std::int16_t capacity, std::size_t stored) {
  if (state_ != StreamState::good) {
    if (capacity > 0) buffer[0] = '\0';
    add_state(StreamState::failed);
    return 0;
  }
  // A zero-size buffer has no byte for the terminating NUL.
  if (capacity <= 1) {
    if (capacity == 1) buffer[0] = '\0';
    return 0;
  }
  if (!has_buffered()) flush_tie();
  std::size_t room = std::size_t(capacity - 1);
  bool line_ended = false;
  while (stored < room && !line_ended) {
    if (!has_buffered() && !refill()) {
      add_state(stored == 0 ? (StreamState::eof | StreamState::failed) : StreamState::eof);
      break;
    }
    stored += copy_line_part(buffer + stored, room - stored, line_ended);
  }
  buffer[stored] = '\0';
  return text_length(buffer, stored);
}

}  // namespace textio
