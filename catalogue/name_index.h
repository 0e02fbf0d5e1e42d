// The answers of the name search, built once: every distinct name in use
// with the table row of its first record, found in constant time. Of
// records with equal names the first is kept, as a search in table order
// finds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/state.h"

namespace museums {

// Eight bytes, so that the slots of a full table stay in a core's cache.
struct NameSlot {
  std::uint32_t offset;  // of the name in the bytes; its row follows it
  std::uint16_t tag;     // high bits of the name's hash
  std::uint8_t name_length;
  std::uint8_t row_length;  // 0 marks an empty slot: a row is never empty
};

// Open addressing with linear probing, at most two thirds full.
struct NameIndex {
  std::vector<NameSlot> slots;
  std::string bytes;
};

NameIndex index_names(const musei* p, std::int16_t n);

// The table row of the first record whose name equals the query, without
// its line end; empty when there is none.
std::string_view find_row(const NameIndex& index, std::string_view query);

}  // namespace museums
