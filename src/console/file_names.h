// File names between the console and the file system: a typed name as the
// system takes it, and a name from the command line as the console shows it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "charsets/cp866.h"

namespace console {

/// Room for the system's form of a typed name of up to `characters`.
inline constexpr std::size_t system_name_room(std::size_t characters) {
  return characters * charsets::kMostUtf8Bytes + 1;
}

/// The typed code page 866 name in UTF-8 where the system takes names in
/// UTF-8: when the console decoded it from UTF-8 (the file system there
/// speaks UTF-8), and on Windows, whose names are Unicode. As typed
/// otherwise. Cut to fit room, never in the middle of a character.
void name_for_system(const char* typed, bool typed_in_utf8, char* out, std::size_t room);

/// A text in the system's name form (a name from the command line, or a
/// message that quotes one) as the console shows it: where names are UTF-8
/// but the console is held at code page 866 (Windows), in code page 866
/// with '?' for each character it lacks, never a look-alike that would
/// show another file's name; as it is elsewhere.
std::string shown_name(std::string_view name);

/// True for a character that a line of a message never shows as it is:
/// a control (C0, DEL, C1), which may steer the terminal or break the
/// line, and a character that reorders the line or ends it (the
/// bidirectional marks, embeddings, overrides and isolates, U+2028 and
/// U+2029), which may make a message read as another.
bool is_unshowable(char32_t c);

/// A text of a message (a name, a quoted text) with each unshowable
/// character as '?': a byte below 0x20 and DEL, and each UTF-8 sequence of
/// an unshowable character, whatever the locale, since a terminal may take
/// UTF-8 all the same. Any other byte stays, so that the letters of code
/// page 866 do.
std::string without_controls(std::string_view text);

/// A name, or a message that quotes one, as one line of the console shows
/// it: shown_name's form, without_controls.
std::string shown_in_line(std::string_view text);

/// Where a message of a file stands, as GNU tools begin it:
/// "FILE:LINE:COLUMN: ", the file as shown_in_line shows it, so that a
/// control in its name starts no forged line; no line for 0 (the file as
/// a whole), no column for 0 (a whole line).
std::string place(std::string_view file, std::size_t line = 0, std::size_t column = 0);

/// A message in the user's language as the console shows it: its pattern
/// translated and shown so, then its parts, which are shown already, put
/// in for its "%s".
std::string said(const char* pattern, std::initializer_list<std::string_view> parts = {});

}  // namespace console
