// A catalogue read for the check: it hands the stream rules one byte at a
// time, so that the line and column of the next character to be read are
// known between any two reads, and it keeps what the check needs to know
// of the bytes themselves: the lines, the CRs that stand alone in the
// fixed columns, the end-of-data mark, and the set the text looks like. It
// keeps no more than the reading hands out, which the count bounds.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charsets/charset.h"
#include "charsets/set_guess.h"
#include "records/catalogue_file.h"
#include "textio/input_stream.h"

namespace catalogue {

/// A place in the catalogue, both counted from 1; a column is a character
/// as the text mode gives them, so a CR takes none.
struct Position {
  std::size_t line = 1;
  std::size_t column = 1;
  friend auto operator<=>(const Position&, const Position&) = default;
};

class TracedInput final : public CatalogueInput {
 public:
  /// fixed_columns: how many columns of each line the lone CRs are kept for.
  explicit TracedInput(std::size_t fixed_columns) : fixed_columns_(fixed_columns) {}
  ~TracedInput() override = default;

  /// Converts what is read with the decoder, whose substitutions are then
  /// placed by line and column.
  void decode_with(charsets::CharsetDecoder* decoder) override;
  /// A character that the decoder wrote as '?', where it stands.
  struct Substituted {
    Position at;
    charsets::Substitution what;
  };
  /// The first kMostSubstitutedKept of them.
  const std::vector<Substituted>& substituted() const { return substituted_; }
  static constexpr std::size_t kMostSubstitutedKept = 100;

  /// Where the next character that a read takes stands.
  Position position() const { return has_buffered() ? last_ : next_; }
  /// The text of every line handed out, without line breaks and CRs.
  const std::vector<std::string>& lines() const { return lines_; }
  /// The lines, handed over when the reading is done.
  std::vector<std::string> take_lines() { return std::move(lines_); }
  /// Where a CR not followed by a line break stood in the fixed columns:
  /// the text mode drops it, so it takes no column.
  const std::vector<Position>& lone_crs() const { return lone_crs_; }
  /// The end-of-data mark, when the data ended at one with bytes after it.
  std::optional<Position> early_end_mark();
  /// The set the text looks like, when it is not code page 866, and where
  /// its first sign stands.
  std::optional<charsets::SetGuess<Position>::Guess> looks_like() const { return guess_.guess(); }

 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  void observe(unsigned char byte);

  unsigned char block_[textio::kInputBlock];
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  Position last_;  // of the byte handed out last
  Position next_;  // of the byte to be handed out next
  std::vector<std::string> lines_;
  std::ptrdiff_t take_block();

  std::size_t fixed_columns_;
  std::vector<charsets::Substitution> substitutions_;
  std::size_t next_substitution_ = 0;
  std::size_t handed_ = 0;  // bytes handed out so far
  std::vector<Substituted> substituted_;
  std::optional<Position> pending_cr_;
  std::vector<Position> lone_crs_;
  std::optional<Position> end_mark_;
  charsets::SetGuess<Position> guess_;
};

}  // namespace catalogue
