// The one interface of the decoders: a conversion of the bytes that an
// input stream takes, before the text rules see them. Text in another
// character set becomes code page 866, one byte for each character, so
// that columns and buffers count characters; a character that code page
// 866 lacks, and a byte not valid in the set, becomes '?', noted where
// the caller asks.
#pragma once

#include <cstddef>
#include <vector>

#include "charsets/cp866.h"

namespace charsets {

/// A character that code page 866 lacks, or a byte not valid in the set,
/// which the decoder wrote as '?': where in its output, and what it was.
struct Substitution {
  std::size_t at;      // counted over all the decoder's output
  char32_t character;  // the character, or the byte that was not valid
  bool malformed;      // a byte not valid in the set
};

class CharsetDecoder {
 public:
  CharsetDecoder() = default;
  CharsetDecoder(const CharsetDecoder&) = delete;
  CharsetDecoder& operator=(const CharsetDecoder&) = delete;
  virtual ~CharsetDecoder() = default;

  /// Converts length bytes into out, which has room for length + 1; gives
  /// how many it wrote. A character cut by the end of one piece is
  /// completed by the next.
  virtual std::size_t decode(const unsigned char* bytes, std::size_t length, unsigned char* out) = 0;
  /// At the end of the data: what a character left unfinished gives, at
  /// most one byte; how many.
  virtual std::size_t finish(unsigned char* out) = 0;

  /// Where each substitution is kept from now on; null for nowhere.
  void keep_substitutions(std::vector<Substitution>* into) { substitutions_ = into; }

 protected:
  // Writes the code page 866 byte of a character, or '?' and a note.
  // Inline, as a decoder calls it for each character that it takes alone.
  unsigned char* put(char32_t character, bool malformed, unsigned char* out) {
    int byte = malformed ? -1 : cp866_of(character);
    if (byte < 0) {
      note(character, malformed, out);
      byte = '?';
    }
    *out = static_cast<unsigned char>(byte);
    return out + 1;
  }
  // Notes the '?' written at `at` in this piece's output, where the caller
  // asks.
  void note(char32_t character, bool malformed, const unsigned char* at) {
    if (substitutions_ != nullptr)
      substitutions_->push_back({written_ + std::size_t(at - piece_), character, malformed});
  }
  std::size_t written_ = 0;               // bytes given out before this piece
  const unsigned char* piece_ = nullptr;  // where this piece's output begins

 private:
  std::vector<Substitution>* substitutions_ = nullptr;
};

}  // namespace charsets
