// A text-mode input stream: bytes taken in blocks of up to 512, every CR
// dropped and the first Ctrl-Z ending the data. The character look-ahead is
// inline; refill_input is the one way into the buffer. A FileInput reads a
// file, a MemoryInput bytes that the caller holds, by the same rules.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "charsets/decoder.h"
#include "platform/platform.h"
#include "textio/byte_search.h"
#include "textio/short_copy.h"
#include "textio/stream_state.h"

namespace textio {

class OutputStream;
bool flush_output(OutputStream& s);
class InputStream;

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
bool refill_input(InputStream& s);
inline std::size_t copy_line_part(InputStream& s, char* to, std::size_t room, bool& line_ended);
std::size_t read_line_rest(InputStream& s, char* buffer, std::int16_t capacity, std::size_t stored);
}  // namespace detail

class InputStream {
 public:
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  StreamState state() const { return state_; }
  /// Adds flags to the state, as a read that fails does.
  void add_state(StreamState flags) { state_ |= flags; }
  /// Clears the state; the buffered characters stay.
  void clear_state() { state_ = StreamState::good; }
  /// The output flushed before this stream reads; null for none.
  void tie_to(OutputStream* output) { tie_ = output; }
  /// The conversion of what the source gives; null for none, the bytes as
  /// they are.
  void decode_with(charsets::CharsetDecoder* decoder) { decoder_ = decoder; }

  friend bool detail::refill_input(InputStream& s);
  friend std::size_t detail::copy_line_part(InputStream& s, char* to, std::size_t room, bool& line_ended);
  friend std::size_t detail::read_line_rest(InputStream& s, char* buffer, std::int16_t capacity,
                                            std::size_t stored);
  friend inline bool has_buffered(const InputStream& s);
  friend inline std::optional<std::string_view> read_line_in_buffer(InputStream& s, std::size_t room);
  friend inline int peek_char(InputStream& s);
  friend inline void consume_char(InputStream& s);
  friend inline void flush_tie(InputStream& s);
  friend inline std::size_t read_line(InputStream& s, char* buffer, std::int16_t capacity);

 protected:
  InputStream() = default;
  ~InputStream() = default;
  /// What every open and attach starts from: no data taken, a good state.
  void reset();
  /// Drops what is buffered; the state stays.
  void drop_buffered() { at_ = end_ = 0; }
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

  StreamState state_ = StreamState::good;
  OutputStream* tie_ = nullptr;
  charsets::CharsetDecoder* decoder_ = nullptr;
  bool data_ended_ = false;
  // A NUL is rare: a block without one spares each of its lines the search.
  bool block_has_nul_ = false;
  std::size_t at_ = 0;   // the next unconsumed character in buffer_
  std::size_t end_ = 0;  // one past the last
  // What the source gave, and the characters taken of it: the text-mode
  // rules copy one into the other.
  unsigned char raw_[kInputBlock + kSpanSlack] = {};
  unsigned char buffer_[kInputBlock + kSpanSlack] = {};
};

/// A file, opened by name or attached when already open. Subclasses may
/// convert the bytes as they are taken. A file opened by name is closed
/// with the stream, if close_input has not closed it; an attached one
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

  friend void attach_input(FileInput& s, platform::Handle file);
  friend void open_input(FileInput& s, const char* name);
  friend void open_regular_input(FileInput& s, const char* name);
  friend void close_input(FileInput& s);

 protected:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;

 private:
  platform::Handle file_ = platform::kNoFile;
  bool owned_ = false;
  bool read_error_ = false;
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

inline bool has_buffered(const InputStream& s) { return s.at_ != s.end_; }

/// The next character without consuming it, or the end marker.
inline int peek_char(InputStream& s) {
  if (s.at_ == s.end_ && !detail::refill_input(s)) return kEndMarker;
  return s.buffer_[s.at_];
}

inline void consume_char(InputStream& s) { ++s.at_; }

/// Makes what was written to the tied output visible before input is read.
inline void flush_tie(InputStream& s) {
  if (s.tie_ != nullptr) flush_output(*s.tie_);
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

/// The length of a stored text: a NUL byte is stored like any other, and
/// the text ends at the first one for every later use of it.
inline std::size_t text_length(const char* stored, std::size_t count) {
  const void* nul = std::memchr(stored, '\0', count);
  return nul != nullptr ? std::size_t(static_cast<const char*>(nul) - stored) : count;
}

namespace detail {

/// Takes the next block of characters; false at the end of the data.
bool refill_input(InputStream& s);

/// How many characters of the line the buffer holds, up to room of them;
/// line_ended tells whether its line break follows them there.
inline std::size_t line_part(const unsigned char* from, std::size_t available, std::size_t room,
                             bool& line_ended) {
  available = std::min(available, room);
  std::size_t taken = find_byte(from, available, '\n');
  line_ended = taken < available;
  return taken;
}

/// Copies what the buffer holds of the line, up to room characters, and
/// consumes it with the line break, which is not stored; after a full
/// room the next character stays, a line break too. Gives how many it
/// copied; line_ended tells whether it consumed a line break.
inline std::size_t copy_line_part(InputStream& s, char* to, std::size_t room, bool& line_ended) {
  const unsigned char* from = s.buffer_ + s.at_;
  std::size_t taken = line_part(from, s.end_ - s.at_, room, line_ended);
  copy_short(to, from, taken);
  s.at_ += taken + (line_ended ? 1 : 0);
  return taken;
}

/// The bounded line read after its first stored characters: across
/// refills, up to the room, and on a failed stream.
std::size_t read_line_rest(InputStream& s, char* buffer, std::int16_t capacity, std::size_t stored);

}  // namespace detail

/// The bounded line read: at most capacity - 1 characters, always
/// terminated; gives the length of the text it stored, which ends at a NUL
/// read with it (text_length). Inline for the common case, a good stream
/// whose buffer holds the line's end or a full room.
inline std::size_t read_line(InputStream& s, char* buffer, std::int16_t capacity) {
  if (s.state_ != StreamState::good || capacity <= 1 || s.at_ == s.end_) {
    return detail::read_line_rest(s, buffer, capacity, 0);
  }
  std::size_t room = std::size_t(capacity - 1);
  bool line_ended = false;
  std::size_t taken = detail::copy_line_part(s, buffer, room, line_ended);
  if (!line_ended && taken < room) return detail::read_line_rest(s, buffer, capacity, taken);
  buffer[taken] = '\0';
  return s.block_has_nul_ ? text_length(buffer, taken) : taken;
}

/// The bounded line read in place, for a good stream whose buffer holds
/// the line's break within room characters, or room characters of the
/// line: consumes what read_line with a capacity of room + 1 would, and
/// gives the text that it would store, in the buffer, valid until the next
/// read. Nothing, with nothing consumed, when the read needs more than the
/// buffer holds; read_line then reads it.
inline std::optional<std::string_view> read_line_in_buffer(InputStream& s, std::size_t room) {
  if (s.state_ != StreamState::good || room == 0) return {};
  const unsigned char* from = s.buffer_ + s.at_;
  bool line_ended = false;
  std::size_t taken = detail::line_part(from, s.end_ - s.at_, room, line_ended);
  if (!line_ended && taken < room) return {};
  s.at_ += taken + (line_ended ? 1 : 0);
  const auto* text = reinterpret_cast<const char*>(from);
  return std::string_view(text, s.block_has_nul_ ? text_length(text, taken) : taken);
}

}  // namespace textio
