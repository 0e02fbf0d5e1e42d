#include "exchange/zip_read.h"

#include <zlib.h>

#include <algorithm>

#include "exchange/zip.h"
#include "platform/i18n.h"

namespace exchange {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kDirectorySignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndSize = 22;          // the end record without its comment
constexpr std::size_t kMostComment = 0xFFFF;  // its comment's length is 16 bits
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncrypted = 0x0001 | 0x0040;  // traditional or strong
// The most that deflate makes of a byte: a match of 258 bytes in no less
// than two bits. An entry that says it inflates to more than this of its
// compressed bytes (and the end of its stream) is lying, and is refused
// before its room is allocated, so that a small archive allocates little.
constexpr std::size_t kDeflateMostRatio = 1032;
constexpr std::size_t kDeflateSmallest = 2;  // an empty stream

// Zip's numbers are little-endian; the caller has checked that they are
// inside the bytes.
std::uint32_t get16(std::span<const unsigned char> bytes, std::size_t at) {
  return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8;
}

std::uint32_t get32(std::span<const unsigned char> bytes, std::size_t at) {
  return get16(bytes, at) | get16(bytes, at + 2) << 16;
}

// The end record: the last of its signature within the reach of a comment
// from the end.
std::size_t find_end(std::span<const unsigned char> bytes) {
  if (bytes.size() < kEndSize) return bytes.size();
  const std::size_t lowest = bytes.size() - kEndSize - std::min(bytes.size() - kEndSize, kMostComment);
  for (std::size_t at = bytes.size() - kEndSize + 1; at-- > lowest;)
    if (get32(bytes, at) == kEndSignature && at + kEndSize + get16(bytes, at + 20) <= bytes.size()) return at;
  return bytes.size();
}

struct Directory {
  std::size_t offset;
  std::size_t size;
  std::size_t entries;
};

std::variant<Directory, ZipFailure> directory_of(std::span<const unsigned char> bytes) {
  const std::size_t end = find_end(bytes);
  if (end == bytes.size()) return ZipFailure{N_("not a zip archive: it has no end of a central directory")};
  const std::uint32_t entries = get16(bytes, end + 10);
  const std::uint32_t size = get32(bytes, end + 12);
  const std::uint32_t offset = get32(bytes, end + 16);
  if (entries == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF)
    return ZipFailure{N_("the zip archive is in the zip64 format, which is not read")};
  if (get16(bytes, end + 4) != 0 || get16(bytes, end + 6) != 0 || get16(bytes, end + 8) != entries)
    return ZipFailure{N_("the zip archive is in parts, which are not read")};
  if (std::size_t(offset) + size > end)
    return ZipFailure{N_("the zip archive is damaged: its directory lies outside it")};
  if (entries > ZipArchive::kMostEntries)
    return ZipFailure{N_("the zip archive has more entries than a workbook has")};
  return Directory{offset, size, entries};
}

std::variant<ZipEntry, ZipFailure> entry_at(std::span<const unsigned char> bytes, std::size_t& at,
                                            std::size_t directory_end) {
  const ZipFailure damaged{
      N_("the zip archive is damaged: its directory does not hold the entries it counts")};
  if (directory_end - at < kDirectoryEntrySize || get32(bytes, at) != kDirectorySignature) return damaged;
  const std::size_t name_length = get16(bytes, at + 28);
  const std::size_t rest = name_length + get16(bytes, at + 30) + get16(bytes, at + 32);
  if (directory_end - at - kDirectoryEntrySize < rest) return damaged;
  ZipEntry entry{
      std::string_view(reinterpret_cast<const char*>(bytes.data()) + at + kDirectoryEntrySize, name_length),
      std::uint16_t(get16(bytes, at + 8)),
      std::uint16_t(get16(bytes, at + 10)),
      get32(bytes, at + 16),
      get32(bytes, at + 20),
      get32(bytes, at + 24),
      get32(bytes, at + 42)};
  if (entry.compressed_size == 0xFFFFFFFF || entry.size == 0xFFFFFFFF || entry.local_header == 0xFFFFFFFF)
    return ZipFailure{N_("the zip archive is in the zip64 format, which is not read")};
  at += kDirectoryEntrySize + rest;
  return entry;
}

// Raw deflate (no zlib or gzip header), into one byte more than the entry
// says it holds: a stream that would fill that byte holds more than it
// says, and inflating stops there, however much more it would make.
bool inflated(std::span<const unsigned char> data, std::string& out, std::size_t size) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  out.resize(size + 1);
  stream.next_in = const_cast<Bytef*>(data.data());  // zlib's input is const in all but its type
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int status = inflate(&stream, Z_FINISH);
  const std::size_t made = out.size() - stream.avail_out;
  inflateEnd(&stream);
  out.resize(std::min(made, size));
  return status == Z_STREAM_END && made == size;
}

}  // namespace

