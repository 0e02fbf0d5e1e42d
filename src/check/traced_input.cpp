#include "check/traced_input.h"

#include <algorithm>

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
  guess_.take(byte, next_);
  if (byte == '\n') {
    ++next_.line;
    next_.column = 1;
  } else {
    lines_.back() += char(byte);
    ++next_.column;
  }
}

}  // namespace catalogue
