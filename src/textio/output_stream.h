// A text-mode output stream: values collected in a 512-byte buffer that is
// passed on in one piece per flush or per full buffer, each LF stored as
// CR LF as it is written. The common writes are inline; flush_output is the
// one way out of the buffer. A FileOutput passes its bytes to a file, a
// MemoryOutput into memory that the caller provides.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "platform/platform.h"
#include "textio/real_render.h"
#include "textio/short_copy.h"
#include "textio/stream_state.h"

namespace textio {

inline constexpr std::size_t kOutputBlock = 512;

class OutputStream;

namespace detail {
bool put_bytes(OutputStream& s, const char* bytes, std::size_t length, bool in_line);
bool put_fill(OutputStream& s, unsigned char fill, std::size_t count);
template <class Place>
bool put_run(OutputStream& s, std::size_t length, Place place);
}  // namespace detail

class FileOutput;
namespace detail {
void open_named_output(FileOutput& s, const char* name, platform::Handle (*open)(const char*));
}  // namespace detail

class OutputStream {
 public:
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  StreamState state() const { return state_; }
  /// The field width that the next value takes; 0 when none is pending.
  std::int16_t pending_width() const { return width_; }
  /// Bytes written and not yet passed on.
  std::size_t buffered() const { return count_; }

  friend bool flush_output(OutputStream& s);
  friend bool detail::put_bytes(OutputStream& s, const char* bytes, std::size_t length, bool in_line);
  friend bool detail::put_fill(OutputStream& s, unsigned char fill, std::size_t count);
  friend void write_value(OutputStream& s, const char* sign, std::size_t sign_length, const char* body,
                          std::size_t body_length, bool body_in_line);
  friend inline void write_bytes(OutputStream& s, const char* bytes, std::size_t length);
  friend inline void write_in_line(OutputStream& s, const char* bytes, std::size_t length);
  friend inline void write_on_new_line(OutputStream& s, const char* bytes, std::size_t length);
  friend inline void write_char(OutputStream& s, char c);
  friend inline void write_real_text(OutputStream& s, const RealText& text);
  friend inline void set_width(OutputStream& s, std::int16_t width);
  template <class Place>
  friend bool detail::put_run(OutputStream& s, std::size_t length, Place place);

 protected:
  OutputStream() = default;
  ~OutputStream() = default;
  /// What every open and attach starts from.
  void reset(bool unit_flush);
  void add_state(StreamState flags) { state_ |= flags; }
  void set_state(StreamState state) { state_ = state; }

 private:
  // Takes the bytes of one flush, each line break's CR added; false when
  // not all were taken.
  virtual bool pass_on(const unsigned char* bytes, std::size_t length) = 0;
  // Stores a line break, after its CR, where it fits.
  void store_line_break() {
    buffer_[end_] = '\r';
    buffer_[end_ + 1] = '\n';
    end_ += 2;
    count_ += 1;
  }
  // Stores a text that holds no line break and fits.
  void store_plain(const char* bytes, std::size_t length) {
    copy_short(buffer_ + end_, bytes, length);
    count_ += length;
    end_ += length;
  }
  // The common case: a good stream, no pending width, no unit flush, and
  // room in the buffer. It gives the same bytes as write_value.
  bool fits_plain(std::size_t length) const {
    return state_ == StreamState::good && width_ == 0 && !unit_flush_ && length <= kOutputBlock - count_;
  }

  StreamState state_ = StreamState::good;
  std::int16_t width_ = 0;
  bool unit_flush_ = false;  // flushed after every value: a screen
  std::size_t count_ = 0;    // bytes written: what fills a block
  std::size_t end_ = 0;      // where they end in the buffer, with a CR before each line break
  // Each byte of a block may be a line break, stored as two.
  unsigned char buffer_[2 * kOutputBlock] = {};
};

/// A file, opened by name or attached when already open. Subclasses may
/// convert the bytes of each flush before they reach the file; they attach
/// theirs. A file opened by name is flushed and closed with the stream, if
/// close_output has not closed it; an attached one belongs to whoever
/// opened it.
class FileOutput : public OutputStream {
 public:
  FileOutput() = default;
  virtual ~FileOutput();
  platform::Handle file() const { return file_; }
  /// True when nothing was passed on yet or the last byte passed on was a
  /// line break.
  bool at_line_start() const { return at_line_start_; }

  friend void attach_output(FileOutput& s, platform::Handle file, bool unit_flush);
  friend void detail::open_named_output(FileOutput& s, const char* name,
                                        platform::Handle (*open)(const char*));
  friend void empty_output(FileOutput& s);
  friend void close_output(FileOutput& s);

 protected:
  bool pass_on(const unsigned char* bytes, std::size_t length) override;

