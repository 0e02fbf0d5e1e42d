#include "console/terminal_streams.h"

#include "charsets/cp866.h"
#include "platform/platform.h"

namespace console {
namespace {

// Every byte of a flush may have doubled when it was a line break.
constexpr std::size_t kLongestFlush = 2 * textio::kOutputBlock;

// The stream asks for a block at a time; a room too small for a decoded
// character is refused as a read error.
template <typename Unit, typename Decoder, typename Read>
std::ptrdiff_t take_typed(Decoder& decoder, unsigned char* into, std::size_t room, Read read) {
  if (room < 2) return -1;
  return textio::take_decoded<Unit>(decoder, into, room, read);
}

}  // namespace

bool Utf8Output::pass_on(const unsigned char* bytes, std::size_t length) {
  unsigned char characters[kLongestFlush * charsets::kMostUtf8Bytes];
  unsigned char* end = controls_as_pictures_ ? charsets::put_utf8_run_shown(bytes, length, characters)
                                             : charsets::put_utf8_run(bytes, length, characters);
  return FileOutput::pass_on(characters, std::size_t(end - characters));
}

std::ptrdiff_t Utf8TerminalInput::take(unsigned char* into, std::size_t room) {
  return take_typed<unsigned char>(decoder_, into, room, [this](unsigned char* bytes, std::size_t length) {
    return FileInput::take(bytes, length);
  });
}

std::ptrdiff_t UnicodeConsoleInput::take(unsigned char* into, std::size_t room) {
  return take_typed<char16_t>(decoder_, into, room, [this](char16_t* units, std::size_t length) {
    return platform::read_typed_unicode(file(), units, length);
  });
}

}  // namespace console
