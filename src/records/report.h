// The report table writer: the framed table of all museums in the report,
// then the lowest and the highest price.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "records/museum.h"
#include "textio/output_stream.h"
#include "textio/real_render.h"

namespace catalogue {

/// The title and the top of the frame, down to the rule under the column
/// headings (the old `shapka`).
void write_heading(textio::OutputStream& report);

class NameIndex;

/// One row per museum, the bottom of the frame, then the price summary,
/// which has no line end (the old `vivod`). The rows are copied from the
/// index when there is one, and built afresh when its memory could not be
/// had.
void write_table(textio::OutputStream& report, std::span<const Museum> table, PriceBounds prices,
                 const NameIndex* rendered);

/// The most bytes of a row for any museum: six bars, each text field
/// filling its array (wider than its column), and the sign and the body of
/// the longest price.
inline constexpr std::size_t kLongestRow = 6 + (sizeof(Museum::name) - 1) + (sizeof(Museum::kind) - 1) +
                                           (sizeof(Museum::address) - 1) + (1 + textio::kRealWorkArea) +
                                           (sizeof(Museum::hours) - 1);

/// The widest column's width: the blanks of any one column fit in it.
inline constexpr std::size_t kWidestColumn = [] {
  std::size_t widest = 0;
  for (const FieldLayout& layout : kFieldTable) widest = std::max(widest, std::size_t(layout.width));
  return widest;
}();

/// The room that build_row needs: the longest row and a column's blanks
/// more, as each text is stored whole after its blanks, and so the last
/// one, when short, reaches past the row by at most its column's width.
inline constexpr std::size_t kRowRoom = kLongestRow + kWidestColumn;

/// One table row without its line end, built in place at out, which has
/// room for kRowRoom (it stores at most kLongestRow of it): bars and the five fields, each right-aligned in
/// its column's width and never cut. Gives how many bytes.
std::size_t build_row(const Museum& r, char* out);

}  // namespace catalogue
