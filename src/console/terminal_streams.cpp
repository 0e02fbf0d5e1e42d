#include "console/terminal_streams.h"

#include <algorithm>
#include <iterator>

#include "platform/platform.h"

namespace console {
namespace {

// Every byte of a flush may have doubled when it was a line break.
constexpr std::size_t kLongestFlush = 2 * textio::kOutputBlock;

// A decoded piece is never longer than its units, and one more for a
// character that an earlier piece began: so it takes one unit less than
// the room, and no more than its own block. The stream asks for a block at
// a time; a room too small for a character is refused as a read error.
template <typename Unit, typename Decoder, typename Read>
std::ptrdiff_t take_decoded(Decoder& decoder, unsigned char* into, std::size_t room, Read read) {
  if (room < 2) return -1;
  for (;;) {
    Unit units[textio::kInputBlock];
    std::ptrdiff_t got = read(units, std::min(room - 1, std::size(units)));
    if (got <= 0) {
      std::size_t rest = decoder.finish(into);
      return rest > 0 ? std::ptrdiff_t(rest) : got;
    }
    std::size_t decoded = decoder.decode(units, std::size_t(got), into);
    if (decoded > 0) return std::ptrdiff_t(decoded);
  }
}

}  // namespace

bool Utf8Output::pass_on(const unsigned char* bytes, std::size_t length) {
  unsigned char characters[kLongestFlush * kMostUtf8Bytes];
  unsigned char* end = characters;
  for (std::size_t i = 0; i < length; ++i) {
    end = controls_as_pictures_ ? put_utf8_shown(bytes[i], end) : put_utf8(bytes[i], end);
  }
  return FileOutput::pass_on(characters, std::size_t(end - characters));
}

std::ptrdiff_t Utf8TerminalInput::take(unsigned char* into, std::size_t room) {
  return take_decoded<unsigned char>(decoder_, into, room, [this](unsigned char* bytes, std::size_t length) {
    return FileInput::take(bytes, length);
  });
}

std::ptrdiff_t UnicodeConsoleInput::take(unsigned char* into, std::size_t room) {
  return take_decoded<char16_t>(decoder_, into, room, [this](char16_t* units, std::size_t length) {
    return platform::read_typed_unicode(file(), units, length);
  });
}

}  // namespace console
