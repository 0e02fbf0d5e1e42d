#include "records/name_index.h"

#include <cstring>

namespace catalogue {
namespace {

constexpr std::size_t kSmallestTable = 16;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;  // 2^64 / golden ratio

// A slot's word is the entry's offset in the rows above the high byte of
// the name's hash, its tag; no entry starts at offset 0, so a zero word is
// an empty slot.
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
  return std::size_t((hash & 0xFFFFFFFFu) * slots_.size() >> 32);
}

// The slot that holds the name, or the empty slot where it would go;
// probes counts the slots looked at. Inline, so that a lookup spares the
// call and the count.
inline std::size_t NameIndex::slot_of(std::string_view name, std::uint64_t hash, std::size_t& probes) const {
  std::uint8_t tag = tag_of(hash);
  for (std::size_t at = home_of(hash);; at = at + 1 == slots_.size() ? 0 : at + 1) {
    ++probes;
    std::uint32_t word = slots_[at];
    if (word == 0) return at;
    if (std::uint8_t(word) != tag) continue;
    std::string_view stored = rows_.name_at(offset_of(word));
    if (stored.size() == name.size() && same_name(stored.data(), name.data(), name.size())) return at;
  }
}

std::size_t NameIndex::slots_for(std::size_t records) { return kSmallestTable + 4 * records; }

std::optional<NameIndex> NameIndex::over(RowStore& rows) {
  std::span<std::uint32_t> words = rows.lookup_words();
  std::size_t slot_count = slots_for(rows.size());
  if (words.size() < slot_count || rows.bytes_used() > kMostOffset) return {};
  NameIndex index(rows.view(), words.first(slot_count));
  for (RowStore::Entry entry : rows) {
    std::uint64_t hash = hash_of(entry.name);
    std::size_t probes = 0;
    std::uint32_t& word = index.slots_[index.slot_of(entry.name, hash, probes)];
    if (word == 0) word = slot_word(entry.offset, tag_of(hash));
  }
  return index;
}

std::uint64_t NameIndex::prepare(std::string_view query) const {
  std::uint64_t hash = hash_of(query);
  rows_.prefetch(offset_of(slots_[home_of(hash)]));
  return hash;
}

std::string_view NameIndex::find(std::string_view query, std::uint64_t hash) const {
  std::size_t probes = 0;
  std::uint32_t word = slots_[slot_of(query, hash, probes)];
  return word != 0 ? rows_.row_at(offset_of(word)) : std::string_view();
}

std::size_t NameIndex::probes_for_testing(std::string_view query) const {
  std::size_t probes = 0;
  slot_of(query, hash_of(query), probes);
  return probes;
}

}  // namespace catalogue
