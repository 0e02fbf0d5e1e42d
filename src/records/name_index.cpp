#include "records/name_index.h"

#include <cstring>

#include "platform/platform.h"
#include "records/report.h"

namespace catalogue {
namespace {

constexpr std::size_t kSmallestTable = 16;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;  // 2^64 / golden ratio

// Text fields, six bars and a price's work area: a row's length fits a
// byte, so a slot can hold it.
static_assert(kLongestRow <= UINT8_MAX);

// One slot word: the offset of the name in the bytes (its row follows it),
// the high bits of the name's hash, the name's length and the row's. A row
// is never empty, so a zero word is an empty slot.
struct Slot {
  std::uint32_t offset;
  std::uint16_t tag;
  std::uint8_t name_length;
  std::uint8_t row_length;
};

std::uint64_t packed(Slot s) {
  return std::uint64_t(s.offset) << 32 | std::uint64_t(s.tag) << 16 | std::uint64_t(s.name_length) << 8 |
         s.row_length;
}

Slot unpacked(std::uint64_t word) {
  return {std::uint32_t(word >> 32), std::uint16_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word)};
}

template <class Word>
std::uint64_t load(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Names are at most 19 bytes: two or three loads, overlapping where the
// length is no multiple of theirs, take in every byte, and a product for
// each carries its bits up into the high half. The high half, folded into
// the low one, spreads every byte over both the home slot, taken from the
// low half, and the tag, from the top. Inline, as every query is hashed
// once and the call would cost a fifth of the hash.
inline std::uint64_t hash_of(std::string_view text) {
  const char* at = text.data();
  std::size_t n = text.size();
  std::uint64_t first = 0;
  std::uint64_t last = 0;
  if (n >= 8) {
    first = load<std::uint64_t>(at);
    last = load<std::uint64_t>(at + n - 8);
  } else if (n >= 4) {
    first = load<std::uint32_t>(at);
    last = load<std::uint32_t>(at + n - 4);
  } else if (n > 0) {
    first = std::uint64_t(std::uint8_t(at[0])) | std::uint64_t(std::uint8_t(at[n / 2])) << 8 |
            std::uint64_t(std::uint8_t(at[n - 1])) << 16;
  }
  std::uint64_t hash = (first + n) * kMultiplier;
  if (n > 16) hash = (hash ^ load<std::uint64_t>(at + 8)) * kMultiplier;
  hash = (hash ^ last) * kMultiplier;
  return hash ^ hash >> 32;
}

static_assert(sizeof(Museum::name) - 1 <= 24, "three 8-byte loads take in any name");

// Equal names of length n, by the loads that the hash takes, inline: most
// lookups compare once, and the library's call costs more than the compare.
inline bool same_name(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    std::uint64_t differ = load<std::uint64_t>(a) ^ load<std::uint64_t>(b);
    differ |= load<std::uint64_t>(a + n - 8) ^ load<std::uint64_t>(b + n - 8);
    if (n > 16) differ |= load<std::uint64_t>(a + 8) ^ load<std::uint64_t>(b + 8);
    return differ == 0;
  }
  if (n >= 4) {
    return ((load<std::uint32_t>(a) ^ load<std::uint32_t>(b)) |
            (load<std::uint32_t>(a + n - 4) ^ load<std::uint32_t>(b + n - 4))) == 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

std::uint16_t tag_of(std::uint64_t hash) { return std::uint16_t(hash >> 48); }

}  // namespace

// Maps the low half of the hash onto the table without a division.
std::size_t NameIndex::home_of(std::uint64_t hash) const {
  return std::size_t((hash & 0xFFFFFFFFu) * slot_count_ >> 32);
}

// The slot that holds the name, or the empty slot where it would go;
// probes counts the slots looked at. Inline, so that a lookup spares the
// call and the count.
inline std::size_t NameIndex::slot_of(std::string_view name, std::uint64_t hash, std::size_t& probes) const {
  std::uint16_t tag = tag_of(hash);
  for (std::size_t at = home_of(hash);; at = at + 1 == slot_count_ ? 0 : at + 1) {
    ++probes;
    std::uint64_t word = slots_[at];
    if (word == 0) return at;
    Slot slot = unpacked(word);
    if (slot.tag == tag && slot.name_length == name.size() &&
        same_name(bytes_ + slot.offset, name.data(), name.size())) {
      return at;
    }
  }
}

std::string_view NameIndex::row_at(std::uint64_t word) const {
  Slot slot = unpacked(word);
  return {bytes_ + slot.offset + slot.name_length, slot.row_length};
}

std::optional<NameIndex> NameIndex::with_room_for(std::size_t records) {
  NameIndex index;
  index.slot_count_ = kSmallestTable + 4 * records;
  // Room for the longest of every row: what is not written of it is never
  // touched, and costs no memory that the system has to give beyond the
  // rest of the last huge page used.
  std::size_t room = records * (sizeof(Museum::name) + kLongestRow) + (kRowRoom - kLongestRow);
  std::size_t slots_size = index.slot_count_ * sizeof(std::uint64_t);
  std::size_t records_size = records * sizeof(std::uint64_t);
  std::size_t used = slots_size + records_size + room;
  index.block_ = allocate<unsigned char>(platform::kHugePage + used);
  if (!index.block_) return {};
  auto start = reinterpret_cast<std::uintptr_t>(index.block_.get());
  unsigned char* first =
      index.block_.get() + ((platform::kHugePage - start % platform::kHugePage) % platform::kHugePage);
  index.slots_ = reinterpret_cast<std::uint64_t*>(first);
  index.records_ = index.slots_ + index.slot_count_;
  index.bytes_ = reinterpret_cast<char*>(index.records_ + records);
  platform::advise_huge_pages(first, used);
  return index;
}

void NameIndex::add(const Museum& record) {
  std::string_view name = record.name;
  char* at = bytes_ + bytes_used_;
  std::memcpy(at, name.data(), name.size());
  std::size_t row_length = build_row(record, at + name.size());
  Slot slot{std::uint32_t(bytes_used_), 0, std::uint8_t(name.size()), std::uint8_t(row_length)};
  records_[added_++] = packed(slot);
  bytes_used_ += name.size() + row_length;
  std::uint64_t hash = hash_of(name);
  std::size_t probes = 0;
  std::uint64_t& word = slots_[slot_of(name, hash, probes)];
  slot.tag = tag_of(hash);
  if (word == 0) word = packed(slot);
}

std::optional<NameIndex> NameIndex::build(std::span<const Museum> table) {
  std::optional<NameIndex> index = with_room_for(table.size());
  if (index) {
    for (const Museum& record : table) index->add(record);
  }
  return index;
}

std::string_view NameIndex::row(std::size_t record) const { return row_at(records_[record]); }

std::string_view NameIndex::find(std::string_view query) const {
  std::size_t probes = 0;
  return row_at(slots_[slot_of(query, hash_of(query), probes)]);
}

std::size_t NameIndex::probes_for_testing(std::string_view query) const {
  std::size_t probes = 0;
  slot_of(query, hash_of(query), probes);
  return probes;
}

}  // namespace catalogue
