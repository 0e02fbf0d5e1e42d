#include "exchange/zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace exchange {
namespace {

// Zip's numbers are little-endian, whatever the machine's order.
void put16(std::string& out, std::uint32_t value) {
  out += char(value & 0xFF);
  out += char(value >> 8 & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

constexpr std::uint32_t kVersion = 20;  // 2.0, the first to read stored entries in folders
constexpr std::uint32_t kStored = 0;
constexpr std::uint32_t kDosTime = 0;                           // 00:00:00
constexpr std::uint32_t kDosDate = (0U << 9) | (1U << 5) | 1U;  // 1980-01-01: years count from 1980

constexpr std::size_t kLocalHeader = 30;  // the bytes before the name

// What the local header and the directory's entry both give, from the
// version needed to the lengths of the name and the extra field.
void put_common(std::string& out, std::string_view name, std::uint32_t crc, std::uint32_t size) {
  put16(out, kVersion);
  put16(out, 0);  // flags: no data descriptor, no encryption, an ASCII name
  put16(out, kStored);
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, crc);
  put32(out, size);  // compressed, and
  put32(out, size);  // uncompressed: the same, stored
  put16(out, std::uint32_t(name.size()));
  put16(out, 0);  // no extra field
}

}  // namespace

// zlib's, which takes several bytes a step: a workbook's sheet is
// megabytes. Its length is an unsigned int, so a longer text goes in parts.
std::uint32_t crc32(std::string_view bytes, std::uint32_t before) {
  constexpr std::size_t kMostAtOnce = std::size_t(1) << 30;
  uLong crc = before;
  while (!bytes.empty()) {
    std::size_t part = std::min(bytes.size(), kMostAtOnce);
    crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(part));
    bytes.remove_prefix(part);
  }
  return std::uint32_t(crc);
}

void StoredZip::add(std::string_view name, std::initializer_list<std::string_view> pieces) {
  std::uint32_t crc = 0;
  std::size_t size = 0;
  for (std::string_view piece : pieces) {
    crc = crc32(piece, crc);
    size += piece.size();
  }
  const auto offset = std::uint32_t(archive_.size());
  archive_.reserve(archive_.size() + kLocalHeader + name.size() + size);
  put32(archive_, 0x04034B50);  // a local file header
  put_common(archive_, name, crc, std::uint32_t(size));
  archive_.append(name);
  for (std::string_view piece : pieces) archive_.append(piece);

  put32(directory_, 0x02014B50);  // its entry in the central directory
  put16(directory_, kVersion);    // made by: MS-DOS's attributes, which say nothing
  put_common(directory_, name, crc, std::uint32_t(size));
  put16(directory_, 0);  // no comment
  put16(directory_, 0);  // on the first disk
  put16(directory_, 0);  // internal attributes: binary
  put32(directory_, 0);  // external attributes: none
  put32(directory_, offset);
  directory_.append(name);
  ++entries_;
}

std::string StoredZip::finish() && {
  const auto directory_offset = std::uint32_t(archive_.size());
  archive_.append(directory_);
  put32(archive_, 0x06054B50);  // the end of the central directory
  put16(archive_, 0);           // this disk
  put16(archive_, 0);           // the directory's disk
  put16(archive_, entries_);    // entries on this disk
  put16(archive_, entries_);    // entries in all
  put32(archive_, std::uint32_t(directory_.size()));
  put32(archive_, directory_offset);
  put16(archive_, 0);  // no comment
  return std::move(archive_);
}

}  // namespace exchange
