// Code page 866 text with its case folded, for the search that ignores
// case and the check's "did you mean": each Latin and Cyrillic capital as
// its small letter, and Ё and ё as е, which Russian text often writes for
// it. One byte stays one byte, so that a name keeps its length.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace charsets {

namespace detail {

// The code page's letters in pairs: a capital, then its small letter.
inline constexpr std::array<unsigned char, 256> kFolded = [] {
  std::array<unsigned char, 256> table{};
  for (int byte = 0; byte < 256; ++byte) table[byte] = static_cast<unsigned char>(byte);
  for (int byte = 'A'; byte <= 'Z'; ++byte) table[byte] = static_cast<unsigned char>(byte + 0x20);
  for (int byte = 0x80; byte <= 0x8F; ++byte) table[byte] = static_cast<unsigned char>(byte + 0x20);  // А-П
  for (int byte = 0x90; byte <= 0x9F; ++byte) table[byte] = static_cast<unsigned char>(byte + 0x50);  // Р-Я
  table[0xF0] = table[0xF1] = 0xA5;  // Ё, ё as е
  table[0xF2] = 0xF3;                // Є
  table[0xF4] = 0xF5;                // Ї
  table[0xF6] = 0xF7;                // Ў
  return table;
}();

}  // namespace detail

/// The byte folded: a capital as its small letter, Ё and ё as е, any other
/// byte as it is.
inline char folded(char byte) { return static_cast<char>(detail::kFolded[static_cast<unsigned char>(byte)]); }

/// The text folded, a byte for a byte.
std::string folded(std::string_view text);

/// Whether the two texts are equal once folded.
bool equal_folded(std::string_view a, std::string_view b);

}  // namespace charsets
