// The answers of the name search: every distinct name in use with the row
// of its first record, found in constant time. Of records with equal names
// the first is kept, as a search in table order finds it. A search in table
// order costs a pass over the table for every query; bench/search_speed
// measures the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "records/row_store.h"

namespace catalogue {

namespace detail {

inline constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;  // 2^64 / golden ratio

// A slot's word is the entry's offset in the rows above the high byte of
// the name's hash, its tag; no entry starts at offset 0, so a zero word is
// an empty slot.
inline std::uint32_t offset_of(std::uint32_t word) { return word >> 8; }
inline std::uint8_t tag_of(std::uint64_t hash) { return std::uint8_t(hash >> 56); }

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

}  // namespace detail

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

  /// The query's hash, which find takes, with the home slot that its
  /// lookup reads asked of memory, so that it can arrive while other work
  /// goes on. Inline, with find: the search makes both for every query,
  /// and the calls cost a fifth of the lookup.
  std::uint64_t prepare(std::string_view query) const {
    std::uint64_t hash = detail::hash_of(query);
    __builtin_prefetch(&slots_[home_of(hash)]);
    return hash;
  }

  /// The entry that the home slot of the prepared hash holds asked of
  /// memory, once the slot has had time to arrive: the second step of the
  /// lookup, whose load waits on the first.
  void prefetch_entry(std::uint64_t hash) const { rows_.prefetch(detail::offset_of(slots_[home_of(hash)])); }

  /// The table row of the first record whose name equals the query,
  /// without its line end; empty when there is none. The hash is what
  /// prepare gave for the query.
  std::string_view find(std::string_view query, std::uint64_t hash) const {
    std::size_t probes = 0;
    std::uint32_t word = slots_[slot_of(query, hash, probes)];
    return word != 0 ? rows_.row_at(detail::offset_of(word)) : std::string_view();
  }
  std::string_view find(std::string_view query) const { return find(query, prepare(query)); }

  /// For tests: how many slots a lookup of the query looks at, what keeps
  /// the search fast, counted so that it can be held to a bound without a
  /// clock.
  std::size_t probes_for_testing(std::string_view query) const;

 private:
  NameIndex(RowStore::View rows, std::span<std::uint32_t> slots) : rows_(rows), slots_(slots) {}
  // The slot that holds the name, or the empty slot where it would go;
  // probes counts the slots looked at. Inline, so that a lookup spares the
  // call and the count.
  std::size_t slot_of(std::string_view name, std::uint64_t hash, std::size_t& probes) const {
    std::uint8_t tag = detail::tag_of(hash);
    for (std::size_t at = home_of(hash);; at = at + 1 == slots_.size() ? 0 : at + 1) {
      ++probes;
      std::uint32_t word = slots_[at];
      if (word == 0) return at;
      if (std::uint8_t(word) != tag) continue;
      std::string_view stored = rows_.name_at(detail::offset_of(word));
      if (stored.size() == name.size() && detail::same_name(stored.data(), name.data(), name.size()))
        return at;
    }
  }
  // Maps the low half of the hash onto the table without a division.
  std::size_t home_of(std::uint64_t hash) const {
    return std::size_t((hash & 0xFFFFFFFFu) * slots_.size() >> 32);
  }

  RowStore::View rows_;
  std::span<std::uint32_t> slots_;
};

}  // namespace catalogue
