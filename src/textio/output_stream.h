// A text-mode output stream: values collected in a 512-byte buffer that is
// passed on in one piece per flush or per full buffer, each LF stored as
// CR LF as it is written. The common writes are inline; write_value is the
// one way out of line, and flush the one way out of the buffer. A
// FileOutput passes its bytes to a file, a MemoryOutput into memory that
// the caller provides.
//
// The buffer. A block is kOutputBlock characters as written, and a line
// break among them is stored as CR LF, so the buffer holds two blocks'
// bytes. Three members tell where it stands:
//   count_  the characters written since the last flush: what fills a block;
//   end_    where they end in buffer_: count_ and a CR for each line break,
//           so count_ <= end_ <= 2 * count_ <= 2 * kOutputBlock;
//   limit_  one past what the inline writes may fill count_ to:
//           kOutputBlock + 1 on a good stream with no width pending and no
//           unit flush, else 0, which no count is below.
// The two counts move together, in advance() alone, and empty together in
// flush. An inline write makes one test, count_ + length < limit_ (the
// length of a text in memory is far below SIZE_MAX - kOutputBlock). A
// value that needs more than a plain copy (a pending width, a unit flush,
// a failed stream, the end of a block) fails it, and so does an empty
// text then, and goes to write_value, the one write that passes a block
// on. Whatever changes the state, the width or the unit flush sets limit_
// again, through open_limit. A build without NDEBUG (the sanitize
// preset's) asserts all of this at every move.
#pragma once

#include <algorithm>
#include <cassert>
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

class OutputStream {
 public:
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;

  StreamState state() const { return state_; }
  /// The field width that the next value takes; 0 when none is pending.
  std::int16_t pending_width() const { return width_; }
  /// Bytes written and not yet passed on.
  std::size_t buffered() const { return count_; }

  /// Passes the buffered bytes on; on a short or failed write adds bad.
  /// The buffer is empty afterwards either way.
  bool flush();

  /// A text of known length, written as the text write writes it.
  void write_bytes(const char* bytes, std::size_t length) {
    // The report's texts often begin with their line break: on a constant
    // text, this test and the search after it are made when it is compiled.
    if (fits(length) && length > 0 && bytes[0] == '\n') {
      store_line_break();
      ++bytes;
      --length;
    }
    if (!fits(length) || (length > 0 && std::memchr(bytes, '\n', length) != nullptr)) {
      return write_value("", 0, bytes, length);
    }
    store_plain(bytes, length);
  }

  /// A text with no line break in it, as every text that a line read
  /// gives: written as write_bytes writes it, without the search for one.
  void write_in_line(const char* bytes, std::size_t length) {
    if (!fits(length)) return write_value("", 0, bytes, length, true);
    store_plain(bytes, length);
  }

  void write_text(std::string_view text) { write_bytes(text.data(), text.size()); }

  void write_char(char c) {
    if (!fits(1)) return write_value("", 0, &c, 1);
    std::size_t line_break = c == '\n' ? 1 : 0;
    buffer_[end_] = '\r';  // stored either way, kept only before a line break
    buffer_[end_ + line_break] = static_cast<unsigned char>(c);
    advance(1 + line_break, 1);
  }

  /// A line break, then a text with no line break in it: the two writes,
  /// with one test where both fit, as most do.
  void write_on_new_line(const char* bytes, std::size_t length) {
    if (!fits(1 + length)) {
      write_char('\n');
      return write_in_line(bytes, length);
    }
    store_line_break();
    store_plain(bytes, length);
  }

  void write_int(std::int16_t value);

  /// The real write: the float's rendering by the value-writing steps.
  void write_real(float x);

  /// The real write of a rendering already made; inline for the echo of
  /// every price.
  void write_real_text(const RealText& text) {
    // Never more than the body holds, said so that the compiler sees the
    // copy's longest path unused.
    std::size_t length = std::min<std::size_t>(text.length, sizeof text.body);
    std::size_t sign = text.negative ? 1 : 0;
    if (!fits(sign + length)) return write_value("-", sign, text.body, length, true);
    buffer_[end_] = '-';  // stored either way, kept only when the price is negative
    advance(sign, sign);
    store_plain(text.body, length);
  }

