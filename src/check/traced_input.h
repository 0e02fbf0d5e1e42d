// A catalogue read for the check: it hands the stream rules whole blocks,
// and traces the bytes only as far as the stream has taken characters of
// them, so that the line and column of the next character to be read are
// known between any two reads, as if the bytes came one at a time. It
// keeps what the check needs to know of the bytes themselves: the lines,
// the CRs that stand alone in the fixed columns, the end-of-data mark, and
// which set the text looks to be in. It keeps no more than the reading
// hands out, which the count bounds, all lines in one buffer.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charsets/charset.h"
#include "charsets/guess.h"
#include "records/catalogue_file.h"
#include "records/reader.h"
#include "textio/input_stream.h"

namespace catalogue {

/// Lines one after another in one buffer, each found by where it starts:
/// a catalogue's are kept without an allocation for each.
class Lines {
 public:
  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  /// Line i, from 0.
  std::string_view operator[](std::size_t i) const {
    std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] : text_.size();
    return std::string_view(text_).substr(starts_[i], end - starts_[i]);
  }
  /// Whether any line holds the character.
  bool hold(char c) const { return text_.find(c) != std::string::npos; }
  void start_line() { starts_.push_back(text_.size()); }
  void reserve(std::size_t bytes) { text_.reserve(bytes); }
  /// More of the last line.
  void append(const unsigned char* bytes, std::size_t length) {
    text_.append(reinterpret_cast<const char*>(bytes), length);
  }

 private:
  std::string text_;
  std::vector<std::size_t> starts_;
};

/// A place in the catalogue, both counted from 1; a column is a character
/// as the text mode gives them, so a CR takes none.
struct Position {
  std::size_t line = 1;
  std::size_t column = 1;
  friend auto operator<=>(const Position&, const Position&) = default;
};

/// What a trace follows: the places alone, found from the line breaks of
/// each block; or each byte, for the set the text looks to be in and the
/// CRs and end mark, and with them the text of the lines.
enum class Traced { places, set, lines };

class TracedInput final : public CatalogueInput {
 public:
  /// fixed_columns: how many columns of each line the lone CRs are kept
  /// for.
  /// The file is read 64 KiB at a time, as the check reads it through.
  TracedInput(std::size_t fixed_columns, Traced traced) : fixed_columns_(fixed_columns), traced_(traced) {
    read_in_pieces(kPiece);
  }
  ~TracedInput() override = default;

  /// Room for the lines of a catalogue of that many bytes, made at once
  /// rather than as they grow, when Traced::lines: no more than the count
  /// can take in, whatever the file's size.
  void make_room_for(std::uint64_t bytes) {
    constexpr std::uint64_t kMostKept = (std::uint64_t(kMostLines) + 1) * std::uint64_t(kCountPiece);
    if (traced_ == Traced::lines) lines_.reserve(std::size_t(std::min(bytes, kMostKept)));
  }
  /// Converts what is read with the decoder, whose substitutions are then
  /// placed by line and column.
  void decode_with(charsets::CharsetDecoder* decoder) override;
  /// A character that the decoder wrote as '?', where it stands.
  struct Substituted {
    Position at;
    charsets::Substitution what;
  };
  /// The first kMostSubstitutedKept of them.
  const std::vector<Substituted>& substituted() const { return settled().substituted_; }
  static constexpr std::size_t kMostSubstitutedKept = 100;
  /// How many lines have a substitution, and how many one of a byte not
  /// valid in the set, however many substitutions there were.
  std::size_t lines_substituted() const { return settled().substituted_lines_.any; }
  std::size_t lines_malformed() const { return settled().substituted_lines_.malformed; }

  /// Where the next character that a read takes stands. Inline where the
  /// places alone are traced: the check asks it before and after each
  /// field that the run's loop reads.
  Position position() const {
    if (traced_ == Traced::places) return place_of(chars_ - buffered());
    return traced_position();
  }
  /// How many lines were handed out, in part or whole.
  std::size_t line_count() const { return settled().line_count_; }
  /// The text of every line handed out, without line breaks and CRs, when
  /// Traced::lines.
  const Lines& lines() const { return settled().lines_; }
  /// The lines, handed over when the reading is done.
  Lines take_lines() { return std::move(settled().lines_); }
  /// Where a CR not followed by a line break stood in the fixed columns:
  /// the text mode drops it, so it takes no column.
  const std::vector<Position>& lone_crs() const { return settled().lone_crs_; }
  /// The end-of-data mark, when the data ended at one with bytes after it.
  std::optional<Position> early_end_mark();
  /// The set the text shows it is in, where it shows one, by
  /// charsets::SetGuess; with the signs below, for Traced::set and lines.
  std::optional<charsets::Charset> shown_set() const { return settled().guess_.shown(); }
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
  static constexpr std::size_t kPiece = std::size_t(64) << 10;

  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  std::ptrdiff_t take_block();
  // Traced::places: the block's line breaks found, and its characters
  // counted.
  void find_breaks();
  // Traced::places: the place of the block's character of that index. A
  // block holds a few lines: their breaks are counted from the first.
  Position place_of(std::size_t chars) const {
    std::size_t breaks = 0;
    while (breaks < break_count_ && breaks_[breaks] < chars) ++breaks;
    if (breaks == 0) return {block_start_.line, block_start_.column + chars};
    return {block_start_.line + breaks, chars - breaks_[breaks - 1]};
  }
  // Where the next character stands by the trace of each byte.
  Position traced_position() const;
  // The trace brought up to what the stream has taken: through the
  // character that it holds next, as a stream given a byte at a time
  // would hold it alone; through the whole block when it holds none.
  // Each accessor asks it first, so the trace is the reading's, whatever
  // the blocks.
  TracedInput& settled() const;
  // Traces the block's bytes from traced_, up to `chars` characters (a CR
  // is none), or to its end; a Ctrl-Z ends the tracing for good.
  void trace(std::size_t chars);
  // A run of bytes that are no CR, line break or Ctrl-Z, and have no
  // substitution; gives how many it took, up to most.
  std::size_t trace_run(const unsigned char* bytes, std::size_t most);
  void guess_run(const unsigned char* bytes, std::size_t length);
  void observe(unsigned char byte);
  void guess(unsigned char byte, Position at);
  void count_substituted_line(bool malformed);
  std::optional<Position> sign_of(charsets::Charset charset) const;

  unsigned char block_[textio::kInputBlock] = {};
  std::size_t length_ = 0;      // of the block
  std::size_t chars_ = 0;       // that the text-mode rules make of it
  std::size_t done_ = 0;        // bytes of it traced
  std::size_t done_chars_ = 0;  // characters of it traced
  bool ended_ = false;          // at a Ctrl-Z, after which nothing is handed out
  Position last_;               // of the byte traced last
  Position next_;               // of the byte to be traced next
  std::size_t line_count_ = 0;
  Lines lines_;
  // Traced::places: the block's line breaks by their index among its
  // characters, and the place of its first character.
  std::uint16_t breaks_[textio::kInputBlock];
  std::size_t break_count_ = 0;
  Position block_start_;

  std::size_t fixed_columns_;
  Traced traced_;
  std::vector<charsets::Substitution> substitutions_;
  std::size_t next_substitution_ = 0;
  std::size_t handed_ = 0;  // bytes traced so far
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
