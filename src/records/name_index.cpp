/*
 * Fills the rows' own lookup words in one pass, placing names with the same slot_of that lookups
 * probe with.
 */
#include "records/name_index.h"

namespace catalogue {
namespace {

using detail::hash_of;
using detail::tag_of;

constexpr std::size_t kSmallestTable = 16;
// What a slot's 24 bits of offset hold.
constexpr std::size_t kMostOffset = (std::size_t(1) << 24) - 1;

std::uint32_t slot_word(std::size_t offset, std::uint8_t tag) { return std::uint32_t(offset) << 8 | tag; }

}  // namespace

// Slots outnumber the records, so slot_of's loop always meets an empty one; 100 records take 416.
std::size_t NameIndex::slots_for(std::size_t records) { return kSmallestTable + 4 * records; }

std::optional<NameIndex> NameIndex::over(RowStore& rows) {
  // Nothing here clears these words: slot_of needs them zero at the start.
  std::span<std::uint32_t> words = rows.lookup_words();
  std::size_t slot_count = slots_for(rows.size());
  // A larger offset would lose its high bits in slot_word's shift.
  if (words.size() < slot_count || rows.bytes_used() > kMostOffset) return {};
  NameIndex index(rows.view(), words.first(slot_count));
  for (RowStore::Entry entry : rows) {
    std::uint64_t hash = hash_of(entry.name);
    std::size_t probes = 0;
    std::uint32_t& word = index.slots_[index.slot_of(entry.name, hash, probes)];
    // A word already set belongs to an equal name from an earlier row.
    if (word == 0) word = slot_word(entry.offset, tag_of(hash));
  }
  return index;
}

std::size_t NameIndex::probes_for_testing(std::string_view query) const {
  std::size_t probes = 0;
  slot_of(query, hash_of(query), probes);
  return probes;
}

}  // namespace catalogue
