// The console streams on standard input and output, and the screen clear
// that goes to the terminal itself, never through the console output.
#pragma once

#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace textio {

extern FileOutput console_out;
extern FileInput console_in;

/// Attaches both streams; the output is flushed after every value when it
/// goes to a character device, and the input is tied to it. A closed
/// console pipe then shows as a write error. Where the locale says UTF-8,
/// a terminal gets code page 866 shown as UTF-8 and its typing decoded.
void setup_console();

/// Room for the system's form of a typed name of up to `characters`.
inline constexpr std::size_t system_name_room(std::size_t characters) {
  return characters * kMostUtf8Bytes + 1;
}

/// A file name typed at the console as the file system knows it: in UTF-8
/// when the console decoded it from UTF-8, as typed otherwise. Cut to fit.
void name_for_system(const char* typed, char* out, std::size_t room);

/// Writes text to standard output as it stands, outside the stream rules
/// and before any set-up: for the program's help, which is the system's
/// own text and not the old program's.
void write_plain(const char* text);

/// Blanks the screen and homes the cursor; nothing without a usable one.
void clear_screen();

/// Drops the rest of a typed line that the program did not read, so that
/// it does not reach the shell; nothing when the input is no terminal.
void discard_unread_console_input();

}  // namespace textio
