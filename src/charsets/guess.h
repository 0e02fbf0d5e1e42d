// Which of the four sets a text most likely is, from its bytes alone:
// UTF-8 when every byte above 0x7F is in a well-formed sequence and one
// is; else the one-byte set whose reading gives the likeliest Russian
// letters, code page 866 when nothing says otherwise. The check asks it
// of a file read in another set, and of one read as code page 866.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "charsets/charset.h"
#include "charsets/unicode.h"

namespace charsets {

/// The options that read a file in another set, which a guess advises:
/// the catalogue's (the query file's too, unless it has its own), and the
/// query file's own, which leaves the catalogue's alone.
inline constexpr char kCatalogueSetOption[] = "--from-code";
inline constexpr char kQueriesSetOption[] = "--names-code";

class SetGuess {
 public:
  SetGuess();

  /// The next byte of the text.
  void take(unsigned char byte) {
    ++taken_;
    if (byte >= 0x80) return take_high(byte);
    after_lower_ = 0;
    if (!utf8_broken_) follow_utf8(byte);
  }

  /// The next bytes, all below 0x80: as many takes, of which only the
  /// first tells the guess anything.
  void take_plain(const unsigned char* bytes, std::size_t length) {
    if (length == 0) return;
    take(bytes[0]);
    taken_ += length - 1;
  }
  /// The likeliest set of the text taken so far.
  Charset likely() const { return shown().value_or(Charset::cp866); }
  /// The set that the text shows, where it shows one: code page 866 too
  /// only when its letters lead the other one-byte sets' as another set's
  /// must lead code page 866's to be named.
  std::optional<Charset> shown() const;

  /// Where the first sign of a set stood, counted from 0 over the bytes
  /// taken: for UTF-8 the first byte of its first sequence of more than
  /// one, for a one-byte set its first Russian letter; none for code page
  /// 866 or a set with no sign yet. Inline, as the check asks it after
  /// each byte above 0x7F.
  std::optional<std::size_t> first_sign(Charset charset) const {
    switch (charset) {
      case Charset::utf8:
        return first_multibyte_;
      case Charset::cp1251:
        return first_letter_[1];
      case Charset::koi8r:
        return first_letter_[2];
      case Charset::cp866:
        break;
    }
    return {};
  }

 private:
  void take_high(unsigned char byte);
  void follow_utf8(unsigned char byte) {
    utf8_.take(byte, [this](char32_t, bool malformed) { utf8_broken_ = utf8_broken_ || malformed; });
  }

  struct Weights;
  static constexpr int kSets = 3;  // code page 866, Windows-1251, KOI8-R
  const Weights* weights_;
  std::int64_t score_[kSets] = {};  // the letters' frequencies, less the bytes of no letter
  std::int64_t inner_capitals_[kSets] = {};
  std::optional<std::size_t> first_letter_[kSets];
  unsigned after_lower_ = 0;  // a bit for each set that read a lower-case letter last
  unsigned lettered_ = 0;     // a bit for each set that has read a letter
  std::size_t taken_ = 0;
  Utf8Sequence utf8_;
  bool utf8_broken_ = false;
  std::optional<std::size_t> first_multibyte_;
};

/// The guess over a file's bytes as the text rules take them, for a
/// reader that needs no places (a named run, as it reads): its CRs left
/// out, and nothing from the end-of-data mark (Ctrl-Z) on, as the check
/// takes them. A run of bytes below 0x80 tells the guess no more than its
/// first byte does, so such a run passes 64 bytes at a time and only that
/// byte is taken: a named run's watch costs it little.
class FileGuess {
 public:
  void take_block(const unsigned char* bytes, std::size_t length);
  /// The set other than code page 866 that the text looks like, as the
  /// check would say it.
  std::optional<Charset> looks_like() const;

 private:
  SetGuess guess_;
  bool ended_ = false;
};

}  // namespace charsets
