// A text-mode input stream: bytes taken in blocks of up to 512, every CR
// dropped and the first Ctrl-Z ending the data. The character look-ahead
// and the line read of the common case are inline; refill is the one way
// into the buffer. A FileInput reads a file, a MemoryInput bytes that the
// caller holds, by the same rules.
//
// The buffer. raw_ holds what the source gave for one block, buffer_ the
// characters that the text-mode rules leave of it. Three members tell
// where they stand:
//   at_     the next character not yet consumed;
//   end_    one past the last, so at_ <= end_ <= kInputBlock;
//   limit_  end_ on a good stream, else 0.
// A refill sets at_ to 0 and end_ to what the block gave; a read only moves
// at_ towards end_. The line reads make one test, at_ < limit_, for a good
// stream with characters buffered, and go out of line otherwise; the
// look-ahead, which a failed stream may make too, tests at_ == end_.
// Whatever changes the state or end_ sets limit_ again, through
// open_limit. A build without NDEBUG (the sanitize preset's) asserts this
// at every change.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "charsets/decoder.h"
#include "platform/platform.h"
#include "textio/byte_search.h"
#include "textio/output_stream.h"
#include "textio/short_copy.h"
#include "textio/stream_state.h"

namespace textio {

inline constexpr std::size_t kInputBlock = 512;
inline constexpr int kEndMarker = -1;

/// What read(units, count) takes from a source of Units, decoded into
/// `into`: a decoded piece is never longer than its units and one more, for
/// a character that an earlier piece began, so the source is asked for a
/// unit less than the room and no more than a block; a piece that decodes
/// to nothing is followed by the next. At the source's end or error, what
/// an unfinished character gives, else what the read gave.
template <typename Unit, typename UnitDecoder, typename Read>
std::ptrdiff_t take_decoded(UnitDecoder& decoder, unsigned char* into, std::size_t room, Read read) {
  for (;;) {
    Unit units[kInputBlock];
    std::ptrdiff_t got = read(units, std::min(room - 1, std::size(units)));
    if (got <= 0) {
      std::size_t rest = decoder.finish(into);
      return rest > 0 ? std::ptrdiff_t(rest) : got;
    }
    std::size_t decoded = decoder.decode(units, std::size_t(got), into);
    if (decoded > 0) return std::ptrdiff_t(decoded);
  }
}

namespace detail {

/// How many characters of the line the buffer holds, up to room of them;
/// line_ended tells whether its line break follows them there.
inline std::size_t line_part(const unsigned char* from, std::size_t available, std::size_t room,
                             bool& line_ended) {
  available = std::min(available, room);
  std::size_t taken = find_byte(from, available, '\n');
  line_ended = taken < available;
  return taken;
}

}  // namespace detail

/// The length of a stored text: a NUL byte is stored like any other, and
/// the text ends at the first one for every later use of it.
inline std::size_t text_length(const char* stored, std::size_t count) {
  const void* nul = std::memchr(stored, '\0', count);
  return nul != nullptr ? std::size_t(static_cast<const char*>(nul) - stored) : count;
}

class InputStream {
 public:
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  StreamState state() const { return state_; }
  /// Adds flags to the state, as a read that fails does.
  void add_state(StreamState flags) {
    state_ |= flags;
    open_limit();
  }
  /// Clears the state; the buffered characters stay.
  void clear_state() {
    state_ = StreamState::good;
    open_limit();
  }
  /// The output flushed before this stream reads; null for none.
  void tie_to(OutputStream* output) { tie_ = output; }
  /// The conversion of what the source gives; null for none, the bytes as
  /// they are.
  void decode_with(charsets::CharsetDecoder* decoder) { decoder_ = decoder; }

  bool has_buffered() const { return at_ != end_; }
  /// How many characters are buffered, not yet consumed.
  std::size_t buffered() const { return end_ - at_; }

  /// The next character without consuming it, or the end marker.
  int peek_char() {
    if (at_ == end_ && !refill()) return kEndMarker;
    return buffer_[at_];
  }

  /// Consumes the character that peek_char gave.
  void consume_char() {
    assert(at_ < end_);
    ++at_;
  }

  /// Makes what was written to the tied output visible before input is
  /// read.
  void flush_tie() {
    if (tie_ != nullptr) tie_->flush();
  }

  /// The next-character test: never changes the state. Inline, as the
  /// count makes it for every line.
  int next_char() {
    if (state_ != StreamState::good) return kEndMarker;
    if (!has_buffered()) flush_tie();
    return peek_char();
  }

  /// The bounded line read: at most capacity - 1 characters, always
  /// terminated; gives the length of the text it stored, which ends at a
  /// NUL read with it (text_length). Inline for the common case, a good
  /// stream whose buffer holds the line's end or a full room.
  std::size_t read_line(char* buffer, std::int16_t capacity) {
    if (capacity <= 1 || at_ >= limit_) return read_line_rest(buffer, capacity, 0);
    std::size_t room = std::size_t(capacity - 1);
    bool line_ended = false;
    std::size_t taken = copy_line_part(buffer, room, line_ended);
    if (!line_ended && taken < room) return read_line_rest(buffer, capacity, taken);
    buffer[taken] = '\0';
    return block_has_nul_ ? text_length(buffer, taken) : taken;
  }

