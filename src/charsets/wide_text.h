// Text for a console window that is given characters rather than bytes
// (the Windows console, which shows bytes in its code page alone): the
// program's code page 866 and UTF-8 texts in UTF-16, a piece at a time,
// into room of the caller's, so that even a message about exhausted
// memory can be shown so.
#pragma once

#include <cstddef>
#include <string_view>

namespace charsets {

/// Code page 866 text in UTF-16, one unit for each byte, below 0x80 the
/// byte itself; out has room for text.size() units. Gives the end.
char16_t* put_utf16_of_cp866(std::string_view text, char16_t* out);

/// UTF-8 text in UTF-16, with U+FFFD for each malformed sequence (as
/// Utf8Sequence finds them); out has room for text.size() units,
/// which no text needs more of. Gives the end.
char16_t* put_utf16_of_utf8(std::string_view text, char16_t* out);

/// The length of the longest start of a UTF-8 text, of at most `most`
/// bytes (4 or more), that ends no character in its middle: where a text
/// is cut into pieces, each piece's characters are whole.
std::size_t utf8_piece(std::string_view text, std::size_t most);

}  // namespace charsets
