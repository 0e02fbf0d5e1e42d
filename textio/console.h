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
/// console pipe then shows as a write error.
void setup_console();

/// Blanks the screen and homes the cursor; nothing without a usable one.
void clear_screen();

/// Drops the rest of a typed line that the program did not read, so that
/// it does not reach the shell; nothing when the input is no terminal.
void discard_unread_console_input();

}  // namespace textio
