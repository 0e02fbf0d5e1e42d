// A compiled message catalogue, in the GNU .mo form that msgfmt writes:
// the English texts sorted, each with its translation. Read in place from
// bytes built into the program, where the system has no gettext of its own
// to read the installed file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

class MoCatalogue {
 public:
  /// A catalogue over the bytes, which must outlive it; one that holds
  /// nothing when they are no catalogue or are cut short.
  explicit MoCatalogue(std::span<const unsigned char> bytes);

  /// The translation of the English text; null when there is none. The
  /// empty text, the catalogue's header, has none.
  const char* find(std::string_view english) const;

  /// How many texts it translates, the header included.
  std::uint32_t size() const { return count_; }

 private:
  std::uint32_t word(std::size_t at) const;
  // The string of the table at table_offset, entry i: null when it lies
  // outside the bytes or has no terminating NUL.
  const char* string_at(std::uint32_t table_offset, std::uint32_t i, std::size_t& length) const;

  std::span<const unsigned char> bytes_;
  bool big_endian_ = false;  // as its writer's machine was
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

}  // namespace platform
