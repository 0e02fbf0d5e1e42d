#include "check/traced_input.h"

#include <algorithm>

#include "charsets/unicode.h"

namespace catalogue {
namespace {

constexpr unsigned char kEndMark = 0x1a;  // Ctrl-Z

}  // namespace

void TracedInput::decode_with(charsets::CharsetDecoder* decoder) {
  CatalogueInput::decode_with(decoder);
  if (decoder != nullptr) decoder->keep_substitutions(&substitutions_);
}

std::optional<Position> TracedInput::early_end_mark() {
  if (!end_mark_) return {};
  if (at_ < end_ || take_block() > 0) return end_mark_;
  return {};
}

std::ptrdiff_t TracedInput::take_block() { return CatalogueInput::take(block_, sizeof block_); }

std::optional<Position> CharsetGuess::cp1251_text() const {
  if (utf8_text() || cp1251_letters_ <= cp866_letters_) return {};
  return first_cp1251_letter_;
}

std::optional<Position> CharsetGuess::utf8_text() const {
  if (utf8_broken_ || continuations_due_ > 0) return {};
  return first_multibyte_;
}

std::ptrdiff_t TracedInput::take(unsigned char* into, std::size_t) {
  if (at_ == end_) {
    std::ptrdiff_t got = take_block();
    if (got <= 0) return got;
    at_ = 0;
    end_ = std::size_t(got);
  }
  unsigned char byte = block_[at_++];
  observe(byte);
  *into = byte;
  return 1;
}

void TracedInput::observe(unsigned char byte) {
  last_ = next_;
  if (lines_.size() < next_.line) lines_.emplace_back();
  if (next_substitution_ < substitutions_.size() && substitutions_[next_substitution_].at == handed_) {
    if (substituted_.size() < kMostSubstitutedKept)
      substituted_.push_back({next_, substitutions_[next_substitution_]});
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
    return;
  }
  guess_.observe(byte, next_);
  if (byte == '\n') {
    ++next_.line;
    next_.column = 1;
  } else {
    lines_.back() += char(byte);
    ++next_.column;
  }
}

void CharsetGuess::observe(unsigned char byte, Position at) {
  follow_utf8(byte, at);
  if (byte >= 0x80 && byte <= 0xAF) ++cp866_letters_;
  if ((byte >= 0xC0 && byte <= 0xDF) || byte >= 0xF0) {
    ++cp1251_letters_;
    if (!first_cp1251_letter_) first_cp1251_letter_ = at;
  }
}

void CharsetGuess::follow_utf8(unsigned char byte, Position at) {
  if (continuations_due_ > 0) {
    if (byte >= 0x80 && byte <= 0xbf) {
      --continuations_due_;
    } else {
      utf8_broken_ = true;
    }
    return;
  }
  if (byte < 0x80) return;
  continuations_due_ = charsets::utf8_continuations(byte);
  if (continuations_due_ < 0) {
    utf8_broken_ = true;
    continuations_due_ = 0;
  } else if (!first_multibyte_) {
    first_multibyte_ = at;
  }
}

}  // namespace catalogue