std::variant<ZipArchive, ZipFailure> ZipArchive::open(std::span<const unsigned char> bytes) {
  auto directory = directory_of(bytes);
  if (auto* failure = std::get_if<ZipFailure>(&directory)) return *failure;
  const auto [offset, size, count] = std::get<Directory>(directory);
  std::vector<ZipEntry> entries;
  entries.reserve(count);
  for (std::size_t at = offset; entries.size() < count;) {
    auto entry = entry_at(bytes, at, offset + size);
    if (auto* failure = std::get_if<ZipFailure>(&entry)) return *failure;
    entries.push_back(std::get<ZipEntry>(entry));
  }
  auto by_name = [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; };
  std::sort(entries.begin(), entries.end(), by_name);
  if (std::adjacent_find(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) {
        return a.name == b.name;
      }) != entries.end())
    return ZipFailure{N_("the zip archive has two entries of one name")};
  return ZipArchive(bytes, std::move(entries));
}

const ZipEntry* ZipArchive::find(std::string_view name) const {
  auto found = std::lower_bound(entries_.begin(), entries_.end(), name,
                                [](const ZipEntry& entry, std::string_view key) { return entry.name < key; });
  return found != entries_.end() && found->name == name ? &*found : nullptr;
}

bool ZipArchive::has(std::string_view name) const { return find(name) != nullptr; }

std::variant<std::string, ZipFailure> ZipArchive::read(std::string_view name, std::size_t most) const {
  const ZipEntry* entry = find(name);
  if (entry == nullptr)
    return ZipFailure{N_("the workbook lacks a part that it names or that every workbook has")};
  if ((entry->flags & kEncrypted) != 0) return ZipFailure{N_("the workbook is encrypted")};
  if (entry->method != kStored && entry->method != kDeflated)
    return ZipFailure{N_("a part of the zip archive is compressed by another method than deflate")};
  if (entry->size > most)
    return ZipFailure{N_("a part of the workbook is larger than a catalogue's could be")};
  const ZipFailure damaged{N_("the zip archive is damaged: a part's data are not as its directory says")};
  const std::size_t at = entry->local_header;
  if (bytes_.size() < kLocalHeaderSize || at > bytes_.size() - kLocalHeaderSize ||
      get32(bytes_, at) != kLocalSignature)
    return damaged;
  const std::size_t data = at + kLocalHeaderSize + get16(bytes_, at + 26) + get16(bytes_, at + 28);
  if (data > bytes_.size() || bytes_.size() - data < entry->compressed_size) return damaged;
  const auto compressed = bytes_.subspan(data, entry->compressed_size);
  if (entry->method == kDeflated && entry->size > (compressed.size() + kDeflateSmallest) * kDeflateMostRatio)
    return ZipFailure{
        N_("the zip archive is damaged: a part says it is larger than its compressed data can make")};
  std::string out;
  if (entry->method == kStored) {
    if (entry->compressed_size != entry->size) return damaged;
    out.assign(reinterpret_cast<const char*>(compressed.data()), compressed.size());
  } else if (!inflated(compressed, out, entry->size)) {
    return damaged;
  }
  if (crc32(out) != entry->crc)
    return ZipFailure{N_("the zip archive is damaged: a part fails its CRC-32 check")};
  return out;
}

}  // namespace exchange
