// A catalogue read for the check: it hands the stream rules one byte at a
// time, so that the line and column of the next character to be read are
// known between any two reads, and it keeps what the check needs to know
// of the bytes themselves: the lines, the CRs that stand alone in the
// fixed columns, the end-of-data mark, and which set the text looks to be
// in. It keeps no more than the reading hands out, which the count bounds.
#pragma once

#include <compare>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charsets/charset.h"
#include "charsets/guess.h"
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
  /// How many lines have a substitution, and how many one of a byte not
  /// valid in the set, however many substitutions there were.
  std::size_t lines_substituted() const { return substituted_lines_.any; }
  std::size_t lines_malformed() const { return substituted_lines_.malformed; }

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
  /// The set the text shows it is in, where it shows one, by
  /// charsets::SetGuess.
  std::optional<charsets::Charset> shown_set() const { return guess_.shown(); }
  /// The first character of more than one byte, when the text looks like
  /// UTF-8: every byte above 0x7F in a well-formed sequence.
  std::optional<Position> utf8_text() const { return sign_of(charsets::Charset::utf8); }
  /// The first Russian letter of Windows-1251, when the text looks like it.
  std::optional<Position> cp1251_text() const { return sign_of(charsets::Charset::cp1251); }
  /// The first Russian letter of KOI8-R, when the text looks like it.
  std::optional<Position> koi8r_text() const { return sign_of(charsets::Charset::koi8r); }
  /// The set other than code page 866 that the text looks like, and where
  /// its first sign stands: what the check advises reading it in.
  struct Looks {
    charsets::Charset set;
    Position at;
  };
  std::optional<Looks> looks_like() const {
    for (charsets::Charset set :
         {charsets::Charset::utf8, charsets::Charset::cp1251, charsets::Charset::koi8r}) {
      if (std::optional<Position> at = sign_of(set)) return Looks{set, *at};
    }
    return {};
  }

 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  void observe(unsigned char byte);
  void guess(unsigned char byte);
  void count_substituted_line(bool malformed);
  std::optional<Position> sign_of(charsets::Charset charset) const;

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
  struct {
    std::size_t any = 0, malformed = 0;
    std::size_t last_any = 0, last_malformed = 0;  // the line each was counted for last
  } substituted_lines_;
  std::optional<Position> pending_cr_;
  std::vector<Position> lone_crs_;
  std::optional<Position> end_mark_;
  charsets::SetGuess guess_;
  std::optional<Position> first_sign_[4];  // by charsets::Charset: where the guess saw it first
};

}  // namespace catalogue
