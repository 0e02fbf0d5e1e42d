// A zip archive read from memory, as an Office Open XML package is: its
// central directory found from its end and held to the archive's bounds,
// then an entry by name, stored or deflated (through zlib), its CRC-32
// checked. Whatever the archive says of itself is checked before it is
// believed, so that a damaged or hostile one is refused with a message in
// memory and time bounded by the limits below, never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace exchange {

/// Why an archive or an entry was refused: English, marked N_, translated
/// where it is shown.
struct ZipFailure {
  const char* message;
};

/// An entry as the central directory gives it.
struct ZipEntry {
  std::string_view name;
  std::uint16_t flags;
  std::uint16_t method;
  std::uint32_t crc;
  std::uint32_t compressed_size;
  std::uint32_t size;
  std::uint32_t local_header;  // its offset
};

class ZipArchive {
 public:
  /// More entries than this are refused: a workbook has a dozen or two
  /// parts, and each entry is a name to compare on every look-up.
  static constexpr std::size_t kMostEntries = 1000;

  /// The archive's directory; the bytes stay the caller's and must outlive
  /// the archive. Refused: no end record, a directory outside the bytes or
  /// not of the entries it says, zip64, an archive in parts, too many
  /// entries, two entries of one name.
  static std::variant<ZipArchive, ZipFailure> open(std::span<const unsigned char> bytes);

  /// Whether an entry has that name (exactly, as the package names it).
  bool has(std::string_view name) const;

  /// The entry's bytes, inflated and checked. Refused: no such entry, one
  /// encrypted or compressed otherwise than by deflate, one that says it
  /// is larger than most bytes (a zip bomb among others), one whose data
  /// are damaged, inflate to other than its size or fail the CRC-32.
  std::variant<std::string, ZipFailure> read(std::string_view name, std::size_t most) const;

 private:
  ZipArchive(std::span<const unsigned char> bytes, std::vector<ZipEntry> entries)
      : bytes_(bytes), entries_(std::move(entries)) {}
  const ZipEntry* find(std::string_view name) const;

  std::span<const unsigned char> bytes_;
  std::vector<ZipEntry> entries_;  // sorted by name
};

}  // namespace exchange
