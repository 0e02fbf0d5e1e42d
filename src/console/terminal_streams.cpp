#include "console/terminal_streams.h"

#include <algorithm>

namespace console {
namespace {

// Every byte of a flush may have doubled when it was a line break.
constexpr std::size_t kLongestFlush = 2 * textio::kOutputBlock;

}  // namespace

bool Utf8Output::pass_on(const unsigned char* bytes, std::size_t length) {
  unsigned char characters[kLongestFlush * kMostUtf8Bytes];
  unsigned char* end = characters;
  for (std::size_t i = 0; i < length; ++i) {
    end = controls_as_pictures_ ? put_utf8_shown(bytes[i], end) : put_utf8(bytes[i], end);
  }
  return FileOutput::pass_on(characters, std::size_t(end - characters));
}

// A decoded piece is never longer than its bytes, and one more for a
// sequence that an earlier piece began: so it takes one byte less than the
// room, and no more than its own block. The stream asks for a block at a
// time; a room too small for a character is refused as a read error.
std::ptrdiff_t Utf8TerminalInput::take(unsigned char* into, std::size_t room) {
  if (room < 2) return -1;
  for (;;) {
    unsigned char bytes[textio::kInputBlock];
    std::ptrdiff_t got = FileInput::take(bytes, std::min(room - 1, sizeof bytes));
    if (got <= 0) {
      std::size_t rest = decoder_.finish(into);
      return rest > 0 ? std::ptrdiff_t(rest) : got;
    }
    std::size_t decoded = decoder_.decode(bytes, std::size_t(got), into);
    if (decoded > 0) return std::ptrdiff_t(decoded);
  }
}

}  // namespace console
