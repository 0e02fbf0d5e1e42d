/*
 * Computes the four arithmetic operations, comparison and conversions with integer instructions
 * alone. An operand is first stripped of its special cases, zero and infinity, then unpacked so
 * that its top bit is set. Addition, multiplication and division each form a result wider than 64
 * bits and hand it to pack, the one place where their results are rounded, made subnormal, or
 * turned into zero or infinity. Conversions from int, float and double are exact and skip pack,
 * while to_float does its own rounding to 24 bits.
 */
#include "arithmetic/portable_extended.h"

#include <bit>
#include <climits>
#include <utility>

namespace arithmetic {
namespace {

// Holds the full product of two 64-bit significands; __extension__ keeps pedantic builds from
// warning about the non-standard type.
__extension__ typedef unsigned __int128 Wide;

constexpr std::int32_t kLowestExponent = -16382;  // of the smallest normal value
constexpr std::int32_t kHighestExponent = 16383;
// A marker far outside the finite exponents, so infinity must be tested for before any exponent
// arithmetic.
constexpr std::int32_t kInfinite = INT32_MAX;
constexpr std::uint64_t kTopBit = std::uint64_t(1) << 63;
constexpr int kFloatDropped = 64 - 24;  // significand bits a float does not keep
constexpr std::int32_t kFloatLowestExponent = -126;
constexpr std::int32_t kFloatHighestExponent = 127;

bool is_zero(PortableExtended x) { return x.significand() == 0; }
bool is_infinite(PortableExtended x) { return x.exponent() == kInfinite; }

PortableExtended zero(bool negative) { return PortableExtended::from_parts(negative, 0, 0); }
PortableExtended infinity(bool negative) {
  return PortableExtended::from_parts(negative, kTopBit, kInfinite);
}

// A finite non-zero value with its top bit set; the exponent may lie below
// the normal range.
struct Unpacked {
  std::uint64_t significand;
  std::int32_t exponent;
};

// The argument must not be zero: countl_zero would give 64, and shifting a 64-bit value by 64 is
// undefined. A subnormal moves left and its exponent drops by the same amount, so the value is
// unchanged.
Unpacked unpack(PortableExtended x) {
  int lead = std::countl_zero(x.significand());
  return {x.significand() << lead, x.exponent() - lead};
}

// m * 2^scale, exactly: every such input fits the format.
PortableExtended scaled_integer(bool negative, std::uint64_t m, std::int32_t scale) {
  if (m == 0) return zero(negative);
  int lead = std::countl_zero(m);
  // For m = 3 and scale = 0, lead is 62 and the exponent 1, which reads as 1.5 * 2^1.
  return PortableExtended::from_parts(negative, m << lead, scale + 63 - lead);
}

// Rounds (high + low / 2^64) * 2^(exponent - 63), with sticky standing for
// anything below low, to the format: to nearest, ties to even.
PortableExtended pack(bool negative, std::uint64_t high, std::uint64_t low, bool sticky,
                      std::int32_t exponent) {
  // Below the normal range the bits move right before rounding, so that a subnormal result is
  // rounded once, at its final precision. Bits pushed out are remembered in sticky.
  if (exponent < kLowestExponent) {
    Wide bits = Wide(high) << 64 | low;
    std::int32_t shift = kLowestExponent - exponent;
    if (shift >= 128) {
      sticky = sticky || bits != 0;
      bits = 0;
    } else {
      sticky = sticky || (bits & ((Wide(1) << shift) - 1)) != 0;
      bits >>= shift;
    }
    high = std::uint64_t(bits >> 64);
    low = std::uint64_t(bits);
    exponent = kLowestExponent;
  }
  bool guard = (low & kTopBit) != 0;
  bool below_guard = (low << 1) != 0 || sticky;
  if (guard && (below_guard || (high & 1) != 0)) {
    // A significand of all ones wraps to zero here; the value is then the next power of two. A
    // subnormal that rounds up to the top bit needs no such step, as its exponent is already the
    // lowest normal one.
    if (++high == 0) {
      high = kTopBit;
      ++exponent;
    }
  }
  if (high == 0) return zero(negative);
  // Tested after rounding, since the carry above can itself push the exponent over the limit.
  if (exponent > kHighestExponent) return infinity(negative);
  return PortableExtended::from_parts(negative, high, exponent);
}

// Both values must be finite and non-zero, with |a| >= |b|; the result then takes the sign of a,
// and neither distance nor the difference can be negative.
PortableExtended add_magnitudes(PortableExtended a, PortableExtended b, bool subtract) {
  Unpacked big = unpack(a);
  Unpacked small = unpack(b);
  std::int32_t distance = big.exponent - small.exponent;
  // Shifting by 63 and not 64 leaves bit 127 free for the carry of a sum. Hence the + 1 in the
  // final exponent: 1 + 1 fills bit 127, lead is 0 and the exponent becomes 1.
  Wide x = Wide(big.significand) << 63;
  Wide y = Wide(small.significand) << 63;
  bool sticky = false;
  if (distance >= 128) {
    sticky = true;
    y = 0;
  } else if (distance > 0) {
    sticky = (y & ((Wide(1) << distance) - 1)) != 0;
    y >>= distance;
  }
  // When bits of y were lost, the true difference lies between x - y - 1 and x - y. Taking the
  // lower one leaves a positive remainder, which is what sticky means to pack.
  Wide sum = subtract ? x - y - (sticky ? 1 : 0) : x + y;
  // Exact cancellation gives the positive zero, whatever the signs of the operands.
  if (sum == 0 && !sticky) return zero(false);
  std::uint64_t high_half = std::uint64_t(sum >> 64);
  int lead = high_half ? std::countl_zero(high_half) : 64 + std::countl_zero(std::uint64_t(sum));
  sum <<= lead;
  return pack(a.negative(), std::uint64_t(sum >> 64), std::uint64_t(sum), sticky, big.exponent + 1 - lead);
}

int magnitude_order(PortableExtended a, PortableExtended b) {
  if (is_zero(a) || is_zero(b)) return int(!is_zero(a)) - int(!is_zero(b));
  if (is_infinite(a) || is_infinite(b)) return int(is_infinite(a)) - int(is_infinite(b));
  // Unpacking first makes exponents comparable even when a significand has leading zeros.
  Unpacked x = unpack(a);
  Unpacked y = unpack(b);
  if (x.exponent != y.exponent) return x.exponent < y.exponent ? -1 : 1;
  if (x.significand != y.significand) return x.significand < y.significand ? -1 : 1;
  return 0;
}

}  // namespace

PortableExtended PortableExtended::from_parts(bool negative, std::uint64_t significand,
                                              std::int32_t exponent) {
  PortableExtended x;
  x.negative_ = negative;
  x.significand_ = significand;
  x.exponent_ = exponent;
  return x;
}

PortableExtended::PortableExtended(int value) {
  // Widened before negating, so that INT_MIN gives 2^31 without signed overflow.
  std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(std::int64_t(value)) : std::uint64_t(value);
  *this = scaled_integer(value < 0, magnitude, 0);
}

PortableExtended::PortableExtended(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::int32_t field = std::int32_t(bits >> 23 & 0xFF);
  std::uint64_t fraction = bits & 0x7FFFFF;
  bool negative = bits >> 31 != 0;
  *this = field == 0 ? scaled_integer(negative, fraction, -149)
                     : scaled_integer(negative, fraction | 0x800000, field - 150);
}

PortableExtended::PortableExtended(double value) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  std::int32_t field = std::int32_t(bits >> 52 & 0x7FF);
  std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  bool negative = bits >> 63 != 0;
  *this = field == 0 ? scaled_integer(negative, fraction, -1074)
                     : scaled_integer(negative, fraction | std::uint64_t(1) << 52, field - 1075);
}

