// The character sets that a catalogue or a query file may be read in:
// code page 866, the old program's and the default, UTF-8 and
// Windows-1251, by the names and aliases that iconv knows them by; and
// the decoders that turn the other two into code page 866 as the text is
// read, one character for one byte.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "charsets/decoder.h"

namespace charsets {

enum class Charset { cp866, utf8, cp1251 };

/// The set of a name such as "UTF8", "ibm866" or "WINDOWS-1251", any case.
std::optional<Charset> charset_named(std::string_view name);

/// The Unicode character of a Windows-1251 byte; kNotACharacter for the
/// one byte the set leaves undefined.
inline constexpr char32_t kNotACharacter = 0xFFFFFFFF;
char32_t cp1251_character(unsigned char byte);

/// The name that messages and options use for a set.
std::string_view name_of(Charset charset);

/// A character that code page 866 lacks, or a byte not valid in the set,
/// which the decoder wrote as '?': where in its output, and what it was.
struct Substitution {
  std::size_t at;      // counted over all the decoder's output
  char32_t character;  // the character, or the byte that was not valid
  bool malformed;      // a byte not valid in the set
};

/// A decoder into code page 866: '?' for a character that code page 866
/// lacks and for each byte not valid in the set; a UTF-8 byte-order mark
/// at the very start is dropped.
class CharsetDecoder : public Decoder {
 public:
  /// Where each substitution is kept from now on; null for nowhere.
  void keep_substitutions(std::vector<Substitution>* into) { substitutions_ = into; }

 protected:
  // Writes the code page 866 byte of a character, or '?' and a note.
  unsigned char* put(char32_t character, bool malformed, unsigned char* out);
  std::size_t written_ = 0;               // bytes given out before this piece
  const unsigned char* piece_ = nullptr;  // where this piece's output begins

 private:
  std::vector<Substitution>* substitutions_ = nullptr;
};

/// The decoder for a set; none for code page 866, which is read as it is.
std::unique_ptr<CharsetDecoder> decoder_for(Charset charset);

}  // namespace charsets
