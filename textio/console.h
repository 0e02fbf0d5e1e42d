// The console streams on standard input and output, and the screen clear
// that goes to the terminal itself, never through the console output.
#pragma once

#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace textio {

extern OutputStream console_out;
extern InputStream console_in;

// Attaches both streams; the output is flushed after every value when it
// goes to a character device, and the input is tied to it.
void setup_console();

// Blanks the terminal and homes the cursor; nothing without a usable one.
void clear_screen();

}  // namespace textio
