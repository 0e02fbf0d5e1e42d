// Unicode's two forms that the program meets: UTF-8 (a UTF-8 terminal's,
// the export's, the system's names where they are UTF-8) and UTF-16 (the
// Windows console's and its names). The one reader and the one writer of
// each, a character at a time, inline (and the writer constexpr, so that
// the tables of code page 866 in UTF-8 are made as the program is
// compiled).
#pragma once

#include <cstddef>
#include <string>

namespace charsets {

/// The halves of a UTF-16 pair: the high one first.
inline bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

/// The continuation bytes that a UTF-8 lead byte announces; -1 for a byte
/// that cannot lead (a continuation, a lead only of longer forms than
/// needed, or of characters beyond U+10FFFF).
inline int utf8_continuations(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return -1;
}

/// Writes the UTF-8 form of a code up to U+10FFFF, up to four bytes; a
/// lone surrogate's code as three bytes (as WTF-8 does). Gives the end.
constexpr unsigned char* encode_utf8(char32_t c, unsigned char* out) {
  if (c < 0x80) {
    *out++ = static_cast<unsigned char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | c >> 6);
    *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<unsigned char>(0xE0 | c >> 12);
    *out++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<unsigned char>(0xF0 | c >> 18);
    *out++ = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
  }
  return out;
}

/// The UTF-8 form of a character, as text.
std::string utf8_of(char32_t c);

/// What a UTF-8 sequence of a surrogate's code is: malformed, as in UTF-8
/// proper; or taken as that lone surrogate, as in the WTF-8 that keeps a
/// Windows name, which may hold one, whole.
enum class Surrogates { malformed, taken };

/// UTF-8 taken a byte at a time, for the decoders: each character that a
/// byte ends goes to emit(character, malformed). What is not well formed
/// goes as malformed, one for each maximal subpart, as Unicode's
/// recommended practice counts them (and Python's "replace" and ICU): the
/// longest start of a sequence that could still have been well formed
/// goes as its lead byte, and the byte that broke it off then begins
/// anew; a byte that can start nothing (a continuation, C0, C1, F5-FF)
/// goes alone. So E0 80 80 (longer than needed), ED A0 80 (a surrogate,
/// unless taken) and F4 90 80 80 (beyond U+10FFFF) are one for each byte,
/// and E2 82 broken off is one. A sequence cut by the end of one piece
/// goes on in the next.
template <Surrogates kSurrogates>
class BasicUtf8Sequence {
 public:
  template <class Emit>
  void take(unsigned char byte, Emit emit) {
    if (needed_ > 0) {
      if (byte >= low_ && byte <= high_) {
        code_ = code_ << 6 | (byte & 0x3F);
        low_ = 0x80;
        high_ = 0xBF;
        if (--needed_ > 0) return;
        return emit(code_, false);
      }
      needed_ = 0;
      emit(lead_, true);
    }
    if (byte < 0x80) return emit(byte, false);
    int continuations = utf8_continuations(byte);
    if (continuations < 0) return emit(byte, true);
    lead_ = byte;
    needed_ = continuations;
    code_ = byte & (0x3F >> continuations);  // the lead's bits: 5, 4 or 3
    // The second byte's range is what keeps a form from being longer than
    // needed (E0, F0), a surrogate (ED) or beyond U+10FFFF (F4).
    low_ = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
    high_ = byte == 0xF4 ? 0x8F : byte == 0xED && kSurrogates == Surrogates::malformed ? 0x9F : 0xBF;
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

  /// No sequence begun: the next byte starts a character.
  bool idle() const { return needed_ == 0; }

 private:
  char32_t code_ = 0;
  int needed_ = 0;  // continuation bytes still to come
  unsigned char lead_ = 0;
  unsigned char low_ = 0x80;  // the range the next continuation byte must be in
  unsigned char high_ = 0xBF;
};

using Utf8Sequence = BasicUtf8Sequence<Surrogates::malformed>;
using Wtf8Sequence = BasicUtf8Sequence<Surrogates::taken>;

/// Writes the UTF-16 form of a code up to U+10FFFF: one unit, or a pair
/// beyond 16 bits. Gives the end.
inline char16_t* encode_utf16(char32_t c, char16_t* out) {
  if (c < 0x10000) {
    *out++ = char16_t(c);
  } else {
    *out++ = char16_t(0xD800 + ((c - 0x10000) >> 10));
    *out++ = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  return out;
}

/// UTF-16 taken a unit at a time: each character that a unit ends goes to
/// emit(character, lone). A surrogate that is no half of a pair goes as
/// itself, with lone true, and a unit after a high half that is no low one
/// then begins anew. A pair cut by the end of one piece goes on in the
/// next.
class Utf16Sequence {
 public:
  template <class Emit>
  void take(char16_t unit, Emit emit) {
    if (high_ != 0) {
      char32_t high = high_;
      high_ = 0;
      if (is_low_surrogate(unit)) return emit(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), false);
      emit(high, true);
    }
    if (is_high_surrogate(unit)) {
      high_ = unit;
      return;
    }
    emit(unit, is_low_surrogate(unit));
  }

  /// At the end of the data: a high half left alone, as lone.
  template <class Emit>
  void finish(Emit emit) {
    if (high_ == 0) return;
    char32_t high = high_;
    high_ = 0;
    emit(high, true);
  }

 private:
  char16_t high_ = 0;  // the high half of a pair begun; 0 for none
};

}  // namespace charsets
