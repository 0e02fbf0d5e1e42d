/*
 * Binds the process's standard handles to the two shared streams. setup_console fills both
 * globals, and name_for_system and discard_unread_console_input rely on what it stored in
 * console_in, so it has to run before them. write_plain and clear_screen use neither stream.
 */
#include "textio/console.h"

#include <cstring>

namespace textio {

FileOutput console_out;
FileInput console_in;

void setup_console() {
  platform::setup_process();
  bool utf8 = platform::locale_is_utf8();
  platform::Handle out = platform::standard_output();
  attach_output(console_out, out, platform::kind_of(out) == platform::FileKind::character_device);
  console_out.to_utf8 = utf8 && platform::is_terminal(out);
  platform::Handle in = platform::standard_input();
  attach_input(console_in, in);
  console_in.from_utf8 = utf8 && platform::is_terminal(in);
  console_in.tie = &console_out;
}

void name_for_system(const char* typed, char* out, std::size_t room) {
  unsigned char* at = reinterpret_cast<unsigned char*>(out);
  // One byte is kept back for the NUL, so room must be at least 1.
  unsigned char* last = at + room - 1;
  for (const char* c = typed; *c != '\0'; ++c) {
    unsigned char character[kMostUtf8Bytes];
    unsigned char* end = character;
    if (console_in.from_utf8) {
      end = put_utf8(static_cast<unsigned char>(*c), end);
    } else {
      *end++ = static_cast<unsigned char>(*c);
    }
    // A character goes in whole or not at all: with room 4 and two-byte characters, the first
    // leaves one byte before last, so the second is dropped.
    if (end - character > last - at) break;
    for (unsigned char* b = character; b < end; ++b) *at++ = *b;
  }
  *at = '\0';
}

void write_plain(const char* text) {
  platform::write_all(platform::standard_output(), reinterpret_cast<const unsigned char*>(text),
                      std::strlen(text));
}

void clear_screen() { platform::clear_terminal(); }

void discard_unread_console_input() { platform::discard_typed_input(console_in.file); }

}  // namespace textio
