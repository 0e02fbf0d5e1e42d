#include "check/traced_input.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "charsets/unicode.h"
#include "textio/byte_search.h"

namespace catalogue {
namespace {

constexpr unsigned char kEndMark = 0x1a;  // Ctrl-Z

// The bytes that end a run of the trace: the ones that the text-mode rules
// or the lines take apart.
constexpr bool ends_run(unsigned char byte) { return byte == '\r' || byte == '\n' || byte == kEndMark; }

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// Eight bytes at a time, as most of a line is plain text between its ends.
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t word_at(const unsigned char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

// Whether a byte of the word is c: a zero byte of their difference.
constexpr bool has_byte(std::uint64_t word, unsigned char c) {
  std::uint64_t differ = word ^ (kOnes * c);
  return ((differ - kOnes) & ~differ & kHighBits) != 0;
}

// How many of the bytes, from the first and up to most, end no run.
std::size_t plain_length(const unsigned char* bytes, std::size_t most) {
  std::size_t length = 0;
  for (; most - length >= 8; length += 8) {
    std::uint64_t word = word_at(bytes + length);
    if (has_byte(word, '\r') || has_byte(word, '\n') || has_byte(word, kEndMark)) break;
  }
  while (length < most && !ends_run(bytes[length])) ++length;
  return length;
}

}  // namespace

void TracedInput::decode_with(charsets::CharsetDecoder* decoder) {
  CatalogueInput::decode_with(decoder);
  if (decoder != nullptr && traced_ != Traced::places) decoder->keep_substitutions(&substitutions_);
}

Position TracedInput::traced_position() const {
  const TracedInput& in = settled();
  return in.has_buffered() ? in.last_ : in.next_;
}

// A span of 32 bytes at a time, its CRs and line breaks as masks: a break
// stands among the characters where its byte does, less the CRs before it.
// The spans cover the block's array, whose bytes past the data are masked
// off.
void TracedInput::find_breaks() {
  constexpr std::size_t kSpan = textio::kSpanBytes;
  static_assert(sizeof block_ % kSpan == 0, "every span lies within the block");
  std::size_t end = length_;
  if (const void* mark = std::memchr(block_, kEndMark, length_))
    end = std::size_t(static_cast<const unsigned char*>(mark) - block_);
  std::size_t crs = 0;  // before the span
  break_count_ = 0;
  for (std::size_t at = 0; at < end; at += kSpan) {
    std::uint32_t in_data = end - at >= kSpan ? ~std::uint32_t(0) : (std::uint32_t(1) << (end - at)) - 1;
    std::uint32_t cr = textio::matches_in_span(block_ + at, '\r') & in_data;
    for (std::uint32_t lf = textio::matches_in_span(block_ + at, '\n') & in_data; lf != 0; lf &= lf - 1) {
      int bit = std::countr_zero(lf);
      std::uint32_t before = (std::uint32_t(1) << bit) - 1;
      breaks_[break_count_++] =
          std::uint16_t(at + std::size_t(bit) - crs - std::size_t(std::popcount(cr & before)));
    }
    crs += std::size_t(std::popcount(cr));
  }
  chars_ = end - crs;
}

std::optional<Position> TracedInput::early_end_mark() {
  settled();
  if (!end_mark_) return {};
  if (done_ < length_ || take_block() > 0) return end_mark_;
  return {};
}

std::ptrdiff_t TracedInput::take_block() { return CatalogueInput::take(block_, sizeof block_); }

std::optional<Position> TracedInput::sign_of(charsets::Charset charset) const {
  const TracedInput& in = settled();
  if (in.guess_.likely() != charset) return {};
  return in.first_sign_[std::size_t(charset)];
}

// The trace is what the reading has taken so far, which only the stream
// moves on: the accessors, const to their callers, bring it up first.
TracedInput& TracedInput::settled() const {
  auto& in = const_cast<TracedInput&>(*this);
  if (traced_ == Traced::places) return in;
  std::size_t buffered = in.buffered();
  in.trace(buffered == 0 ? kAll : chars_ - buffered + 1);
  return in;
}

// The stream asks for a block only once it has consumed the one before,
// which is then traced whole.
std::ptrdiff_t TracedInput::take(unsigned char* into, std::size_t room) {
  if (traced_ == Traced::places) {
    block_start_ = place_of(chars_);
  } else {
    trace(kAll);
  }
  std::ptrdiff_t got = CatalogueInput::take(block_, std::min(room, sizeof block_));
  length_ = done_ = done_chars_ = chars_ = break_count_ = 0;
  if (got <= 0) return got;
  length_ = std::size_t(got);
  std::memcpy(into, block_, length_);
  if (traced_ == Traced::places) {
    find_breaks();
    return std::ptrdiff_t(length_);
  }
  const unsigned char* end = block_ + length_;
  if (const void* mark = std::memchr(block_, kEndMark, length_))
    end = static_cast<const unsigned char*>(mark);
  chars_ = std::size_t(end - block_) -
           std::size_t(std::count(static_cast<const unsigned char*>(block_), end, '\r'));
  return std::ptrdiff_t(length_);
}

void TracedInput::trace(std::size_t chars) {
  while (!ended_ && done_ < length_ && done_chars_ < chars) {
    const unsigned char* at = block_ + done_;
    std::size_t most = std::min(length_ - done_, chars - done_chars_);
    if (next_substitution_ < substitutions_.size())
      most = std::min(most, substitutions_[next_substitution_].at - handed_);
    std::size_t run = ends_run(*at) || pending_cr_ || most == 0 ? 0 : trace_run(at, most);
    if (run == 0) {
      observe(*at);
      run = 1;
      if (*at != '\r' && *at != kEndMark) ++done_chars_;
    } else {
      done_chars_ += run;
    }
    done_ += run;
  }
}

std::size_t TracedInput::trace_run(const unsigned char* bytes, std::size_t most) {
  if (line_count_ < next_.line) {
    ++line_count_;
    if (traced_ == Traced::lines) lines_.start_line();
  }
  std::size_t run = plain_length(bytes, most);
  if (traced_ != Traced::places) guess_run(bytes, run);
  if (traced_ == Traced::lines) lines_.append(bytes, run);
  last_ = {next_.line, next_.column + run - 1};
  next_.column += run;
  handed_ += run;
  return run;
}

// A run of bytes below 0x80 tells the guess no more than its first: eight
// of them after another such byte are passed over at once.
void TracedInput::guess_run(const unsigned char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length;) {
    if (i > 0 && bytes[i - 1] < 0x80 && length - i >= 8 && (word_at(bytes + i) & kHighBits) == 0) {
      i += 8;
      continue;
    }
    if (bytes[i] >= 0x80 || i == 0 || bytes[i - 1] >= 0x80) guess(bytes[i], {next_.line, next_.column + i});
    ++i;
  }
}

void TracedInput::observe(unsigned char byte) {
  last_ = next_;
  if (line_count_ < next_.line) {
    ++line_count_;
    if (traced_ == Traced::lines) lines_.start_line();
  }
  if (next_substitution_ < substitutions_.size() && substitutions_[next_substitution_].at == handed_) {
    if (substituted_.size() < kMostSubstitutedKept)
      substituted_.push_back({next_, substitutions_[next_substitution_]});
    count_substituted_line(substitutions_[next_substitution_].malformed);
    if (++next_substitution_ == substitutions_.size()) {  // all placed: the memory is a block's at most
      substitutions_.clear();
      next_substitution_ = 0;
    }
  }
  ++handed_;
  if (pending_cr_ && byte != '\n' && byte != '\r') lone_crs_.push_back(*pending_cr_);
  pending_cr_.reset();
  if (byte == '\r') {
    if (next_.column <= fixed_columns_) pending_cr_ = next_;
    return;
  }
  if (byte == kEndMark) {  // the rules take nothing after it
    end_mark_ = next_;
    ended_ = true;
    return;
  }
  if (traced_ != Traced::places) guess(byte, next_);
  if (byte == '\n') {
    ++next_.line;
    next_.column = 1;
  } else {
    if (traced_ == Traced::lines) lines_.append(&byte, 1);
    ++next_.column;
  }
}

void TracedInput::count_substituted_line(bool malformed) {
  auto& lines = substituted_lines_;
  if (lines.last_any != next_.line) {
    ++lines.any;
    lines.last_any = next_.line;
  }
  if (malformed && lines.last_malformed != next_.line) {
    ++lines.malformed;
    lines.last_malformed = next_.line;
  }
}

void TracedInput::guess(unsigned char byte, Position at) {
  guess_.take(byte);
  if (byte < 0x80) return;
  for (charsets::Charset set :
       {charsets::Charset::utf8, charsets::Charset::cp1251, charsets::Charset::koi8r}) {
    std::optional<Position>& first = first_sign_[std::size_t(set)];
    if (!first && guess_.first_sign(set)) first = at;
  }
}

}  // namespace catalogue
