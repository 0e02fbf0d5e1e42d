#include "catalogue/name_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "catalogue/report.h"
#include "textio/real_render.h"

namespace museums {
namespace {

constexpr std::size_t kSmallestTable = 16;
constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15u;  // 2^64 / golden ratio

// Names are at most 19 bytes: mixed eight bytes at a time.
std::uint64_t hash_of(std::string_view text) {
  std::uint64_t hash = text.size() * kMultiplier;
  for (std::size_t at = 0; at < text.size(); at += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, std::min(sizeof word, text.size() - at));
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  return hash;
}

std::uint16_t tag_of(std::uint64_t hash) { return std::uint16_t(hash >> 48); }

// Maps the low half of the hash onto the table without a division.
std::size_t home_of(const NameIndex& index, std::uint64_t hash) {
  return std::size_t((hash & 0xFFFFFFFFu) * index.slots.size() >> 32);
}

std::string_view name_at(const NameIndex& index, const NameSlot& slot) {
  return std::string_view(index.bytes).substr(slot.offset, slot.name_length);
}

// The slot that holds the name, or the empty slot where it would go.
std::size_t slot_of(const NameIndex& index, std::string_view name, std::uint64_t hash) {
  std::uint16_t tag = tag_of(hash);
  for (std::size_t at = home_of(index, hash);; at = at + 1 == index.slots.size() ? 0 : at + 1) {
    const NameSlot& slot = index.slots[at];
    if (slot.row_length == 0 || (slot.tag == tag && name_at(index, slot) == name)) return at;
  }
}

// Text fields, six bars and a price's work area: a row's length fits a
// byte, and the row fits the stream's buffer, so it is formed there and
// never flushed.
static_assert(sizeof(musei) + textio::kRealWorkArea <= UINT8_MAX);
static_assert(UINT8_MAX < textio::kOutputBlock);

std::string_view row_of(const musei& r, textio::OutputStream& scratch) {
  scratch.count = 0;
  write_row(scratch, r);
  return {reinterpret_cast<const char*>(scratch.buffer), scratch.count};
}

}  // namespace

NameIndex index_names(const musei* p, std::int16_t n) {
  std::size_t records = std::size_t(n > 0 ? n : 0);
  NameIndex index{std::vector<NameSlot>(kSmallestTable + records + records / 2, NameSlot{}), {}};
  textio::OutputStream scratch;
  for (std::int16_t i = 0; i < n; ++i) {
    std::string_view name = p[i].name;
    std::uint64_t hash = hash_of(name);
    NameSlot& slot = index.slots[slot_of(index, name, hash)];
    if (slot.row_length != 0) continue;
    std::string_view row = row_of(p[i], scratch);
    slot = {std::uint32_t(index.bytes.size()), tag_of(hash), std::uint8_t(name.size()),
            std::uint8_t(row.size())};
    index.bytes.append(name).append(row);
  }
  return index;
}

std::string_view find_row(const NameIndex& index, std::string_view query) {
  const NameSlot& slot = index.slots[slot_of(index, query, hash_of(query))];
  return std::string_view(index.bytes).substr(slot.offset + slot.name_length, slot.row_length);
}

}  // namespace museums
