#include "textio/output_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "textio/real_render.h"

namespace textio {
namespace {

constexpr char kFill = ' ';
constexpr std::size_t kIntDigits = 11;  // room for any 32-bit magnitude

// Stores the bytes with a CR before every LF; gives where they end.
unsigned char* store_with_crs(unsigned char* to, const char* from, std::size_t length) {
  while (length > 0) {
    const auto* found = static_cast<const char*>(std::memchr(from, '\n', length));
    std::size_t run = found != nullptr ? std::size_t(found - from) : length;
    std::memcpy(to, from, run);
    to += run;
    if (found == nullptr) break;
    *to++ = '\r';
    *to++ = '\n';
    from += run + 1;
    length -= run + 1;
  }
  return to;
}

}  // namespace

namespace detail {

// Fills the buffer part by part; place(at, done, part) stores one part
// and gives where it ends.
template <class Place>
bool put_run(OutputStream& s, std::size_t length, Place place) {
  for (std::size_t done = 0; done < length;) {
    if (s.count_ == kOutputBlock && !flush_output(s)) return false;
    std::size_t part = std::min(length - done, kOutputBlock - s.count_);
    s.end_ = std::size_t(place(s.buffer_ + s.end_, done, part) - s.buffer_);
    s.count_ += part;
    done += part;
  }
  return true;
}

// Store bytes, or count copies of one byte, passing each full buffer on
// first. False when that failed; the rest is then dropped.
bool put_bytes(OutputStream& s, const char* bytes, std::size_t length, bool in_line) {
  return put_run(s, length, [bytes, in_line](unsigned char* at, std::size_t done, std::size_t part) {
    if (in_line) {
      copy_short(at, bytes + done, part);
      return at + part;
    }
    return store_with_crs(at, bytes + done, part);
  });
}

bool put_fill(OutputStream& s, unsigned char fill, std::size_t count) {
  return put_run(s, count, [fill](unsigned char* at, std::size_t, std::size_t part) {
    return static_cast<unsigned char*>(std::memset(at, fill, part)) + part;
  });
}

}  // namespace detail

void OutputStream::reset(bool unit_flush) {
  state_ = StreamState::good;
  width_ = 0;
  unit_flush_ = unit_flush;
  count_ = 0;
  end_ = 0;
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
  if (s.end_ == 0) return true;
  std::size_t length = s.end_;
  s.count_ = 0;
  s.end_ = 0;
  if (s.pass_on(s.buffer_, length)) return true;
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
  if (s.owned_ && !platform::close(s.file_)) s.add_state(StreamState::bad);
  s.file_ = platform::kNoFile;
  s.owned_ = false;
}

void write_value(OutputStream& s, const char* sign, std::size_t sign_length, const char* body,
                 std::size_t body_length, bool body_in_line) {
  if (is_failure(s.state_)) return;
  std::int16_t width = s.width_;
  s.width_ = 0;
  std::size_t length = sign_length + body_length;
  std::size_t fill = width > 0 && std::size_t(width) > length ? std::size_t(width) - length : 0;
  if (s.state_ == StreamState::good && !s.unit_flush_ && fill + length <= kOutputBlock - s.count_) {
    unsigned char* at = s.buffer_ + s.end_;  // all of it fits: the common case, in one piece
    s.count_ += fill + length;
    if (fill > 0) at = static_cast<unsigned char*>(std::memset(at, kFill, fill)) + fill;
    if (sign_length > 0) at = static_cast<unsigned char*>(std::memcpy(at, sign, sign_length)) + sign_length;
    at = body_in_line ? static_cast<unsigned char*>(std::memcpy(at, body, body_length)) + body_length
                      : store_with_crs(at, body, body_length);
    s.end_ = std::size_t(at - s.buffer_);
    return;
  }
  // Most values that reach here are texts across the end of a block,
  // with neither fill nor sign.
  bool ok = (fill == 0 || detail::put_fill(s, kFill, fill)) &&
            (sign_length == 0 || detail::put_bytes(s, sign, sign_length, true)) &&
            detail::put_bytes(s, body, body_length, body_in_line);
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
  write_value(s, "-", wide < 0 ? 1 : 0, start, std::size_t(digits + kIntDigits - start), true);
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
