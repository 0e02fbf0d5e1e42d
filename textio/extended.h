// The real arithmetic of the number read and the rendering: IEEE 754
// double-extended, 64-bit significand, rounded to nearest with ties to
// even. It is the hardware's long double where that is the x87 format, and
// the integer-based PortableExtended elsewhere, or when forced.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>

#if __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384 && !defined(MUSEUMS_PORTABLE_EXTENDED)
#define MUSEUMS_X87_EXTENDED 1
#else
#include "textio/portable_extended.h"
#endif

namespace textio {

#ifdef MUSEUMS_X87_EXTENDED

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "prices are exact only with a 64-bit significand");

inline float to_float(Extended x) { return static_cast<float>(x); }
inline int binary_exponent(Extended x) { return std::ilogb(x); }
inline Extended largest_extended() { return LDBL_MAX; }
inline Extended ten_to_the_2466() { return 1e2466L; }

// The integer part of 0 <= m < 2^31. Truncating a long double switches the
// x87 control word; the rounded double is at most one too large.
inline int integer_part(Extended m) {
  int d = static_cast<int>(static_cast<double>(m));
  return Extended(d) > m ? d - 1 : d;
}

#else

using Extended = PortableExtended;

inline Extended largest_extended() { return largest_portable_extended(); }
// 10^2466 rounded to 64 bits, 0xEAB388127BCCAFF7 * 2^(8191 - 63).
inline Extended ten_to_the_2466() {
  return PortableExtended::from_parts(false, 0xEAB388127BCCAFF7u, 8191);
}

#endif

}  // namespace textio