PortableExtended PortableExtended::operator-() const {
  PortableExtended x = *this;
  x.negative_ = !x.negative_;
  return x;
}

PortableExtended operator+(PortableExtended a, PortableExtended b) {
  if (is_infinite(a)) return a;
  if (is_infinite(b)) return b;
  if (is_zero(a) && is_zero(b)) return zero(a.negative() && b.negative());
  if (is_zero(a)) return b;
  if (is_zero(b)) return a;
  if (magnitude_order(a, b) < 0) std::swap(a, b);
  return add_magnitudes(a, b, a.negative() != b.negative());
}

PortableExtended operator-(PortableExtended a, PortableExtended b) { return a + -b; }

PortableExtended operator*(PortableExtended a, PortableExtended b) {
  bool negative = a.negative() != b.negative();
  if (is_infinite(a) || is_infinite(b)) return infinity(negative);
  if (is_zero(a) || is_zero(b)) return zero(negative);
  Unpacked x = unpack(a);
  Unpacked y = unpack(b);
  // The product is exact and lies in [2^126, 2^128), so one conditional shift normalises it and
  // sticky is false. For 1.5 * 1.5 bit 127 is set and the exponent rises to 1, for 1.125 * 2^1.
  Wide product = Wide(x.significand) * y.significand;
  std::int32_t exponent = x.exponent + y.exponent;
  if (product >> 127 != 0) {
    ++exponent;
  } else {
    product <<= 1;
  }
  return pack(negative, std::uint64_t(product >> 64), std::uint64_t(product), false, exponent);
}

