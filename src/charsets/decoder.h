// A conversion of the bytes that an input stream takes, before the text
// rules see them: text in another character set becomes code page 866, so
// that columns and buffers count characters.
#pragma once

#include <cstddef>

namespace charsets {

class Decoder {
 public:
  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  virtual ~Decoder() = default;

  /// Converts length bytes into out, which has room for length + 1; gives
  /// how many it wrote. A character cut by the end of one piece is
  /// completed by the next.
  virtual std::size_t decode(const unsigned char* bytes, std::size_t length, unsigned char* out) = 0;
  /// At the end of the data: what a character left unfinished gives, at
  /// most one byte; how many.
  virtual std::size_t finish(unsigned char* out) = 0;
};

}  // namespace charsets
