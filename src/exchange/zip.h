// A zip archive of stored (uncompressed) entries, as an Office Open XML
// package may be made: each entry's bytes as given, with its CRC-32, and
// every date the format's earliest (1980-01-01 00:00), so that the same
// entries make the same bytes on every run and platform.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace exchange {

/// The CRC-32 that zip (and gzip, PNG) use: polynomial 0xEDB88320,
/// reflected, its register started and ended inverted; given the CRC of
/// the bytes before, that of them and these together.
std::uint32_t crc32(std::string_view bytes, std::uint32_t before = 0);

/// Entries added one after another, then the central directory that lists
/// them. An entry and the archive stay below 4 GiB, as the export's do
/// (no zip64): a catalogue holds at most 32,767 records.
class StoredZip {
 public:
  /// name: a path with '/' between its parts, in ASCII; the entry's bytes
  /// are the pieces one after another, so that a large one is not copied
  /// whole to be put together first.
  void add(std::string_view name, std::initializer_list<std::string_view> pieces);
  /// The archive; nothing may be added after.
  std::string finish() &&;

 private:
  std::string archive_;
  std::string directory_;
  std::uint16_t entries_ = 0;
};

}  // namespace exchange
