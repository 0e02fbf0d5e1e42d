// An independent model of IEEE 754 double-extended arithmetic (64-bit
// significand, 15-bit exponent, subnormals, round to nearest with ties to
// even) on 64- and 128-bit integers. It shares nothing with the program:
// the tests compare the program's arithmetic with it.
#pragma once

#include <cstdint>

namespace model {

// value = (negative ? -1 : 1) * significand * 2^exponent; zero when the
// significand is 0.
struct Soft {
  bool negative = false;
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;
};

Soft soft_from_float(float f);
Soft soft_from_double(double d);
Soft soft_from_int(std::int64_t i);

Soft operator+(Soft a, Soft b);
Soft operator-(Soft a, Soft b);
Soft operator*(Soft a, Soft b);
Soft operator/(Soft a, Soft b);

// -1, 0 or 1; zeros of either sign are equal.
int compare(Soft a, Soft b);
inline bool operator<(Soft a, Soft b) { return compare(a, b) < 0; }
inline bool operator>(Soft a, Soft b) { return compare(a, b) > 0; }
inline bool operator>=(Soft a, Soft b) { return compare(a, b) >= 0; }
inline bool operator==(Soft a, Soft b) { return compare(a, b) == 0; }
inline bool operator!=(Soft a, Soft b) { return compare(a, b) != 0; }

inline bool is_zero(Soft a) { return a.significand == 0; }
inline Soft negate(Soft a) {
  a.negative = !a.negative;
  return a;
}

// Exponent b with 2^b <= |a| < 2^(b+1); a is not zero.
int binary_exponent(Soft a);
// The integer part, truncated toward zero, of |a| < 2^62.
std::int64_t integer_part(Soft a);
// Rounded to the nearest 32-bit float, ties to even; |a| must fit.
float soft_to_float(Soft a);
// The largest finite value of the format.
Soft soft_largest();

}  // namespace model
