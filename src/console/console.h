// The console of a run: its two streams and what the guards and the file
// names need to know of them. StandardConsole makes them on the process's
// standard input and output; a test or a fuzz target makes a Console of
// memory streams instead.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "console/terminal_streams.h"
#include "platform/platform.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace console {

/// The console as a run uses it. The streams belong to whoever made it.
struct Console {
  textio::OutputStream& out;
  textio::InputStream& in;
  /// The files that the output goes to and the input comes from; kNoFile
  /// when they are none.
  platform::Handle out_file = platform::kNoFile;
  platform::Handle in_file = platform::kNoFile;
  /// True when typing is decoded from UTF-8: names go to the system in UTF-8.
  bool typed_in_utf8 = false;
};

/// The console streams on standard input and output. The output is
/// flushed after every value when it goes to a character device, and the
/// input is tied to it. Where the locale says UTF-8, a terminal gets the
/// UTF-8 streams; a console that types UTF-16 is read as such.
class StandardConsole {
 public:
  /// utf8_when_redirected: output to a file or a pipe in UTF-8 too;
  /// out_file, where the output goes when standard output carries data.
  StandardConsole(bool locale_is_utf8, bool utf8_when_redirected,
                  platform::Handle out_file = platform::standard_output());
  StandardConsole(const StandardConsole&) = delete;
  StandardConsole& operator=(const StandardConsole&) = delete;

  Console view();

  /// At a terminal, ends the line that the last output left open, so that
  /// the shell's prompt starts a line of its own; redirected output keeps
  /// its bytes. False when that line break could not be written.
  bool end_last_line();

 private:
  textio::FileOutput& out();
  textio::FileInput& in();

  std::variant<textio::FileOutput, Utf8Output> out_;
  std::variant<textio::FileInput, Utf8TerminalInput, UnicodeConsoleInput> in_;
};

/// Writes text as it stands, outside the stream rules, to standard output
/// unless another file is given: for the program's help and messages,
/// which are the system's own text and not the old program's. To a console
/// window that shows characters (Windows), the text is code page 866, as
/// the program's texts are shown there, and it gets the characters it
/// stands for; a file or a pipe gets its bytes. False when not all of it
/// was written.
bool write_plain(std::string_view text, platform::Handle file = platform::standard_output());

/// Like write_plain, with each byte below 0x20 and DEL as '?', and nothing
/// allocated: for a message when even the memory to show it is gone, and
/// for one that quotes code page 866 text, which holds no other control.
bool write_plain_in_line(std::string_view text, platform::Handle file);

/// "museums: FILE: reason" and a line break on standard error, as GNU
/// programs say a failure: the line as shown_in_line shows it, the file of
/// any length. When even the memory for that line is gone (after one
/// allocation failed, the next may too), it is written as it is, in
/// pieces, as write_plain_in_line writes them.
void complain(std::string_view file, std::string_view reason);

/// "museums: message" so, for a failure of no file.
void complain(std::string_view message);

/// Like write_plain for a UTF-8 text (the export's): its characters to
/// such a console window, its bytes elsewhere.
bool write_utf8(std::string_view text, platform::Handle file = platform::standard_output());

/// An open file (standard input, for a file named "-" that is read more
/// than once) read to its end, or to most bytes; false on a read error.
bool hold_input(platform::Handle file, std::string& into, std::size_t most);

/// Blanks the screen and homes the cursor; nothing without a usable one.
void clear_screen();

/// Drops the rest of a typed line that the program did not read, so that
/// it does not reach the shell; nothing when the input is no terminal.
void discard_unread_input(const Console& console);

}  // namespace console
