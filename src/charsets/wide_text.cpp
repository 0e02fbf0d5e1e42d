#include "charsets/wide_text.h"

#include "charsets/cp866.h"
#include "charsets/unicode.h"

namespace charsets {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

}  // namespace

char16_t* put_utf16_of_cp866(std::string_view text, char16_t* out) {
  for (char byte : text) *out++ = char16_t(unicode_of(static_cast<unsigned char>(byte)));
  return out;
}

char16_t* put_utf16_of_utf8(std::string_view text, char16_t* out) {
  Utf8Sequence sequence;
  auto put = [&out](char32_t c, bool malformed) { out = encode_utf16(malformed ? kReplacement : c, out); };
  for (char byte : text) sequence.take(static_cast<unsigned char>(byte), put);
  sequence.finish(put);
  return out;
}

std::size_t utf8_piece(std::string_view text, std::size_t most) {
  if (text.size() <= most) return text.size();
  std::size_t end = most;
  // Back to the byte that begins the character cut, which the next piece
  // then begins with; a run of continuation bytes longer than any
  // character's is malformed anyway, and is cut where it stands.
  while (end > most - 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80 ? most : end;
}

}  // namespace charsets
