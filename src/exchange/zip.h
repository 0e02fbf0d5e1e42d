// A zip archive of stored (uncompressed) entries, as an Office Open XML
// package may be made: each entry's bytes as given, with its CRC-32, and
// every date the format's earliest (1980-01-01 00:00), so that the same
// entries make the same bytes on every run and platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace exchange {

/// The CRC-32 that zip (and gzip, PNG) use: polynomial 0xEDB88320,
/// reflected, its register started and ended inverted.
std::uint32_t crc32(std::string_view bytes);

/// Entries added one after another, then the central directory that lists
/// them. An entry and the archive stay below 4 GiB, as the export's do
/// (no zip64): a catalogue holds at most 32,767 records.
class StoredZip {
 public:
  /// name: a path with '/' between its parts, in ASCII.
  void add(std::string_view name, std::string_view bytes);
  /// The archive; nothing may be added after.
  std::string finish() &&;

 private:
  std::string archive_;
  std::string directory_;
  std::uint16_t entries_ = 0;
};

}  // namespace exchange