  /// The bounded line read in place, for a good stream whose buffer holds
  /// the line's break within room characters, or room characters of the
  /// line: consumes what read_line with a capacity of room + 1 would, and
  /// gives the text that it would store, in the buffer, valid until the
  /// next read. Nothing, with nothing consumed, when the read needs more
  /// than the buffer holds; read_line then reads it.
  std::optional<std::string_view> read_line_in_buffer(std::size_t room) {
    if (room == 0 || at_ >= limit_) return {};
    const unsigned char* from = buffer_ + at_;
    bool line_ended = false;
    std::size_t taken = detail::line_part(from, end_ - at_, room, line_ended);
    if (!line_ended && taken < room) return {};
    consume(taken + (line_ended ? 1 : 0));
    const auto* text = reinterpret_cast<const char*>(from);
    return std::string_view(text, block_has_nul_ ? text_length(text, taken) : taken);
  }

 protected:
  InputStream() = default;
  ~InputStream() = default;
  /// What every open and attach starts from: no data taken, a good state.
  void reset();
  /// Drops what is buffered; the state stays.
  void drop_buffered() { set_buffered(0); }
  /// What raw(into, room) takes from the source, through the decoder when
  /// there is one.
  template <class Raw>
  std::ptrdiff_t through_decoder(unsigned char* into, std::size_t room, Raw raw) {
    if (decoder_ == nullptr) return raw(into, room);
    return take_decoded<unsigned char>(*decoder_, into, room, raw);
  }

 private:
  // Raw bytes from the source: the count, 0 at its end, -1 on an error.
  virtual std::ptrdiff_t take(unsigned char* into, std::size_t room) = 0;

  // Takes the next block of characters; false at the end of the data.
  bool refill();
  // The bounded line read after its first stored characters: across
  // refills, up to the room, and on a failed stream.
  std::size_t read_line_rest(char* buffer, std::int16_t capacity, std::size_t stored);

  // Copies what the buffer holds of the line, up to room characters, and
  // consumes it with the line break, which is not stored; after a full
  // room the next character stays, a line break too. Gives how many it
  // copied; line_ended tells whether it consumed a line break.
  std::size_t copy_line_part(char* to, std::size_t room, bool& line_ended) {
    const unsigned char* from = buffer_ + at_;
    std::size_t taken = detail::line_part(from, end_ - at_, room, line_ended);
    copy_short(to, from, taken);
    consume(taken + (line_ended ? 1 : 0));
    return taken;
  }

  // The one test of the line reads: see atop this file.
  void open_limit() {
    limit_ = state_ == StreamState::good ? end_ : 0;
    check();
  }
  // Characters 0 to `end` of buffer_ buffered, none consumed.
  void set_buffered(std::size_t end) {
    at_ = 0;
    end_ = end;
    open_limit();
  }
  void consume(std::size_t count) {
    at_ += count;
    check();
  }
  void check() const {
    assert(at_ <= end_ && end_ <= kInputBlock);
    assert(limit_ == (state_ == StreamState::good ? end_ : 0));
  }

  StreamState state_ = StreamState::good;
  OutputStream* tie_ = nullptr;
  charsets::CharsetDecoder* decoder_ = nullptr;
  bool data_ended_ = false;
  // A NUL is rare: a block without one spares each of its lines the search.
  bool block_has_nul_ = false;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::size_t limit_ = 0;
  // What the source gave, and the characters taken of it: the text-mode
  // rules copy one into the other.
  unsigned char raw_[kInputBlock + kSpanSlack] = {};
  unsigned char buffer_[kInputBlock + kSpanSlack] = {};
};

/// A file, opened by name or attached when already open. Subclasses may
/// convert the bytes as they are taken. A file opened by name is closed
/// with the stream, if close has not closed it; an attached one
/// belongs to whoever opened it.
class FileInput : public InputStream {
 public:
  FileInput() = default;
  virtual ~FileInput();
  platform::Handle file() const { return file_; }
  /// A read error counts as the end of the data for the rules; this keeps
  /// the fact, from the open to the next one, for those who must not take
  /// the end for a success.
  bool read_error() const { return read_error_; }

  /// Attaches a file that is already open (the console input).
  void attach(platform::Handle file);
  void open(const char* name);
  /// Like open, for a file that is read more than once: only an ordinary
  /// file opens, and the open never waits. A pipe, a FIFO, a device, a
  /// socket or a directory fails like a missing file.
  void open_regular(const char* name);
  /// Closes the file and drops what is buffered of it: see the definition
  /// for the state.
  void close();
  /// From now on, reads each file a piece of that many bytes at a time
  /// and hands the pieces on a block at a time: for a reader that takes a
  /// whole file, a system call for every piece rather than every block.
  /// The rules get the same bytes, and a read error after the same ones.
  void read_in_pieces(std::size_t bytes) { pieces_.resize(bytes); }

 protected:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;

 private:
  // Up to room bytes of the piece read last, the next piece read first
  // when none is left: the count, 0 at the end, -1 on an error. Out of
  // line, so that a file read a block at a time, as the run reads its
  // own, pays only the test for pieces.
  [[gnu::noinline]] std::ptrdiff_t take_from_pieces(unsigned char* into, std::size_t room);

  platform::Handle file_ = platform::kNoFile;
  bool owned_ = false;
  bool read_error_ = false;
  std::vector<unsigned char> pieces_;  // empty: each block read by itself
  std::size_t piece_at_ = 0;
  std::size_t piece_end_ = 0;
};

/// Reads the bytes as a file holding them would be read.
class MemoryInput final : public InputStream {
 public:
  explicit MemoryInput(std::string_view bytes) : rest_(bytes) {}
  ~MemoryInput() = default;

 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  std::string_view rest_;
};

}  // namespace textio
