// The copy of the short runs that the streams move: a field or a row into
// the output block, a line of the input block into the reader's buffer.
// They are a few dozen bytes, and the library's call costs more than its
// copy there; this one copies up to 64 bytes, most rows, with a pair of
// loads that cover the run from both ends, inline, and leaves longer runs
// to the library. Every load comes before its stores, so that the source
// and the destination may overlap, as memmove's may. Where a caller's
// small array is one end and the compiler cannot see that the run is
// shorter, GCC may warn that the wider paths overrun it: bound the length
// there, as the real write does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace textio {

namespace detail {

// Length bytes from `from` to `to`, for Size <= length <= 2 * Size: the
// first and the last Size bytes, loaded both before either is stored.
template <std::size_t Size>
inline void copy_two_ends(unsigned char* to, const unsigned char* from, std::size_t length) {
  if constexpr (Size > 16) {
    // In halves: the compiler keeps a 16-byte array in a register, but
    // stores a 32-byte one on the stack as well.
    constexpr std::size_t kHalf = Size / 2;
    unsigned char head[2][kHalf];
    unsigned char tail[2][kHalf];
    std::memcpy(head[0], from, kHalf);
    std::memcpy(head[1], from + kHalf, kHalf);
    std::memcpy(tail[0], from + length - Size, kHalf);
    std::memcpy(tail[1], from + length - kHalf, kHalf);
    std::memcpy(to, head[0], kHalf);
    std::memcpy(to + kHalf, head[1], kHalf);
    std::memcpy(to + length - Size, tail[0], kHalf);
    std::memcpy(to + length - kHalf, tail[1], kHalf);
  } else {
    unsigned char head[Size];
    unsigned char tail[Size];
    std::memcpy(head, from, Size);
    std::memcpy(tail, from + length - Size, Size);
    std::memcpy(to, head, Size);
    std::memcpy(to + length - Size, tail, Size);
  }
}

}  // namespace detail

/// Moves length bytes from `from` to `to`, as memmove does.
inline void copy_short(void* to, const void* from, std::size_t length) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  if (length > 32) {
    if (length > 64) {
      std::memmove(out, in, length);
    } else {
      detail::copy_two_ends<32>(out, in, length);
    }
  } else if (length >= 16) {
    detail::copy_two_ends<16>(out, in, length);
  } else if (length >= 8) {
    detail::copy_two_ends<8>(out, in, length);
  } else if (length >= 4) {
    detail::copy_two_ends<4>(out, in, length);
  } else if (length > 0) {
    unsigned char first = in[0];
    unsigned char middle = in[length / 2];
    unsigned char last = in[length - 1];
    out[0] = first;
    out[length / 2] = middle;
    out[length - 1] = last;
  }
}

}  // namespace textio
