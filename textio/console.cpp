#include "textio/console.h"

namespace textio {

FileOutput console_out;
FileInput console_in;

void setup_console() {
  platform::setup_process();
  platform::Handle out = platform::standard_output();
  attach_output(console_out, out, platform::kind_of(out) == platform::FileKind::character_device);
  attach_input(console_in, platform::standard_input());
  console_in.tie = &console_out;
}

void clear_screen() { platform::clear_terminal(); }

void discard_unread_console_input() { platform::discard_typed_input(console_in.file); }

}  // namespace textio