 private:
  platform::Handle file_ = platform::kNoFile;
  bool owned_ = false;
  bool at_line_start_ = true;
};

/// Bytes stored in caller's memory, as a file would receive them. A flush
/// that does not fit makes the stream bad and stores none of its bytes.
class MemoryOutput final : public OutputStream {
 public:
  explicit MemoryOutput(std::span<char> room) : room_(room) {}
  ~MemoryOutput() = default;
  /// What the flushes have stored so far.
  std::string_view stored() const { return {room_.data(), used_}; }

 private:
  bool pass_on(const unsigned char* bytes, std::size_t length) override;
  std::span<char> room_;
  std::size_t used_ = 0;
};

/// Passes the buffered bytes on; on a short or failed write adds bad.
/// The buffer is empty afterwards either way.
bool flush_output(OutputStream& s);

/// Attaches a file that is already open, with or without unit flush.
void attach_output(FileOutput& s, platform::Handle file, bool unit_flush);

/// Attaches a named file (created or truncated); the state tells the outcome.
void open_output(FileOutput& s, const char* name);

/// Like open_output, with what the file holds kept until empty_output.
void open_output_kept(FileOutput& s, const char* name);

/// Empties the file of a stream opened by open_output_kept; adds bad when
/// the system refuses.
void empty_output(FileOutput& s);

/// Flushes and closes; adds bad when either fails. Nothing without a file.
/// An attached file is flushed and left open: it is its owner's to close.
void close_output(FileOutput& s);

/// The steps every value write shares: nothing on a failed stream, the
/// pending width taken and reset, blank fill before the sign, then the
/// unit flush. A body in line holds no line break, and is copied without
/// the search for one.
void write_value(OutputStream& s, const char* sign, std::size_t sign_length, const char* body,
                 std::size_t body_length, bool body_in_line = false);

/// A text of known length, written as the text write writes it.
inline void write_bytes(OutputStream& s, const char* bytes, std::size_t length) {
  // The report's texts often begin with their line break: on a constant
  // text, this test and the search after it are made when it is compiled.
  if (s.fits_plain(length) && length > 0 && bytes[0] == '\n') {
    s.store_line_break();
    ++bytes;
    --length;
  }
  if (!s.fits_plain(length) || (length > 0 && std::memchr(bytes, '\n', length) != nullptr)) {
    return write_value(s, "", 0, bytes, length);
  }
  s.store_plain(bytes, length);
}

/// A text with no line break in it, as every text that a line read gives:
/// written as write_bytes writes it, without the search for one.
inline void write_in_line(OutputStream& s, const char* bytes, std::size_t length) {
  if (!s.fits_plain(length)) return write_value(s, "", 0, bytes, length, true);
  s.store_plain(bytes, length);
}

inline void write_text(OutputStream& s, std::string_view text) { write_bytes(s, text.data(), text.size()); }

inline void write_char(OutputStream& s, char c) {
  if (!s.fits_plain(1)) return write_value(s, "", 0, &c, 1);
  std::size_t line_break = c == '\n' ? 1 : 0;
  s.buffer_[s.end_] = '\r';  // stored either way, kept only before a line break
  s.buffer_[s.end_ + line_break] = static_cast<unsigned char>(c);
  s.end_ += 1 + line_break;
  s.count_ += 1;
}

/// A line break, then a text with no line break in it: the two writes,
/// with one test where both fit, as most do.
inline void write_on_new_line(OutputStream& s, const char* bytes, std::size_t length) {
  if (!s.fits_plain(1 + length)) {
    write_char(s, '\n');
    return write_in_line(s, bytes, length);
  }
  s.store_line_break();
  s.store_plain(bytes, length);
}

void write_int(OutputStream& s, std::int16_t value);

/// The real write: the float's rendering by the value-writing steps.
void write_real(OutputStream& s, float x);

/// The real write of a rendering already made; inline for the echo of
/// every price.
inline void write_real_text(OutputStream& s, const RealText& text) {
  // Never more than the body holds, said so that the compiler sees the
  // copy's longest path unused.
  std::size_t length = std::min<std::size_t>(text.length, sizeof text.body);
  std::size_t sign = text.negative ? 1 : 0;
  if (!s.fits_plain(sign + length)) return write_value(s, "-", sign, text.body, length, true);
  s.buffer_[s.end_] = '-';  // stored either way, kept only when the price is negative
  s.end_ += sign;
  s.count_ += sign;
  s.store_plain(text.body, length);
}

/// The field width serves the next value only, whatever its kind.
inline void set_width(OutputStream& s, std::int16_t width) { s.width_ = width; }

/// A line break, then a flush.
void line_end(OutputStream& s);

}  // namespace textio