  /// The field width serves the next value only, whatever its kind.
  void set_width(std::int16_t width) {
    width_ = width;
    open_limit();
  }

  /// A line break, then a flush; inline, as the echo and the table end
  /// every line with one.
  void line_end() {
    write_char('\n');
    flush();
  }

 protected:
  OutputStream() = default;
  ~OutputStream() = default;
  /// What every open and attach starts from.
  void reset(bool unit_flush);
  void add_state(StreamState flags) {
    state_ |= flags;
    open_limit();
  }
  void set_state(StreamState state) {
    state_ = state;
    open_limit();
  }

 private:
  // Takes the bytes of one flush, each line break's CR added; false when
  // not all were taken.
  virtual bool pass_on(const unsigned char* bytes, std::size_t length) = 0;

  // The one test of the inline writes: see atop this file.
  bool fits(std::size_t length) const { return count_ + length < limit_; }
  // Whether the inline writes may store a value as it is.
  bool plain() const { return state_ == StreamState::good && width_ == 0 && !unit_flush_; }
  // The limit that the state, the width and the unit flush leave.
  void open_limit() {
    limit_ = plain() ? kOutputBlock + 1 : 0;
    check();
  }
  // Moves the end by `stored` bytes that stand for `counted` characters.
  void advance(std::size_t stored, std::size_t counted) {
    end_ += stored;
    count_ += counted;
    check();
  }
  void check() const {
    assert(count_ <= kOutputBlock && count_ <= end_ && end_ <= 2 * count_);
    assert(limit_ == (plain() ? kOutputBlock + 1 : 0));
  }
  // Stores a line break, after its CR, where it fits.
  void store_line_break() {
    buffer_[end_] = '\r';
    buffer_[end_ + 1] = '\n';
    advance(2, 1);
  }
  // Stores a text that holds no line break and fits.
  void store_plain(const char* bytes, std::size_t length) {
    copy_short(buffer_ + end_, bytes, length);
    advance(length, length);
  }

  // The steps every value write shares: nothing on a failed stream, the
  // pending width taken and reset, blank fill before the sign, then the
  // unit flush. A body in line holds no line break, and is copied without
  // the search for one.
  void write_value(const char* sign, std::size_t sign_length, const char* body, std::size_t body_length,
                   bool body_in_line = false);
  // Fills the buffer part by part, passing each full block on first;
  // place(at, done, part) stores one part and gives where it ends. False
  // when a pass failed; the rest is then dropped.
  template <class Place>
  bool put_run(std::size_t length, Place place);
  bool put_bytes(const char* bytes, std::size_t length, bool in_line);
  bool put_fill(unsigned char fill, std::size_t count);

  StreamState state_ = StreamState::good;
  std::int16_t width_ = 0;
  bool unit_flush_ = false;  // flushed after every value: a screen
  std::size_t count_ = 0;
  std::size_t end_ = 0;
  std::size_t limit_ = kOutputBlock + 1;
  unsigned char buffer_[2 * kOutputBlock] = {};
};

/// A file, opened by name or attached when already open. Subclasses may
/// convert the bytes of each flush before they reach the file; they attach
/// theirs. A file opened by name is flushed and closed with the stream, if
/// close has not closed it; an attached one belongs to whoever opened it.
class FileOutput : public OutputStream {
 public:
  FileOutput() = default;
  virtual ~FileOutput();
  platform::Handle file() const { return file_; }
  /// True when nothing was passed on yet or the last byte passed on was a
  /// line break.
  bool at_line_start() const { return at_line_start_; }

  /// Attaches a file that is already open, with or without unit flush.
  void attach(platform::Handle file, bool unit_flush);
  /// Attaches a named file (created or truncated); the state tells the
  /// outcome.
  void open(const char* name);
  /// Like open, with what the file holds kept until empty_file.
  void open_kept(const char* name);
  /// Empties the file of a stream opened by open_kept; adds bad when the
  /// system refuses.
  void empty_file();
  /// Flushes and closes; adds bad when either fails. Nothing without a
  /// file. An attached file is flushed and left open: it is its owner's to
  /// close.
  void close();

 protected:
  bool pass_on(const unsigned char* bytes, std::size_t length) override;

 private:
  void open_named(const char* name, platform::Handle (*opener)(const char*));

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

}  // namespace textio