PortableExtended operator/(PortableExtended a, PortableExtended b) {
  bool negative = a.negative() != b.negative();
  if (is_infinite(a) || is_zero(b)) return infinity(negative);
  if (is_infinite(b) || is_zero(a)) return zero(negative);
  Unpacked x = unpack(a);
  Unpacked y = unpack(b);
  // Choosing the shift by this test keeps the first quotient within [2^63, 2^64), already
  // normalised. For 1 / 3 the significand of 1 is the smaller, so the shift is 64 and the exponent
  // 0 - 1 - 1 = -2.
  bool below_one = x.significand < y.significand;
  Wide dividend = Wide(x.significand) << (below_one ? 64 : 63);
  std::int32_t exponent = x.exponent - y.exponent - (below_one ? 1 : 0);
  std::uint64_t high = std::uint64_t(dividend / y.significand);
  // The remainder is less than the 64-bit divisor, so the shift cannot overflow, and a second
  // division yields the next 64 quotient bits.
  Wide rest = (dividend % y.significand) << 64;
  std::uint64_t low = std::uint64_t(rest / y.significand);
  return pack(negative, high, low, rest % y.significand != 0, exponent);
}

int compare(PortableExtended a, PortableExtended b) {
  int sign_a = is_zero(a) ? 0 : a.negative() ? -1 : 1;
  int sign_b = is_zero(b) ? 0 : b.negative() ? -1 : 1;
  if (sign_a != sign_b) return sign_a < sign_b ? -1 : 1;
  // Equal signs leave the magnitudes to decide, and a negative sign reverses their order.
  return sign_a * magnitude_order(a, b);
}

float to_float(PortableExtended x) {
  std::uint32_t sign = x.negative() ? 0x80000000u : 0;
  if (is_zero(x)) return std::bit_cast<float>(sign);
  Unpacked u = unpack(x);
  if (is_infinite(x) || u.exponent > kFloatHighestExponent) return std::bit_cast<float>(sign | 0x7F800000u);
  std::int32_t below = u.exponent < kFloatLowestExponent ? kFloatLowestExponent - u.exponent : 0;
  if (below > 24) return std::bit_cast<float>(sign);  // under half the smallest subnormal
  int dropped = kFloatDropped + below;
  // Wide is needed because dropped reaches 64 when below is 24.
  Wide kept = Wide(u.significand) >> dropped;
  Wide rest = Wide(u.significand) & ((Wide(1) << dropped) - 1);
  Wide half = Wide(1) << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // A subnormal has exponent field 0, so kept is the whole encoding. Rounding up to 2^23 sets that
  // field to 1, which is correctly the smallest normal float.
  if (below > 0) return std::bit_cast<float>(sign | std::uint32_t(kept));
  std::int32_t exponent = u.exponent;
  if (kept == Wide(1) << 24) {
    kept >>= 1;
    ++exponent;
  }
  if (exponent > kFloatHighestExponent) return std::bit_cast<float>(sign | 0x7F800000u);
  return std::bit_cast<float>(sign | std::uint32_t(exponent + 127) << 23 | std::uint32_t(kept & 0x7FFFFF));
}

int binary_exponent(PortableExtended x) { return unpack(x).exponent; }

int integer_part(PortableExtended x) {
  if (is_zero(x)) return 0;
  Unpacked u = unpack(x);
  // For 5.75 the exponent is 2, and a shift by 61 leaves 5. Values under 1 are answered apart, as
  // their shift would be 64 or more.
  return u.exponent < 0 ? 0 : int(u.significand >> (63 - u.exponent));
}

PortableExtended largest_portable_extended() {
  return PortableExtended::from_parts(false, ~std::uint64_t(0), kHighestExponent);
}

}  // namespace arithmetic
