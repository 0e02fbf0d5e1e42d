// The answers of the name search: every distinct name in use with the row
// of its first record, found in constant time. Of records with equal names
// the first is kept, as a search in table order finds it. A search in table
// order costs a pass over the table for every query; bench/search_speed
// measures the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "records/row_store.h"

namespace catalogue {

/// Open addressing with linear probing, at most a quarter full, so that a
/// name that no record has (a quarter of what clerks look up) is told
/// after a slot or two. A slot is one 32-bit word, so that the slots of a
/// full table (512 KiB) stay in a core's cache beside what the streams
/// move; the slots are the rows' lookup words, in the block of the names
/// and rows.
class NameIndex {
 public:
  /// The lookup words that the rows of that many records must hold.
  static std::size_t slots_for(std::size_t records);

  /// The index of the rows' names, in their lookup words; of equal names
  /// the first record's row. Nothing when the rows hold too few words (as
  /// where their block could not be had).
  static std::optional<NameIndex> over(RowStore& rows);

  /// The query's hash, which find takes, with what its lookup will read
  /// asked of memory: the home slot and the entry it holds, so that they
  /// can arrive while other work goes on.
  std::uint64_t prepare(std::string_view query) const;

  /// The table row of the first record whose name equals the query,
  /// without its line end; empty when there is none. The hash is what
  /// prepare gave for the query.
  std::string_view find(std::string_view query, std::uint64_t hash) const;
  std::string_view find(std::string_view query) const { return find(query, prepare(query)); }

  /// For tests: how many slots a lookup of the query looks at, what keeps
  /// the search fast, counted so that it can be held to a bound without a
  /// clock.
  std::size_t probes_for_testing(std::string_view query) const;

 private:
  NameIndex(RowStore::View rows, std::span<std::uint32_t> slots) : rows_(rows), slots_(slots) {}
  std::size_t slot_of(std::string_view name, std::uint64_t hash, std::size_t& probes) const;
  std::size_t home_of(std::uint64_t hash) const;

  RowStore::View rows_;
  std::span<std::uint32_t> slots_;
};

}  // namespace catalogue
