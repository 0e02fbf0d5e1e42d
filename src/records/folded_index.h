// The answers of the search that ignores case: every record's row, reached
// by its name folded (charsets/case_fold), the records of one folded name
// chained in table order. Built only for a run that asks for it, in memory
// of its own, so that the exact search's index and its run stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "records/allocation.h"
#include "records/row_store.h"

namespace catalogue {

/// Open addressing with linear probing, at most half full; a slot names
/// the first record of a folded name, and each record the next one of its
/// name, so that a query's answers cost a lookup and one step each.
class FoldedIndex {
 public:
  /// The index of the rows' names; nothing when its memory cannot be had.
  static std::optional<FoldedIndex> over(const RowStore& rows);

  /// Calls each with the table row, without its line end, of every record
  /// whose name equals the query ignoring case, in table order; gives how
  /// many.
  template <class Each>
  std::size_t for_each_row(std::string_view query, Each each) const {
    std::size_t count = 0;
    for (std::uint32_t at = first_of(query); at != 0; at = next_[at - 1], ++count) {
      each(rows_.row_at(offsets_[at - 1]));
    }
    return count;
  }

 private:
  FoldedIndex(RowStore::View rows, std::size_t records);

  // The first record of the query's folded name, counted from 1; 0 for none.
  std::uint32_t first_of(std::string_view query) const;
  std::size_t slot_of(std::string_view name) const;

  RowStore::View rows_;
  std::size_t slot_count_;
  // The slots, then each record's offset, its next of the same folded
  // name, and for the first of a name the last so far, as they are built.
  Allocated<std::uint32_t> words_;
  std::uint32_t* slots_;
  std::uint32_t* offsets_;
  std::uint32_t* next_;
  std::uint32_t* last_;
};

}  // namespace catalogue
