// Code page 866 in Unicode: the program's one table of its characters, the
// UTF-8 form of a byte for a UTF-8 terminal, and the decoders that turn
// text typed on such a terminal, or on the Windows console in UTF-16, in
// pieces as it is read, back into bytes.
#pragma once

#include <cstddef>

namespace charsets {

/// The Unicode character of a code page 866 byte; below 0x80 the byte itself.
char32_t unicode_of(unsigned char byte);

/// The code page 866 byte of a Unicode character; -1 when it has none.
int cp866_of(char32_t c);

/// The most bytes put_utf8 writes for one byte.
inline constexpr std::size_t kMostUtf8Bytes = 3;

/// Writes the UTF-8 form of any Unicode character, up to four bytes; gives
/// the end.
unsigned char* put_character(char32_t character, unsigned char* out);

/// Writes the UTF-8 form of a code page 866 byte; gives the end.
unsigned char* put_utf8(unsigned char byte, unsigned char* out);

/// Like put_utf8, with a control byte other than the line break and the CR
/// before it shown as its picture in code page 866 (☺ for 0x01, ← for the
/// escape 0x1B, ⌂ for 0x7F), so that text from a file cannot steer the
/// terminal.
unsigned char* put_utf8_shown(unsigned char byte, unsigned char* out);

/// The continuation bytes that a UTF-8 lead byte announces; -1 for a byte
/// that cannot lead (a continuation, a lead only of longer forms than
/// needed, or of characters beyond U+10FFFF).
int utf8_continuations(unsigned char lead);

/// UTF-8 taken a byte at a time, for the decoders: each character that a
/// byte ends goes to emit(character, malformed). A malformed one (a
/// sequence broken off or longer than needed, a surrogate, beyond
/// U+10FFFF, a byte that cannot lead) goes as its lead byte; a byte that
/// breaks a sequence off then begins anew. A sequence cut by the end of one
/// piece goes on in the next.
class Utf8Sequence {
 public:
  template <class Emit>
  void take(unsigned char byte, Emit emit) {
    if (needed_ > 0) {
      if ((byte & 0xC0) == 0x80) {
        code_ = code_ << 6 | (byte & 0x3F);
        if (--needed_ > 0) return;
        bool valid = code_ >= lowest_ && code_ <= 0x10FFFF && (code_ < 0xD800 || code_ > 0xDFFF);
        return valid ? emit(code_, false) : emit(lead_, true);
      }
      needed_ = 0;
      emit(lead_, true);
    }
    if (byte < 0x80) return emit(byte, false);
    int continuations = utf8_continuations(byte);
    if (continuations < 0) return emit(byte, true);
    static constexpr char32_t kLowest[] = {0, 0x80, 0x800, 0x10000};  // the least each length may carry
    lead_ = byte;
    needed_ = continuations;
    code_ = byte & (0x3F >> continuations);  // the lead's bits: 5, 4 or 3
    lowest_ = kLowest[continuations];
  }

  /// At the end of the data: a sequence left unfinished, as malformed.
  template <class Emit>
  void finish(Emit emit) {
    if (needed_ == 0) return;
    needed_ = 0;
    emit(lead_, true);
  }

  /// Forgets a sequence begun, with nothing emitted.
  void drop() { needed_ = 0; }

 private:
  char32_t code_ = 0;
  char32_t lowest_ = 0;  // below it the sequence was longer than needed
  int needed_ = 0;       // continuation bytes still to come
  unsigned char lead_ = 0;
};

/// UTF-8 to code page 866, one byte per character: '?' for a character
/// that code page 866 lacks and for each malformed sequence. A sequence
/// cut by the end of one piece is completed by the next.
class Utf8Decoder {
 public:
  /// Writes at most length + 1 bytes to out; gives how many.
  std::size_t decode(const unsigned char* bytes, std::size_t length, unsigned char* out);
  /// At the end of the data: a '?' for a sequence left unfinished; gives 0 or 1.
  std::size_t finish(unsigned char* out);

 private:
  Utf8Sequence sequence_;
};

/// UTF-16 to code page 866, one byte per character: '?' for a character
/// that code page 866 lacks (every one beyond 16 bits among them) and for
/// a lone surrogate. A pair cut by the end of one piece is completed by
/// the next.
class Utf16Decoder {
 public:
  /// Writes at most length + 1 bytes to out; gives how many.
  std::size_t decode(const char16_t* units, std::size_t length, unsigned char* out);
  /// At the end of the data: a '?' for a pair left unfinished; gives 0 or 1.
  std::size_t finish(unsigned char* out);

 private:
  bool pair_begun_ = false;
};

}  // namespace charsets
