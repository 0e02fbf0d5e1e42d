// The table's rows, rendered once for the table and the search, and the
// answers of the name search: every distinct name in use with the row of
// its first record, found in constant time. Of records with equal names the
// first is kept, as a search in table order finds it. A search in table
// order costs a pass over the table for every query; bench/search_speed
// measures the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "records/allocation.h"
#include "records/museum.h"

namespace catalogue {

/// Open addressing with linear probing, at most a quarter full, so that a
/// name that no record has (a quarter of what clerks look up) is told
/// after a slot or two. A slot is one 32-bit word, so that the slots of a
/// full table (512 KiB) stay in a core's cache beside what the streams
/// move; the names and rows are in one block of bytes.
class NameIndex {
 public:
  /// Every record's row and the index of the table's names; of equal names
  /// the first record's row. Nothing when the memory for it cannot be had.
  static std::optional<NameIndex> build(std::span<const Museum> table);

  /// Room for the rows and names of that many records, given in table
  /// order by add, so that a reader can hand each over as it reads it.
  /// Nothing when the memory for it cannot be had.
  static std::optional<NameIndex> with_room_for(std::size_t records);

  /// The next record's row and name; at most as many as there is room for.
  void add(const Museum& record);

  /// The table row of a record, as build_row builds it.
  std::string_view row(std::size_t record) const;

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
  NameIndex() = default;
  std::size_t slot_of(std::string_view name, std::uint64_t hash, std::size_t& probes) const;
  std::size_t home_of(std::uint64_t hash) const;
  std::string_view row_at(std::uint32_t offset) const;

  // The slots, the records' offsets and the bytes, in one block from its
  // first huge page boundary on, so that what is read at random lies in
  // whole huge pages.
  Allocated<unsigned char> block_;
  std::uint32_t* slots_ = nullptr;
  std::size_t slot_count_ = 0;
  std::uint32_t* records_ = nullptr;  // the offset of every record's entry, in table order
  char* bytes_ = nullptr;
  std::size_t added_ = 0;
  std::size_t bytes_used_ = 0;
};

}  // namespace catalogue
