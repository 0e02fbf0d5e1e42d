// What the bytes of a text read as code page 866 show of the set it was
// written in: UTF-8, when every byte above 0x7F belongs to a well-formed
// sequence; Windows-1251, when that set's letters outnumber code page
// 866's. The check's findings and the named run's warning both ask it, so
// that the two never disagree. Each set's first sign is kept at the place
// that the caller counts: a line and column, or none (NoPlace).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "charsets/charset.h"
#include "charsets/unicode.h"

namespace charsets {

/// The options that read a file in another set, which a guess advises:
/// the catalogue's (the query file's too, unless it has its own), and the
/// query file's own, which leaves the catalogue's alone.
inline constexpr char kCatalogueSetOption[] = "--from-code";
inline constexpr char kQueriesSetOption[] = "--names-code";

/// The place of a caller that needs none: the run only says which set.
struct NoPlace {};

template <class Place>
class SetGuess {
 public:
  /// A set other than code page 866, and where its first sign stands.
  struct Guess {
    Charset set;
    Place at;
  };

  /// The next character of the text, at its place. The text mode's CRs,
  /// and the end mark with all after it, are no part of the text: the
  /// caller leaves them out.
  void take(unsigned char byte, const Place& at) {
    follow_utf8(byte, at);
    // Bytes that are letters in one set and seldom text in the other: code
    // page 866's а-п and А-Я (0x80-0xAF), Windows-1251's А-Я and р-я
    // (0xC0-0xDF, 0xF0-0xFF, box drawing and rare letters in code page 866).
    if (byte >= 0x80 && byte <= 0xAF) ++cp866_letters_;
    if ((byte >= 0xC0 && byte <= 0xDF) || byte >= 0xF0) {
      ++cp1251_letters_;
      if (!first_cp1251_letter_) first_cp1251_letter_ = at;
    }
  }

  /// A block as a file holds it, for a caller without places: its CRs
  /// left out, and nothing taken from the end mark (Ctrl-Z) on, in this
  /// block or a later one. Plain text passes 64 bytes at a time, so that
  /// a named run's watch costs it little.
  void take_block(const unsigned char* bytes, std::size_t length) requires std::is_same_v<Place, NoPlace> {
    if (ended_) return;
    if (const void* mark = std::memchr(bytes, kEndMark, length)) {
      length = std::size_t(static_cast<const unsigned char*>(mark) - bytes);
      ended_ = true;
    }
    for (std::size_t i = 0; i < length; ++i) {
      if (continuations_due_ == 0) {
        i += plain_run(bytes + i, length - i);
        if (i == length) break;
      }
      if (bytes[i] != '\r') take(bytes[i], {});
    }
  }

  /// The set the text looks like, when it is not code page 866.
  std::optional<Guess> guess() const {
    if (!utf8_broken_ && continuations_due_ == 0 && first_multibyte_)
      return Guess{Charset::utf8, *first_multibyte_};
    if (cp1251_letters_ > cp866_letters_) return Guess{Charset::cp1251, *first_cp1251_letter_};
    return {};
  }

 private:
  static constexpr unsigned char kEndMark = 0x1a;

  // How many of the bytes, from the first, are below 0x80.
  static std::size_t plain_run(const unsigned char* bytes, std::size_t length) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    constexpr std::size_t kStep = 64;
    std::size_t i = 0;
    for (; length - i >= kStep; i += kStep) {
      std::uint64_t words[kStep / 8];
      std::memcpy(words, bytes + i, sizeof words);
      std::uint64_t any = 0;
      for (std::uint64_t word : words) any |= word;
      if ((any & kHighBits) != 0) break;
    }
    while (i < length && bytes[i] < 0x80) ++i;
    return i;
  }

  // Once broken, the text is no UTF-8 whatever follows: nothing more is
  // due, so that the block form passes the rest in its long steps.
  void follow_utf8(unsigned char byte, const Place& at) {
    if (utf8_broken_) return;
    if (continuations_due_ > 0) {
      if (byte >= 0x80 && byte <= 0xbf) {
        --continuations_due_;
      } else {
        broken();
      }
      return;
    }
    if (byte < 0x80) return;
    continuations_due_ = utf8_continuations(byte);
    if (continuations_due_ < 0) {
      broken();
    } else if (!first_multibyte_) {
      first_multibyte_ = at;
    }
  }

  void broken() {
    utf8_broken_ = true;
    continuations_due_ = 0;
  }

  std::optional<Place> first_multibyte_;
  int continuations_due_ = 0;
  bool utf8_broken_ = false;
  std::size_t cp866_letters_ = 0;
  std::size_t cp1251_letters_ = 0;
  std::optional<Place> first_cp1251_letter_;
  bool ended_ = false;
};

}  // namespace charsets
