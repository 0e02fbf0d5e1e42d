// Random bytes as a file, then a random sequence of line reads of random
// capacity, next-character tests and number reads. Each outcome is checked
// against the rules applied to the text-mode view of the bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/model/model_steps.h"
#include "textio/input_stream.h"
#include "textio/number_read.h"

namespace {

using textio::StreamState;

// The largest capacity tried is 255 * 2 - 16 = 494, so the byte just past it is still inside the
// buffer and can show an overrun.
constexpr std::size_t kBufferRoom = 600;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Every CR is dropped, paired or not, and the text stops before the first 0x1A.
std::string text_mode(const std::uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i) {
    if (data[i] != '\r') text += char(data[i]);
  }
  return text;
}

// The stream as the rules have it: at indexes the next unread character of text, and once state is
// nonzero no read moves it.
struct Expected {
  std::string text;
  std::size_t at = 0;
  int state = 0;
};

void line_read(textio::InputStream& s, Expected& e, int capacity) {
  char buffer[kBufferRoom];
  std::memset(buffer, 0x55, sizeof buffer);
  std::size_t length = s.read_line(buffer, std::int16_t(capacity));
  std::string want;
  if (e.state != 0) {
    e.state |= int(StreamState::failed);
  } else if (capacity > 1) {
    while (want.size() < std::size_t(capacity - 1) && e.at < e.text.size() && e.text[e.at] != '\n') {
      want += e.text[e.at++];
    }
    // A line that just fills the room leaves its newline unread: with capacity 4, "abc\n" gives
    // "abc", and the next such read gives an empty line and takes the newline without failing.
    if (want.size() < std::size_t(capacity - 1)) {
      if (e.at < e.text.size()) {
        ++e.at;
      } else {
        // Text cut short by the end of the file still counts as a line, so failed is added only
        // when nothing was read.
        e.state |= int(want.empty() ? (StreamState::eof | StreamState::failed) : StreamState::eof);
      }
    }
  }
  check(int(s.state()) == e.state);
  if (capacity >= 1) {
    check(std::memcmp(buffer, want.data(), want.size()) == 0 && buffer[want.size()] == '\0');
    check(length == std::strlen(buffer));  // the text ends at a NUL stored with it
    check(std::size_t(capacity) >= sizeof buffer || buffer[capacity] == 0x55);
  } else {
    check(std::uint8_t(buffer[0]) == 0x55);
  }
}

// Unlike a line read, a number read on a stream already in a nonzero state must not add failed,
// and the target keeps its -7.
void number_read(textio::InputStream& s, Expected& e) {
  float target = -7.0f;
  textio::read_number(s, target);
  if (e.state != 0) {
    check(target == -7.0f && int(s.state()) == e.state);
    return;
  }
  model::NumberResult want = model::read_number(std::string_view(e.text).substr(e.at), -7.0f);
  e.at += want.consumed;
  e.state |= want.state;
  check(int(s.state()) == e.state);
  // Comparing bits tells -0 from 0, which == would not.
  check(std::bit_cast<std::uint32_t>(target) == std::bit_cast<std::uint32_t>(want.target));
}

// Only looks: at stays put, and byte 0xFF is wanted as 255, not as a negative char.
void next_char(textio::InputStream& s, const Expected& e) {
  int want = e.state != 0 || e.at >= e.text.size() ? textio::kEndMarker : int(std::uint8_t(e.text[e.at]));
  check(s.next_char() == want && int(s.state()) == e.state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Each operation takes two control bytes, and what is left is the file: 10 bytes starting with
  // 70 give min(6, 4) = 4 operations and a one-byte file.
  std::size_t operations = std::min<std::size_t>(data[0] % 64, (size - 1) / 2);
  const std::uint8_t* control = data + 1;
  const std::uint8_t* bytes = control + 2 * operations;
  std::size_t length = size - 1 - 2 * operations;
  int fd = memfd_create("input", 0);
  // The write leaves the offset at the end, so it is set back before the stream reads.
  check(fd >= 0 && write(fd, bytes, length) == ssize_t(length) && lseek(fd, 0, SEEK_SET) == 0);
  textio::FileInput s;
  s.attach(fd);
  Expected e{text_mode(bytes, length)};
  for (std::size_t i = 0; i < operations; ++i) {
    std::uint8_t kind = control[2 * i] % 3;
    int parameter = control[2 * i + 1];
    // Small capacities, -2 to 21, reach the edge cases; the others are even, from -16 to 494.
    if (kind == 0) line_read(s, e, control[2 * i] >= 128 ? parameter * 2 - 16 : parameter % 24 - 2);
    if (kind == 1) next_char(s, e);
    if (kind == 2) number_read(s, e);
  }
  close(fd);
  return 0;
}
