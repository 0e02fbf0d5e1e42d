/*
 * Converts names and message texts between code page 866, in which the program works, and the form
 * the system uses, and makes them fit to stand in one line of a message. Text for display first
 * loses its unshowable characters and is then converted, which place relies on for file names;
 * said converts only its pattern.
 */
#include "console/file_names.h"

#include <algorithm>

#include "charsets/charset.h"
#include "platform/i18n.h"
#include "platform/platform.h"

namespace console {

void name_for_system(const char* typed, bool typed_in_utf8, char* out, std::size_t room) {
  bool utf8 = typed_in_utf8 || platform::names_are_utf8();
  unsigned char* at = reinterpret_cast<unsigned char*>(out);
  // The last byte is kept for the terminator, so room must be at least 1.
  unsigned char* last = at + room - 1;
  for (const char* c = typed; *c != '\0'; ++c) {
    unsigned char character[charsets::kMostUtf8Bytes];
    unsigned char* end = character;
    if (utf8) {
      end = charsets::put_utf8(static_cast<unsigned char>(*c), end);
    } else {
      *end++ = static_cast<unsigned char>(*c);
    }
    // The character is encoded aside first so that it goes in whole or not at all. With room 4 and
    // two-byte letters, the first fits the 3 bytes free, the second finds 1 left and ends the
    // copy.
    if (end - character > last - at) break;
    for (unsigned char* b = character; b < end; ++b) *at++ = *b;
  }
  *at = '\0';
}

std::string shown_name(std::string_view name) {
  if (!platform::names_are_utf8()) return std::string(name);
  std::string shown(name.size() + 1, '\0');
  auto* out = reinterpret_cast<unsigned char*>(shown.data());
  charsets::Utf8Decoder decoder;
  std::size_t length = decoder.decode(reinterpret_cast<const unsigned char*>(name.data()), name.size(), out);
  length += decoder.finish(out + length);
  shown.resize(length);
  return shown;
}

bool is_unshowable(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

namespace {

// The length of the UTF-8 sequence at the start of text when it encodes
// an unshowable character of two bytes or more; 0 otherwise.
std::size_t unshowable_sequence(std::string_view text) {
  // Past the end it reads as 0, which is no continuation byte, so a cut sequence matches nothing.
  auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  auto continued = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (byte(0) >= 0xC2 && byte(0) <= 0xDF && continued(1)) {
    // C2 9B gives 0x02 << 6 | 0x1B = 0x9B, a C1 control, so 2 is returned.
    char32_t c = char32_t(byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
    return is_unshowable(c) ? 2 : 0;
  }
  if (byte(0) >= 0xE0 && byte(0) <= 0xEF && continued(1) && continued(2)) {
    // E2 80 AE gives 0x2000 | 0 | 0x2E = U+202E, so 3 is returned.
    char32_t c = char32_t(byte(0) & 0x0F) << 12 | char32_t(byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
    return is_unshowable(c) ? 3 : 0;
  }
  return 0;
}

}  // namespace

std::string without_controls(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    std::size_t sequence = byte < 0x80 ? 0 : unshowable_sequence(text.substr(at));
    if (byte < 0x20 || byte == 0x7F || sequence > 0) {
      shown += '?';
      at += std::max<std::size_t>(sequence, 1);
    } else {
      shown += text[at++];
    }
  }
  return shown;
}

// The controls go first, while they are still UTF-8 sequences that without_controls can recognise.
std::string shown_in_line(std::string_view text) { return shown_name(without_controls(text)); }

std::string place(std::string_view file, std::size_t line, std::size_t column) {
  std::string text = shown_in_line(file);
  if (line > 0) text.append(":").append(std::to_string(line));
  if (column > 0) text.append(":").append(std::to_string(column));
  return text.append(": ");
}

std::string said(const char* pattern, std::initializer_list<std::string_view> parts) {
  // Converting after the filling would decode the parts a second time.
  return platform::filled(shown_name(_(pattern)), parts);
}

}  // namespace console
