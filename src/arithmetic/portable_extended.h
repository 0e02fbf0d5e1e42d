// Double-extended arithmetic on 64- and 128-bit integers for machines
// whose long double is not the x87 format: 64-bit significand, 15-bit
// exponent with subnormals, round to nearest with ties to even, and the
// positive infinity that an overlong digit string reaches.
#pragma once

#include <cstdint>

namespace arithmetic {

class PortableExtended {
 public:
  PortableExtended() = default;
  PortableExtended(int value);  // NOLINT: stands in for long double
  PortableExtended(float value);
  PortableExtended(double value);
  static PortableExtended from_parts(bool negative, std::uint64_t significand, std::int32_t exponent);

  friend PortableExtended operator+(PortableExtended a, PortableExtended b);
  friend PortableExtended operator-(PortableExtended a, PortableExtended b);
  friend PortableExtended operator*(PortableExtended a, PortableExtended b);
  friend PortableExtended operator/(PortableExtended a, PortableExtended b);
  PortableExtended operator-() const;

  PortableExtended& operator+=(PortableExtended b) { return *this = *this + b; }
  PortableExtended& operator*=(PortableExtended b) { return *this = *this * b; }
  PortableExtended& operator/=(PortableExtended b) { return *this = *this / b; }

  // -1, 0 or 1; the two zeros are equal.
  friend int compare(PortableExtended a, PortableExtended b);

  friend float to_float(PortableExtended x);
  friend int binary_exponent(PortableExtended x);
  friend int integer_part(PortableExtended x);

  bool negative() const { return negative_; }
  std::uint64_t significand() const { return significand_; }
  std::int32_t exponent() const { return exponent_; }

 private:
  // value = significand * 2^(exponent - 63); the top bit of a normal
  // significand is set, and a zero significand is zero.
  std::uint64_t significand_ = 0;
  std::int32_t exponent_ = 0;
  bool negative_ = false;
};

inline bool operator<(PortableExtended a, PortableExtended b) { return compare(a, b) < 0; }
inline bool operator>(PortableExtended a, PortableExtended b) { return compare(a, b) > 0; }
inline bool operator>=(PortableExtended a, PortableExtended b) { return compare(a, b) >= 0; }
inline bool operator==(PortableExtended a, PortableExtended b) { return compare(a, b) == 0; }
inline bool operator!=(PortableExtended a, PortableExtended b) { return compare(a, b) != 0; }

// Rounded to the nearest float, ties to even.
float to_float(PortableExtended x);
// b with 2^b <= |x| < 2^(b+1), for x not zero.
int binary_exponent(PortableExtended x);
// The integer part of 0 <= x < 2^31, truncated.
int integer_part(PortableExtended x);

PortableExtended largest_portable_extended();

}  // namespace arithmetic
