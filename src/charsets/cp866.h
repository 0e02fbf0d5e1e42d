// Code page 866 in Unicode: the program's one table of its characters,
// both ways, and the UTF-8 form of a byte for a UTF-8 terminal, a report
// in UTF-8 and the export.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "charsets/unicode.h"

namespace charsets {

/// The Unicode character of a code page 866 byte; below 0x80 the byte itself.
char32_t unicode_of(unsigned char byte);

/// The code page 866 byte of a Unicode character; -1 when it has none.
int cp866_of(char32_t c);

/// The most bytes put_utf8 writes for one byte.
inline constexpr std::size_t kMostUtf8Bytes = 3;

/// Writes the UTF-8 form of a code page 866 byte; gives the end.
unsigned char* put_utf8(unsigned char byte, unsigned char* out);

/// Writes the UTF-8 form of length code page 866 bytes, a whole run at a
/// time (what a flush to a UTF-8 file or terminal writes): as put_utf8
/// writes each, at most kMostUtf8Bytes a byte. Gives the end.
unsigned char* put_utf8_run(const unsigned char* bytes, std::size_t length, unsigned char* out);

/// Code page 866 text in UTF-8.
std::string utf8_of_cp866(std::string_view text);

/// Like put_utf8, with a control byte other than the line break and the CR
/// before it shown as its picture in code page 866 (☺ for 0x01, ← for the
/// escape 0x1B, ⌂ for 0x7F), so that text from a file cannot steer the
/// terminal.
unsigned char* put_utf8_shown(unsigned char byte, unsigned char* out);

/// put_utf8_run, each byte as put_utf8_shown writes it.
unsigned char* put_utf8_run_shown(const unsigned char* bytes, std::size_t length, unsigned char* out);

}  // namespace charsets
