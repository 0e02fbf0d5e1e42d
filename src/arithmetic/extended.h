// The real arithmetic of the number read and the rendering: IEEE 754
// double-extended, 64-bit significand, rounded to nearest with ties to
// even. Both are written over the arithmetic type; Extended is the one the
// program uses: the hardware's long double where that is the x87 format,
// PortableExtended elsewhere, or when the build forces it.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "arithmetic/portable_extended.h"

namespace arithmetic {

inline constexpr bool kLongDoubleIsX87 =
    std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384;
#ifdef MUSEUMS_PORTABLE_EXTENDED
inline constexpr bool kPortableForced = true;
#else
inline constexpr bool kPortableForced = false;
#endif

using Extended = std::conditional_t<kLongDoubleIsX87 && !kPortableForced, long double, PortableExtended>;

// On x86-64, Linux and Windows (mingw-w64) alike, long double is the x87
// format, and the program uses it unless the build forces the portable one.
#ifdef __x86_64__
static_assert(kLongDoubleIsX87, "long double on x86-64 should be the x87 format");
#endif

// The x87 long double, where the hardware has it.
inline float to_float(long double x) { return static_cast<float>(x); }
// For a normal x87 value (every float widened is one) the exponent is its
// biased field less 16383, read from the bits where ilogb is a library call.
inline int binary_exponent(long double x) {
  if constexpr (kLongDoubleIsX87) {
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    constexpr int kBias = 16383;  // of the 15-bit exponent field, bytes 8 and 9
    return (((bytes[9] & 0x7F) << 8) | bytes[8]) - kBias;
  } else {
    return std::ilogb(x);
  }
}

// The integer part of 0 <= m < 2^31. Truncating a long double switches the
// x87 control word; the rounded double is at most one too large.
inline int integer_part(long double m) {
  int d = static_cast<int>(static_cast<double>(m));
  return static_cast<long double>(d) > m ? d - 1 : d;
}

template <class Real>
Real largest_extended();
template <>
inline long double largest_extended<long double>() {
  return LDBL_MAX;
}
template <>
inline PortableExtended largest_extended<PortableExtended>() {
  return largest_portable_extended();
}

template <class Real>
Real ten_to_the_2466();
template <>
inline long double ten_to_the_2466<long double>() {
  return 1e2466L;
}
// 10^2466 rounded to 64 bits, 0xEAB388127BCCAFF7 * 2^(8191 - 63).
template <>
inline PortableExtended ten_to_the_2466<PortableExtended>() {
  return PortableExtended::from_parts(false, 0xEAB388127BCCAFF7u, 8191);
}

}  // namespace arithmetic
