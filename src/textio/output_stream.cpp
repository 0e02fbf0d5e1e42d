#include "textio/output_stream.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "textio/real_render.h"

namespace textio {
namespace {

constexpr char kFill = ' ';
constexpr std::size_t kIntDigits = 11;  // room for any 32-bit magnitude
// Every byte handed on may double when it is a line break.
constexpr std::size_t kConvertedBlock = 2 * kOutputBlock;

// Copies the buffer with a CR before every LF; gives the length. A span
// of 32 bytes at a time is stored whole, and after each of its line
// breaks its rest is stored again one place on, behind the CR: a block
// holds a few dozen short lines, and this spares each line its own search
// and copy. The span past the length must be zero; the copy writes up to
// a span past what it gives.
using detail::kSpan;
std::size_t convert_line_breaks(const unsigned char* in, std::size_t length, unsigned char* out) {
  std::size_t done = 0;
  unsigned char* to = out;  // where in[done] goes, with the CRs added so far before it
  for (; done < length; done += kSpan, in += kSpan, to += kSpan) {
    std::memcpy(to, in, kSpan);
    std::uint32_t breaks = detail::matches_in_span(in, '\n');
    for (; breaks != 0; breaks &= breaks - 1) {
      std::size_t at = std::size_t(std::countr_zero(breaks));
      *(to++ + at) = '\r';
      std::memcpy(to + at, in + at, kSpan);
    }
  }
  return length + std::size_t(to - out) - done;
}

}  // namespace

namespace detail {

// Fills the buffer part by part; place(at, done, part) stores one part.
template <class Place>
bool put_run(OutputStream& s, std::size_t length, Place place) {
  for (std::size_t done = 0; done < length;) {
    if (s.count_ == kOutputBlock && !flush_output(s)) return false;
    std::size_t part = std::min(length - done, kOutputBlock - s.count_);
    place(s.buffer_ + s.count_, done, part);
    s.count_ += part;
    done += part;
  }
  return true;
}

// Store bytes, or count copies of one byte, passing each full buffer on
// first. False when that failed; the rest is then dropped.
bool put_bytes(OutputStream& s, const char* bytes, std::size_t length) {
  return put_run(s, length, [bytes](unsigned char* at, std::size_t done, std::size_t part) {
    std::memcpy(at, bytes + done, part);
  });
}

bool put_fill(OutputStream& s, unsigned char fill, std::size_t count) {
  return put_run(s, count,
                 [fill](unsigned char* at, std::size_t, std::size_t part) { std::memset(at, fill, part); });
}

}  // namespace detail

void OutputStream::reset(bool unit_flush) {
  state_ = StreamState::good;
  width_ = 0;
  unit_flush_ = unit_flush;
  count_ = 0;
}

bool FileOutput::pass_on(const unsigned char* bytes, std::size_t length) {
  if (length > 0) at_line_start_ = bytes[length - 1] == '\n';
  return file_ != platform::kNoFile && platform::write_all(file_, bytes, length);
}

bool MemoryOutput::pass_on(const unsigned char* bytes, std::size_t length) {
  if (length > room_.size() - used_) return false;
  std::memcpy(room_.data() + used_, bytes, length);
  used_ += length;
  return true;
}

bool flush_output(OutputStream& s) {
  if (s.count_ == 0) return true;
  std::size_t last = s.count_ - 1;
  const unsigned char* bytes = s.buffer_;
  std::size_t length = s.count_ + 1;
  unsigned char converted[kConvertedBlock + kSpan];
  if (s.buffer_[last] == '\n' && find_byte(s.buffer_, last, '\n') == last) {
    // A line end's flush: one line, its break last. The CR takes the
    // break's place and the break moves into the slack, with no copy.
    s.buffer_[last] = '\r';
    s.buffer_[last + 1] = '\n';
  } else {
    std::memset(s.buffer_ + s.count_, 0, kSpan);  // no line break past the end
    length = convert_line_breaks(s.buffer_, s.count_, converted);
    bytes = converted;
  }
  s.count_ = 0;
  if (s.pass_on(bytes, length)) return true;
  s.state_ |= StreamState::bad;
  return false;
}

FileOutput::~FileOutput() {
  if (file_ != platform::kNoFile && owned_) close_output(*this);
}

void attach_output(FileOutput& s, platform::Handle file, bool unit_flush) {
  s.file_ = file;
  s.owned_ = false;
  s.at_line_start_ = true;
  s.reset(unit_flush);
}

// Both opens: a stream with a file open fails and keeps it.
void detail::open_named_output(FileOutput& s, const char* name, platform::Handle (*open)(const char*)) {
  if (s.file_ != platform::kNoFile) {
    s.set_state(StreamState::failed);
    return;
  }
  platform::Handle file = open(name);
  if (file == platform::kNoFile) {
    s.set_state(StreamState::bad);
    return;
  }
  attach_output(s, file, false);
  s.owned_ = true;
}

void open_output(FileOutput& s, const char* name) {
  detail::open_named_output(s, name, platform::open_for_writing);
}

void open_output_kept(FileOutput& s, const char* name) {
  detail::open_named_output(s, name, platform::open_for_writing_kept);
}

void empty_output(FileOutput& s) {
  if (s.file_ == platform::kNoFile || !platform::empty_file(s.file_)) s.add_state(StreamState::bad);
}

void close_output(FileOutput& s) {
  if (s.file_ == platform::kNoFile) return;
  flush_output(s);
  if (!platform::close(s.file_)) s.add_state(StreamState::bad);
  s.file_ = platform::kNoFile;
  s.owned_ = false;
}

void write_value(OutputStream& s, const char* sign, std::size_t sign_length, const char* body,
                 std::size_t body_length) {
  if (is_failure(s.state_)) return;
  std::int16_t width = s.width_;
  s.width_ = 0;
  std::size_t length = sign_length + body_length;
  std::size_t fill = width > 0 && std::size_t(width) > length ? std::size_t(width) - length : 0;
  if (s.state_ == StreamState::good && !s.unit_flush_ && fill + length <= kOutputBlock - s.count_) {
    unsigned char* at = s.buffer_ + s.count_;  // all of it fits: the common case, in one piece
    s.count_ += fill + length;
    if (fill > 0) at = static_cast<unsigned char*>(std::memset(at, kFill, fill)) + fill;
    if (sign_length > 0) at = static_cast<unsigned char*>(std::memcpy(at, sign, sign_length)) + sign_length;
    std::memcpy(at, body, body_length);
    return;
  }
  bool ok = detail::put_fill(s, kFill, fill) && detail::put_bytes(s, sign, sign_length) &&
            detail::put_bytes(s, body, body_length);
  if (ok && s.unit_flush_) flush_output(s);
}

void write_int(OutputStream& s, std::int16_t value) {
  std::int32_t wide = value;
  std::uint32_t magnitude = wide < 0 ? 0u - std::uint32_t(wide) : std::uint32_t(wide);
  char digits[kIntDigits];
  char* start = digits + kIntDigits;
  do {
    *--start = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  write_value(s, "-", wide < 0 ? 1 : 0, start, std::size_t(digits + kIntDigits - start));
}

void write_real(OutputStream& s, float x) {
  if (is_failure(s.state())) return;
  RealText text;
  render_real(x, text);
  write_real_text(s, text);
}

void line_end(OutputStream& s) {
  write_char(s, '\n');
  flush_output(s);
}

}  // namespace textio
