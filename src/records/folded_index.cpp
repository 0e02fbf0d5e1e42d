#include "records/folded_index.h"

#include <algorithm>
#include <functional>

#include "charsets/case_fold.h"

namespace catalogue {
namespace {

// More than a name or a query holds; a longer text hashes on its first
// bytes, and is told apart by its length.
constexpr std::size_t kHashedBytes = 32;

std::size_t hash_of_folded(std::string_view text) {
  char room[kHashedBytes];
  std::size_t length = std::min(text.size(), kHashedBytes);
  for (std::size_t i = 0; i < length; ++i) room[i] = charsets::folded(text[i]);
  return std::hash<std::string_view>{}(std::string_view(room, length));
}

}  // namespace

FoldedIndex::FoldedIndex(RowStore::View rows, std::size_t records)
    : rows_(rows), slot_count_(2 * records + 1), words_(allocate<std::uint32_t>(slot_count_ + 3 * records)) {
  slots_ = words_.get();
  offsets_ = slots_ + slot_count_;
  next_ = offsets_ + records;
  last_ = next_ + records;
}

// The slot that holds the name's first record, or the empty slot where it
// would go.
std::size_t FoldedIndex::slot_of(std::string_view name) const {
  for (std::size_t at = hash_of_folded(name) % slot_count_;; at = at + 1 == slot_count_ ? 0 : at + 1) {
    std::uint32_t first = slots_[at];
    if (first == 0 || charsets::equal_folded(rows_.name_at(offsets_[first - 1]), name)) return at;
  }
}

std::optional<FoldedIndex> FoldedIndex::over(const RowStore& rows) {
  FoldedIndex index(rows.view(), rows.size());
  if (!index.words_) return {};
  std::uint32_t record = 0;
  for (RowStore::Entry entry : rows) {
    index.offsets_[record++] = entry.offset;
    std::uint32_t& first = index.slots_[index.slot_of(entry.name)];
    if (first == 0) first = record;
    std::uint32_t& last = index.last_[first - 1];
    if (last != 0) index.next_[last - 1] = record;
    last = record;
  }
  return index;
}

std::uint32_t FoldedIndex::first_of(std::string_view query) const { return slots_[slot_of(query)]; }

}  // namespace catalogue
