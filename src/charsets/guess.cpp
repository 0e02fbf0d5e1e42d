#include "charsets/guess.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "charsets/cp866.h"

namespace charsets {
namespace {

// How often each of а to я stands in Russian text, per thousand letters;
// ё, seldom written, counts as one.
constexpr std::int8_t kFrequency[32] = {
    80, 16, 45, 17, 30, 85, 9, 16, 74, 12, 35, 44, 32, 67, 110, 28,
    47, 55, 63, 26, 3,  10, 5, 14, 7,  4,  1,  19, 17, 3,  6,   20,
};
// A capital right after a small letter, which Russian text all but never
// has ("мУзей") and a text read in the wrong one of two sets that share
// their letters' bytes has in every word with a capital, costs as much as
// two common letters gain; only between those two (Windows-1251 and
// KOI8-R), as code page 866 shares few letters' bytes with either.
constexpr std::int64_t kInnerCapital = 200;
// How far another set must score above code page 866, the old program's
// and the default, to be named: more than a common letter's worth, as
// code page 866's р-я are Windows-1251's а-п, and a lone letter after a
// price ("250р") says little.
constexpr std::int64_t kLeadOverCp866 = 100;
// A high byte that is no Russian letter in a set, as box drawing or a
// letter of another language: seldom in a catalogue's text in its own
// set, and all over one read in another.
constexpr std::int8_t kNoLetter = -50;

constexpr Charset kOneByteSets[] = {Charset::cp866, Charset::cp1251, Charset::koi8r};

char32_t character_in(Charset charset, unsigned char byte) {
  switch (charset) {
    case Charset::cp1251:
      return cp1251_character(byte);
    case Charset::koi8r:
      return koi8r_character(byte);
    default:
      return unicode_of(byte);
  }
}

}  // namespace

// A high byte's weight in each one-byte set, and the sets where it is a
// small letter, a capital, and a Russian letter of either case, a bit for
// each set (a byte of no Russian letter weighs kNoLetter).
struct SetGuess::Weights {
  struct OfByte {
    std::array<std::int8_t, kSets> frequency{};
    unsigned small = 0;
    unsigned capital = 0;
    unsigned letter = 0;
  };
  std::array<OfByte, 128> of_byte{};
};

SetGuess::SetGuess() {
  static const Weights kWeights = [] {
    Weights w;
    for (int set = 0; set < kSets; ++set) {
      for (int i = 0; i < 128; ++i) {
        Weights::OfByte& b = w.of_byte[std::size_t(i)];
        char32_t c = character_in(kOneByteSets[set], static_cast<unsigned char>(0x80 + i));
        bool small = c == 0x451 || (c >= 0x430 && c <= 0x44F);
        bool capital = c == 0x401 || (c >= 0x410 && c <= 0x42F);
        std::int8_t frequency = kNoLetter;
        if (c == 0x451 || c == 0x401) {
          frequency = 1;
        } else if (small || capital) {
          frequency = kFrequency[(c - 0x410) % 32];
        }
        b.frequency[std::size_t(set)] = frequency;
        b.small |= (small ? 1u : 0u) << set;
        b.capital |= (capital ? 1u : 0u) << set;
      }
    }
    for (Weights::OfByte& b : w.of_byte) b.letter = b.small | b.capital;
    return w;
  }();
  weights_ = &kWeights;
}

void SetGuess::take_high(unsigned char byte) {
  std::size_t at = taken_ - 1;
  if (!utf8_broken_) {
    follow_utf8(byte);
    if (!first_multibyte_ && utf8_continuations(byte) > 0) first_multibyte_ = at;
  }
  const Weights::OfByte& b = weights_->of_byte[byte - 0x80];
  for (int set = 0; set < kSets; ++set) score_[set] += b.frequency[std::size_t(set)];
  // Apart, as the set of the text seldom has them: a capital after a small
  // letter, and a set's first letter.
  if (unsigned inner = b.capital & after_lower_; inner != 0) {
    for (int set = 0; set < kSets; ++set) inner_capitals_[set] += inner >> set & 1;
  }
  if (unsigned first = b.letter & ~lettered_; first != 0) {
    for (int set = 0; set < kSets; ++set) {
      if ((first >> set & 1) != 0) first_letter_[set] = at;
    }
    lettered_ |= first;
  }
  after_lower_ = b.small;
}

std::optional<Charset> SetGuess::shown() const {
  bool cut = false;
  Utf8Sequence rest = utf8_;
  rest.finish([&cut](char32_t, bool) { cut = true; });
  if (first_multibyte_ && !utf8_broken_ && !cut) return Charset::utf8;
  auto cased = [this](int set) { return score_[set] - kInnerCapital * inner_capitals_[set]; };
  int best = cased(2) > cased(1) ? 2 : 1;
  if (score_[best] > score_[0] + kLeadOverCp866) return kOneByteSets[best];
  if (score_[0] > score_[best] + kLeadOverCp866) return Charset::cp866;
  return {};
}

namespace {

static_assert(std::endian::native == std::endian::little, "the first byte of a word is its lowest");

// How many of the bytes, from the first, are below 0x80: 64 at a time,
// then, in the 64 that hold the first high byte, eight at a time up to it,
// as the run of a line's plain text ends at the next line's letters.
std::size_t plain_run(const unsigned char* bytes, std::size_t length) {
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
  for (; length - i >= sizeof kHighBits; i += sizeof kHighBits) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (std::uint64_t high = word & kHighBits; high != 0) return i + std::size_t(std::countr_zero(high)) / 8;
  }
  while (i < length && bytes[i] < 0x80) ++i;
  return i;
}

constexpr unsigned char kEndMark = 0x1a;  // Ctrl-Z

}  // namespace

void FileGuess::take_block(const unsigned char* bytes, std::size_t length) {
  if (ended_) return;
  if (const void* mark = std::memchr(bytes, kEndMark, length)) {
    length = std::size_t(static_cast<const unsigned char*>(mark) - bytes);
    ended_ = true;
  }
  for (std::size_t i = 0; i < length;) {
    if (bytes[i] >= 0x80) {
      guess_.take(bytes[i++]);
      continue;
    }
    std::size_t run = plain_run(bytes + i, length - i);
    const unsigned char* first =
        std::find_if(bytes + i, bytes + i + run, [](unsigned char b) { return b != '\r'; });
    if (first != bytes + i + run) guess_.take(*first);
    i += run;
  }
}

std::optional<Charset> FileGuess::looks_like() const {
  Charset set = guess_.likely();
  if (set == Charset::cp866 || !guess_.first_sign(set)) return {};
  return set;
}

}  // namespace charsets
