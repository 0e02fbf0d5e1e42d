// The character sets that a catalogue or a query file may be read in:
// code page 866, the old program's and the default, UTF-8, Windows-1251
// and KOI8-R, by the names and aliases that iconv knows them by; and the
// decoders that turn the other three, and the typing of a UTF-8
// terminal or of the Windows console in UTF-16, into code page 866 as the
// text is read, one character for one byte.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "charsets/decoder.h"
#include "charsets/unicode.h"

namespace charsets {

enum class Charset { cp866, utf8, cp1251, koi8r };

/// The set of a name such as "UTF8", "ibm866" or "WINDOWS-1251", any case.
std::optional<Charset> charset_named(std::string_view name);

/// The Unicode character of a Windows-1251 byte; kNotACharacter for the
/// one byte the set leaves undefined.
inline constexpr char32_t kNotACharacter = 0xFFFFFFFF;
char32_t cp1251_character(unsigned char byte);
/// The Unicode character of a KOI8-R byte, which defines all 256.
char32_t koi8r_character(unsigned char byte);

/// The name that messages and options use for a set.
std::string_view name_of(Charset charset);

/// The name that people know a set by, as a message says it: "UTF-8".
std::string_view title_of(Charset charset);

/// UTF-8 to code page 866, one byte per character: '?' for a character
/// that code page 866 lacks and for each malformed sequence.
class Utf8Decoder final : public CharsetDecoder {
 public:
  /// A byte-order mark at the very start: a file's, dropped, as the tools
  /// that write UTF-8 files put one there; typed, or in a name, a
  /// character like any other.
  enum class Mark { kept, dropped };
  explicit Utf8Decoder(Mark mark = Mark::kept) : mark_seen_(mark == Mark::dropped ? 0 : -1) {}

  std::size_t decode(const unsigned char* bytes, std::size_t length, unsigned char* out) override;
  std::size_t finish(unsigned char* out) override;

 private:
  Utf8Sequence sequence_;
  int mark_seen_;  // bytes of a byte-order mark met at the start; -1 once past it
};

/// UTF-16 to code page 866, one byte per character: '?' for a character
/// that code page 866 lacks (every one beyond 16 bits among them) and for
/// a lone surrogate. A pair cut by the end of one piece is completed by
/// the next. No CharsetDecoder, whose units are bytes: the Windows
/// console's typing alone comes in UTF-16.
class Utf16Decoder {
 public:
  /// Writes at most length + 1 bytes to out; gives how many.
  std::size_t decode(const char16_t* units, std::size_t length, unsigned char* out);
  /// At the end of the data: a '?' for a pair left unfinished; gives 0 or 1.
  std::size_t finish(unsigned char* out);

 private:
  Utf16Sequence sequence_;
};

/// The decoder for a set; none for code page 866, which is read as it is.
std::unique_ptr<CharsetDecoder> decoder_for(Charset charset);

/// Whether the set's decoder makes each byte one character, and the line
/// break, the CR and the end-of-data mark of those bytes alone: lines of
/// the bytes as they are then count as the decoded ones do. Not UTF-8,
/// whose characters take up to four bytes.
constexpr bool counts_as_its_bytes(Charset charset) { return charset != Charset::utf8; }

}  // namespace charsets
