#include "platform/mo_catalogue.h"

namespace platform {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kBigEndianMagic = 0xde120495;  // the magic read in the other order
constexpr std::size_t kHeaderBytes = 20;               // magic, revision, count and the two tables' offsets
constexpr std::size_t kEntryBytes = 8;                 // length, offset

}  // namespace

MoCatalogue::MoCatalogue(std::span<const unsigned char> bytes) : bytes_(bytes) {
  if (bytes_.size() < kHeaderBytes) return;
  std::uint32_t magic = word(0);
  if (magic != kMagic && magic != kBigEndianMagic) return;
  big_endian_ = magic == kBigEndianMagic;
  std::uint32_t count = word(8);
  std::uint32_t originals = word(12);
  std::uint32_t translations = word(16);
  // Revisions 0 and 1 share the tables read here; both must fit whole.
  if (word(4) >> 16 > 1) return;
  for (std::uint32_t table : {originals, translations}) {
    if (table > bytes_.size() || (bytes_.size() - table) / kEntryBytes < count) return;
  }
  count_ = count;
  originals_ = originals;
  translations_ = translations;
}

std::uint32_t MoCatalogue::word(std::size_t at) const {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // Little-endian, as the magic is first read, until it says otherwise.
    std::size_t byte = big_endian_ ? at + std::size_t(i) : at + 3 - std::size_t(i);
    value = value << 8 | bytes_[byte];
  }
  return value;
}

const char* MoCatalogue::string_at(std::uint32_t table_offset, std::uint32_t i, std::size_t& length) const {
  std::size_t entry = table_offset + std::size_t(i) * kEntryBytes;
  length = word(entry);
  std::size_t offset = word(entry + 4);
  if (offset > bytes_.size() || bytes_.size() - offset <= length || bytes_[offset + length] != 0)
    return nullptr;
  return reinterpret_cast<const char*>(bytes_.data() + offset);
}

// The English texts are in byte order, as msgfmt sorts them.
const char* MoCatalogue::find(std::string_view english) const {
  if (english.empty()) return nullptr;
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    std::uint32_t middle = low + (high - low) / 2;
    std::size_t length = 0;
    const char* original = string_at(originals_, middle, length);
    if (original == nullptr) return nullptr;
    int order = std::string_view(original, length).compare(english);
    if (order == 0) return string_at(translations_, middle, length);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

}  // namespace platform
