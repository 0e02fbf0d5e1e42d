// The table's rows, each built in place from its record's fields, for the
// table and the search.
#pragma once

#include <algorithm>
#include <cstddef>

#include "records/museum.h"
#include "textio/real_render.h"

namespace catalogue {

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
/// room for kRowRoom (it stores at most kLongestRow of it): bars and the
/// five fields, each right-aligned in its column's width and never cut.
/// Gives how many bytes.
std::size_t build_row(const Museum& r, char* out);

}  // namespace catalogue
