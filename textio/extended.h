// The real arithmetic of the number read and the rendering: IEEE 754
// double-extended, 64-bit significand, rounded to nearest with ties to even.
#pragma once

#include <limits>

namespace textio {

using Extended = long double;

static_assert(std::numeric_limits<Extended>::digits == 64,
              "prices are exact only with the x87 double-extended format");

}  // namespace textio
