#include "records/name_index.h"

#include <cstring>

#include "platform/platform.h"
#include "records/row_store.h"

namespace catalogue {
namespace {

constexpr std::size_t kSmallestTable = 16;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;  // 2^64 / golden ratio

// Text fields, six bars and a price's work area: a row's length fits a
// byte, so an entry can say it in one.
static_assert(kLongestRow <= UINT8_MAX);

// A record's entry in the bytes: the name's length and the row's, a byte
// each, then the name and its row. A slot's word is the entry's offset in
// the bytes above the high byte of the name's hash, its tag; no entry
// starts at the first byte, so a zero word is an empty slot.
constexpr std::size_t kEntryHead = 2;
constexpr std::size_t kFirstEntry = 1;
constexpr std::size_t kCacheLine = 64;                           // on every target
constexpr std::size_t kMostOffset = (std::size_t(1) << 24) - 1;  // what a slot's 24 bits hold

std::uint32_t slot_word(std::size_t offset, std::uint8_t tag) { return std::uint32_t(offset) << 8 | tag; }
std::uint32_t offset_of(std::uint32_t word) { return word >> 8; }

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

std::uint8_t tag_of(std::uint64_t hash) { return std::uint8_t(hash >> 56); }

}  // namespace

// Maps the low half of the hash onto the table without a division.
std::size_t NameIndex::home_of(std::uint64_t hash) const {
  return std::size_t((hash & 0xFFFFFFFFu) * slot_count_ >> 32);
}

// The slot that holds the name, or the empty slot where it would go;
// probes counts the slots looked at. Inline, so that a lookup spares the
// call and the count.
inline std::size_t NameIndex::slot_of(std::string_view name, std::uint64_t hash, std::size_t& probes) const {
  std::uint8_t tag = tag_of(hash);
  for (std::size_t at = home_of(hash);; at = at + 1 == slot_count_ ? 0 : at + 1) {
    ++probes;
    std::uint32_t word = slots_[at];
    if (word == 0) return at;
    if (std::uint8_t(word) != tag) continue;
    const char* entry = bytes_ + offset_of(word);
    if (std::uint8_t(entry[0]) == name.size() && same_name(entry + kEntryHead, name.data(), name.size())) {
      return at;
    }
  }
}

std::string_view NameIndex::row_at(std::uint32_t offset) const {
  const char* entry = bytes_ + offset;
  return {entry + kEntryHead + std::uint8_t(entry[0]), std::uint8_t(entry[1])};
}

std::optional<NameIndex> NameIndex::with_room_for(std::size_t records) {
  NameIndex index;
  index.slot_count_ = kSmallestTable + 4 * records;
  // Room for the longest of every entry: what is not written of it is
  // never touched, and costs no memory that the system has to give beyond
  // the rest of the last huge page used.
  std::size_t room =
      kFirstEntry + records * (kEntryHead + sizeof(Museum::name) + kLongestRow) + (kRowRoom - kLongestRow);
  if (room > kMostOffset) return {};  // more records than a catalogue's count holds
  std::size_t slots_size = index.slot_count_ * sizeof(std::uint32_t);
  std::size_t records_size = records * sizeof(std::uint32_t);
  std::size_t used = slots_size + records_size + room;
  index.block_ = allocate<unsigned char>(platform::kHugePage + used);
  if (!index.block_) return {};
  auto start = reinterpret_cast<std::uintptr_t>(index.block_.get());
  unsigned char* first =
      index.block_.get() + ((platform::kHugePage - start % platform::kHugePage) % platform::kHugePage);
  index.slots_ = reinterpret_cast<std::uint32_t*>(first);
  index.records_ = index.slots_ + index.slot_count_;
  index.bytes_ = reinterpret_cast<char*>(index.records_ + records);
  index.bytes_used_ = kFirstEntry;
  platform::advise_huge_pages(first, used);
  return index;
}

void NameIndex::add(const Museum& record) {
  std::string_view name = record.name;
  char* entry = bytes_ + bytes_used_;
  std::memcpy(entry + kEntryHead, name.data(), name.size());
  std::size_t row_length = build_row(record, entry + kEntryHead + name.size());
  entry[0] = char(name.size());
  entry[1] = char(row_length);
  records_[added_++] = std::uint32_t(bytes_used_);
  std::uint64_t hash = hash_of(name);
  std::size_t probes = 0;
  std::uint32_t& word = slots_[slot_of(name, hash, probes)];
  if (word == 0) word = slot_word(bytes_used_, tag_of(hash));
  bytes_used_ += kEntryHead + name.size() + row_length;
}

std::optional<NameIndex> NameIndex::build(std::span<const Museum> table) {
  std::optional<NameIndex> index = with_room_for(table.size());
  if (index) {
    for (const Museum& record : table) index->add(record);
  }
  return index;
}

std::string_view NameIndex::row(std::size_t record) const { return row_at(records_[record]); }

std::uint64_t NameIndex::prepare(std::string_view query) const {
  std::uint64_t hash = hash_of(query);
  const std::uint32_t* home = slots_ + home_of(hash);
  // The entry's first two cache lines, which hold most of it; an empty
  // slot's offset 0 asks for the block's first, which costs nothing.
  const char* entry = bytes_ + offset_of(*home);
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + kCacheLine);
  return hash;
}

std::string_view NameIndex::find(std::string_view query, std::uint64_t hash) const {
  std::size_t probes = 0;
  std::uint32_t word = slots_[slot_of(query, hash, probes)];
  return word != 0 ? row_at(offset_of(word)) : std::string_view();
}

std::size_t NameIndex::probes_for_testing(std::string_view query) const {
  std::size_t probes = 0;
  slot_of(query, hash_of(query), probes);
  return probes;
}

}  // namespace catalogue
