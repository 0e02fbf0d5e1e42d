/*
 * Picks a concrete stream type for standard output and for standard input, and writes the messages
 * that go round those streams. StandardConsole settles the output first, because the input is tied
 * to it, and then hands both out as base references through view. The plain writers ask about the
 * handle on every call: a console that shows characters gets UTF-16, any other file the bytes. A
 * complaint is built as one string, and when allocation fails its parts are written from a stack
 * buffer instead.
 */
#include "console/console.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string>

#include "charsets/wide_text.h"
#include "console/file_names.h"

namespace console {
namespace {

// A console window shows bytes in its code page alone: the user's own
// (any, 65001 or 1251 among them) for the help and a usage error, which
// are written before the program holds it at 866, and 866 for the export's
// UTF-8. It is given the characters instead, which it shows in any code
// page, a piece at a time in room of its own, as memory may have run out.
bool write_characters(std::string_view text, platform::Handle file, bool utf8) {
  char16_t units[4096];
  while (!text.empty()) {
    // A code page 866 byte makes one UTF-16 unit, so 10000 bytes go as pieces of 4096, 4096 and
    // 1808. UTF-8 may only be cut where a character ends, so utf8_piece picks the length.
    std::string_view piece =
        text.substr(0, utf8 ? charsets::utf8_piece(text, std::size(units)) : std::size(units));
    char16_t* end =
        utf8 ? charsets::put_utf16_of_utf8(piece, units) : charsets::put_utf16_of_cp866(piece, units);
    if (!platform::write_unicode(file, units, std::size_t(end - units))) return false;
    text.remove_prefix(piece.size());
  }
  return true;
}

bool write_bytes(std::string_view text, platform::Handle file) {
  return platform::write_all(file, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// "museums: ", the parts as one line, and a line break on standard error.
void complain_of(std::initializer_list<std::string_view> parts) {
  platform::Handle errors = platform::standard_error();
  try {
    std::string line;
    for (std::string_view part : parts) line.append(part);
    // The whole line is built before anything is written, so a bad_alloc on the way leaves no half
    // line for the fallback to repeat.
    write_plain("museums: " + shown_in_line(line) + "\n", errors);
  } catch (const std::bad_alloc&) {
    if (!write_plain("museums: ", errors)) return;
    for (std::string_view part : parts) {
      if (!write_plain_in_line(part, errors)) return;
    }
    write_plain("\n", errors);
  }
}

}  // namespace

StandardConsole::StandardConsole(bool locale_is_utf8, bool utf8_when_redirected, platform::Handle out_file) {
  bool terminal = platform::is_terminal(out_file);
  // A terminal follows the locale, a redirected output the caller's choice; otherwise out_ keeps
  // the plain FileOutput it starts with. The stream must be chosen before attach, since emplace
  // destroys the one held until then.
  if (terminal ? locale_is_utf8 : utf8_when_redirected) out_.emplace<Utf8Output>(terminal);
  out().attach(out_file, platform::kind_of(out_file) == platform::FileKind::character_device);
  platform::Handle in_file = platform::standard_input();
  if (locale_is_utf8 && platform::is_terminal(in_file)) {
    in_.emplace<Utf8TerminalInput>();
  } else if (platform::types_unicode(in_file)) {
    in_.emplace<UnicodeConsoleInput>();
  }
  in().attach(in_file);
  // The tie refers to the stream inside out_, so out_ must not change its alternative after this,
  // and a copied object would be tied to the wrong output.
  in().tie_to(&out());
}

textio::FileOutput& StandardConsole::out() {
  return std::visit([](auto& stream) -> textio::FileOutput& { return stream; }, out_);
}

textio::FileInput& StandardConsole::in() {
  return std::visit([](auto& stream) -> textio::FileInput& { return stream; }, in_);
}

// The streams are references into this object, so the Console must not outlive it.
Console StandardConsole::view() {
  return {out(), in(), out().file(), in().file(), std::holds_alternative<Utf8TerminalInput>(in_)};
}

bool StandardConsole::end_last_line() {
  if (!platform::is_terminal(out().file()) || out().at_line_start()) return true;
  out().write_char('\n');
  return out().flush();
}

bool write_plain(std::string_view text, platform::Handle file) {
  return platform::shows_unicode(file) ? write_characters(text, file, false) : write_bytes(text, file);
}

bool write_utf8(std::string_view text, platform::Handle file) {
  return platform::shows_unicode(file) ? write_characters(text, file, true) : write_bytes(text, file);
}

bool write_plain_in_line(std::string_view text, platform::Handle file) {
  unsigned char piece[256];
  while (!text.empty()) {
    std::size_t length = std::min(text.size(), sizeof piece);
    for (std::size_t i = 0; i < length; ++i) {
      auto byte = static_cast<unsigned char>(text[i]);
      // One byte in gives one byte out, so the piece keeps its length: 0x1B becomes '?', while
      // 0x8C, a letter, stays.
      piece[i] = byte < 0x20 || byte == 0x7F ? '?' : byte;
    }
    if (!write_plain(std::string_view(reinterpret_cast<const char*>(piece), length), file)) return false;
    text.remove_prefix(length);
  }
  return true;
}

void complain(std::string_view file, std::string_view reason) { complain_of({file, ": ", reason}); }

void complain(std::string_view message) { complain_of({message}); }

bool hold_input(platform::Handle file, std::string& into, std::size_t most) {
  unsigned char block[textio::kInputBlock];
  // What into holds beforehand counts toward most, and the limit is tested between blocks, not
  // within one.
  while (into.size() < most) {
    std::ptrdiff_t got = platform::read(file, block, sizeof block);
    // The blocks read before the error stay in into.
    if (got < 0) return false;
    if (got == 0) break;
    into.append(reinterpret_cast<const char*>(block), std::size_t(got));
  }
  return true;
}

void clear_screen() { platform::clear_terminal(); }

void discard_unread_input(const Console& console) {
  if (console.in_file != platform::kNoFile) platform::discard_typed_input(console.in_file);
}

}  // namespace console
