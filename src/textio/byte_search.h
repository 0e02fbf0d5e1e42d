// The search for a byte in the short spans that the streams look through:
// a line of the buffer for its break, a block for its CRs. Lines are a few
// dozen bytes, and the library's memchr, built for long spans, costs more
// in its call and set-up than in its search there; this one looks at 16
// bytes at a time with the vector compare that every target has (SSE2 on
// x86-64, NEON on ARM64), inline. It reads whole 16-byte pieces, so that
// the array searched must have kSearchSlack bytes after the span's end.
// The masks of 32 bytes serve the input's conversion, which goes through
// a whole block.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace textio {

/// The bytes an array must hold past a span searched, for the last piece.
inline constexpr std::size_t kSearchSlack = 16;

namespace detail {

inline constexpr std::size_t kPiece = 16;

// The mask a byte at a time: what a target without a vector compare uses,
// compiled everywhere so that the tests hold the vector forms to it and
// search with it too.
inline std::uint32_t matches_in_piece_portable(const unsigned char* at, unsigned char c) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < kPiece; ++i) bits |= std::uint32_t(at[i] == c) << i;
  return bits;
}

// One bit for each of the 16 bytes at `at` that equals c, bit i for byte i.
inline std::uint32_t matches_in_piece(const unsigned char* at, unsigned char c) {
#if defined(__SSE2__)
  __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(piece, _mm_set1_epi8(char(c)))));
#elif defined(__aarch64__)
  // NEON has no byte mask: each equal byte keeps its own bit of a weight,
  // and the weights of each half add up to that half's mask.
  static constexpr std::uint8_t kWeights[kPiece] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  uint8x16_t bits = vandq_u8(vceqq_u8(vld1q_u8(at), vdupq_n_u8(c)), vld1q_u8(kWeights));
  return std::uint32_t(vaddv_u8(vget_low_u8(bits))) | std::uint32_t(vaddv_u8(vget_high_u8(bits))) << 8;
#else
  return matches_in_piece_portable(at, c);
#endif
}

// Two pieces, what the conversion of a whole block takes at a time.
inline constexpr std::size_t kSpan = 2 * kPiece;

// One bit for each of the 32 bytes at `at` that equals c.
inline std::uint32_t matches_in_span(const unsigned char* at, unsigned char c) {
  return matches_in_piece(at, c) | matches_in_piece(at + kPiece, c) << kPiece;
}

}  // namespace detail

/// The bytes a block must hold past its data for the conversion that
/// takes a span at a time.
inline constexpr std::size_t kSpanSlack = detail::kSpan;

/// A span's bytes, and one bit for each of those at `at` that equals c,
/// bit i for byte i: what a reader that looks through whole blocks, as
/// the conversion does, takes them with.
inline constexpr std::size_t kSpanBytes = detail::kSpan;
inline std::uint32_t matches_in_span(const unsigned char* at, unsigned char c) {
  return detail::matches_in_span(at, c);
}

/// Where the first byte equal to c stands among the length bytes at `at`;
/// length when none does. Reads up to kSearchSlack bytes past them. The
/// piece's compare is the target's own unless a test chooses another.
template <std::uint32_t (*matches)(const unsigned char*, unsigned char) = detail::matches_in_piece>
inline std::size_t find_byte(const unsigned char* at, std::size_t length, unsigned char c) {
  for (std::size_t done = 0; done < length; done += detail::kPiece) {
    std::uint32_t bits = matches(at + done, c);
    if (bits != 0) {
      std::size_t found = done + std::size_t(std::countr_zero(bits));
      return found < length ? found : length;
    }
  }
  return length;
}

}  // namespace textio
