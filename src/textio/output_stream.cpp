/*
 * Turns values into bytes in the block buffer and passes full blocks on to a file or to memory.
 * The writes that the inline path turns away arrive in write_value, which takes the width, stores
 * the value in one piece if it fits, and otherwise goes through put_run, which flushes between
 * parts. Each flush hands the buffer to the virtual pass_on, and a refusal there makes the stream
 * bad, after which write_value drops what it is given. FileOutput adds the opening, owning and
 * closing of a file around this.
 */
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
  // Copies whole runs between line breaks: "a\nb" becomes a, CR, LF, b. The target needs room for
  // twice the length, as a text of line breaks alone doubles.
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

template <class Place>
bool OutputStream::put_run(std::size_t length, Place place) {
  for (std::size_t done = 0; done < length;) {
    // A full block is flushed when a further character needs room, not when it fills. With 510
    // characters held and 5 to store, 2 go in, the block is passed on, and 3 start the next.
    if (count_ == kOutputBlock && !flush()) return false;
    std::size_t part = std::min(length - done, kOutputBlock - count_);
    unsigned char* at = buffer_ + end_;
    // The part counts as characters, while the distance that place moved counts bytes, CRs
    // included; the two differ whenever the part holds a line break.
    advance(std::size_t(place(at, done, part) - at), part);
    done += part;
  }
  return true;
}

bool OutputStream::put_bytes(const char* bytes, std::size_t length, bool in_line) {
  return put_run(length, [bytes, in_line](unsigned char* at, std::size_t done, std::size_t part) {
    if (in_line) {
      copy_short(at, bytes + done, part);
      return at + part;
    }
    return store_with_crs(at, bytes + done, part);
  });
}

bool OutputStream::put_fill(unsigned char fill, std::size_t count) {
  return put_run(count, [fill](unsigned char* at, std::size_t, std::size_t part) {
    return static_cast<unsigned char*>(std::memset(at, fill, part)) + part;
  });
}

// Bytes still in the buffer are dropped, not passed on. open_limit comes last because it works the
// limit out from the members set above it.
void OutputStream::reset(bool unit_flush) {
  state_ = StreamState::good;
  width_ = 0;
  unit_flush_ = unit_flush;
  count_ = 0;
  end_ = 0;
  open_limit();
}

bool FileOutput::pass_on(const unsigned char* bytes, std::size_t length) {
  // Noted before the write is tried, so it follows the bytes handed over even when the write then
  // fails.
  if (length > 0) at_line_start_ = bytes[length - 1] == '\n';
  return file_ != platform::kNoFile && platform::write_all(file_, bytes, length);
}

bool MemoryOutput::pass_on(const unsigned char* bytes, std::size_t length) {
  // used_ never exceeds the room's size, so the subtraction cannot wrap.
  if (length > room_.size() - used_) return false;
  std::memcpy(room_.data() + used_, bytes, length);
  used_ += length;
  return true;
}

// The state is not looked at: text buffered before a stream failed is still passed on, as when a
// second open fails and close follows.
bool OutputStream::flush() {
  if (end_ == 0) return true;
  std::size_t length = end_;
  count_ = 0;
  end_ = 0;
  if (pass_on(buffer_, length)) return true;
  add_state(StreamState::bad);
  return false;
}

FileOutput::~FileOutput() {
  if (file_ != platform::kNoFile && owned_) close();
}

void FileOutput::attach(platform::Handle file, bool unit_flush) {
  file_ = file;
  owned_ = false;
  at_line_start_ = true;
  reset(unit_flush);
}

// Both opens: a stream with a file open fails and keeps it.
void FileOutput::open_named(const char* name, platform::Handle (*opener)(const char*)) {
  if (file_ != platform::kNoFile) {
    // set_state replaces the flags, and neither failure touches file_. After a failed opener the
    // stream thus holds no file, and a later open can still succeed and start from good.
    set_state(StreamState::failed);
    return;
  }
  platform::Handle file = opener(name);
  if (file == platform::kNoFile) {
    set_state(StreamState::bad);
    return;
  }
  attach(file, false);
  // Has to follow attach, which clears owned_.
  owned_ = true;
}

void FileOutput::open(const char* name) { open_named(name, platform::open_for_writing); }

void FileOutput::open_kept(const char* name) { open_named(name, platform::open_for_writing_kept); }

void FileOutput::empty_file() {
  if (file_ == platform::kNoFile || !platform::empty_file(file_)) add_state(StreamState::bad);
}

// The flush needs the file, so it goes first; its own failure has already added bad by the time it
// returns.
void FileOutput::close() {
  if (file_ == platform::kNoFile) return;
  flush();
  if (owned_ && !platform::close(file_)) add_state(StreamState::bad);
  file_ = platform::kNoFile;
  owned_ = false;
}

void OutputStream::write_value(const char* sign, std::size_t sign_length, const char* body,
                               std::size_t body_length, bool body_in_line) {
  // Returns before the width is taken, so a width set on a failed stream stays pending.
  if (is_failure(state_)) return;
  std::int16_t width = width_;
  width_ = 0;
  // With the width now 0, a good stream without unit flush gets its full limit back, and the fits
  // test below can succeed. Under unit flush the limit stays 0, which sends each value down to the
  // flush at the end.
  open_limit();
  std::size_t length = sign_length + body_length;
  std::size_t fill = width > 0 && std::size_t(width) > length ? std::size_t(width) - length : 0;
  if (fits(fill + length)) {
    unsigned char* start = buffer_ + end_;  // all of it fits: the common case, in one piece
    unsigned char* at = start;
    if (fill > 0) at = static_cast<unsigned char*>(std::memset(at, kFill, fill)) + fill;
    if (sign_length > 0) at = static_cast<unsigned char*>(std::memcpy(at, sign, sign_length)) + sign_length;
    at = body_in_line ? static_cast<unsigned char*>(std::memcpy(at, body, body_length)) + body_length
                      : store_with_crs(at, body, body_length);
    advance(std::size_t(at - start), fill + length);
    return;
  }
  // Most values that reach here are texts across the end of a block,
  // with neither fill nor sign.
  bool ok = (fill == 0 || put_fill(kFill, fill)) &&
            (sign_length == 0 || put_bytes(sign, sign_length, true)) &&
            put_bytes(body, body_length, body_in_line);
  if (ok && unit_flush_) flush();
}

// The magnitude is taken in 32 bits because 32768, that of -32768, has no 16-bit signed form. The
// digits are filled in from the right, and the loop runs once even for 0, to give "0".
void OutputStream::write_int(std::int16_t value) {
  std::int32_t wide = value;
  std::uint32_t magnitude = wide < 0 ? 0u - std::uint32_t(wide) : std::uint32_t(wide);
  char digits[kIntDigits];
  char* start = digits + kIntDigits;
  do {
    *--start = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  write_value("-", wide < 0 ? 1 : 0, start, std::size_t(digits + kIntDigits - start), true);
}

void OutputStream::write_real(float x) {
  // Spares the rendering on a failed stream; write_real_text leads to the same test again.
  if (is_failure(state_)) return;
  RealText text;
  render_real(x, text);
  write_real_text(text);
}

}  // namespace textio
