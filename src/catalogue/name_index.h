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

#include "catalogue/allocation.h"
#include "catalogue/museum.h"

namespace catalogue {

/// Open addressing with linear probing, at most two thirds full. A slot is
/// one 64-bit word, laid out by name_index.cpp, so that the slots of a full
/// table stay in a core's cache; the names and rows are in bytes.
struct NameIndex {
  Allocated<std::uint64_t> slots;
  std::size_t slot_count = 0;
  Allocated<std::uint64_t> records;  // a slot's word for every record, in table order
  Allocated<char> bytes;
  std::size_t bytes_used = 0;
};

/// Every record's row and the index of the table's names; of equal names
/// the first record's row. Nothing when the memory for it cannot be had.
std::optional<NameIndex> index_names(std::span<const Museum> table);

/// The table row of a record, as write_row writes it.
std::string_view row_of(const NameIndex& index, std::size_t record);

/// The table row of the first record whose name equals the query, without
/// its line end; empty when there is none.
std::string_view find_row(const NameIndex& index, std::string_view query);

/// How many slots a lookup of the query looks at: what keeps the search
/// fast, counted so that a test can hold it to a bound without a clock.
std::size_t probes_for(const NameIndex& index, std::string_view query);

}  // namespace catalogue
