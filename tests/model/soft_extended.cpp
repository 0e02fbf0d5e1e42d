/*
 * Does extended-precision arithmetic on integers. Each operator forms its result in 128 bits,
 * exactly or with a sticky flag for a lost remainder, and hands it to round, which alone cuts it
 * to the format; rounding once is what makes the result correct. Operands need not be normalized,
 * so the code aligns them itself where leading bits matter. A result too large for the format
 * aborts instead of becoming an infinity.
 */
#include "tests/model/soft_extended.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace model {
namespace {

__extension__ typedef unsigned __int128 u128;

struct Format {
  int precision;
  std::int32_t lowest_quantum;  // exponent of the smallest subnormal
  std::int32_t highest;         // largest exponent of a finite value
};

// The lowest quantum is the smallest normal exponent less the fraction bits: -16382 - 63 = -16445
// here and -126 - 23 = -149 for the float.
constexpr Format kExtended{64, -16445, 16383};
constexpr Format kFloat{24, -149, 127};

int bit_length(u128 n) {
  std::uint64_t high = std::uint64_t(n >> 64);
  return high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(std::uint64_t(n));
}

// Rounds n * 2^x, plus less than one unit of n when sticky is set, to the
// format. Callers give at least one bit below the result when sticky.
Soft round(bool negative, u128 n, std::int32_t x, bool sticky, Format f = kExtended) {
  if (n == 0) {
    if (sticky) std::abort();  // never produced: every caller keeps bits
    return {negative, 0, 0};
  }
  std::int32_t top = x + bit_length(n) - 1;
  // The quantum is the exponent of the last bit kept. Clamping it to the lowest one gives
  // subnormals fewer bits, so they are rounded once, at their final place.
  std::int32_t quantum = std::max(top - (f.precision - 1), f.lowest_quantum);
  std::int32_t shift = quantum - x;
  u128 kept;
  if (shift <= 0) {
    if (sticky && shift == 0) std::abort();
    kept = n << -shift;
  } else {
    // Shifting a 128-bit value by 128 or more is undefined, so those cases are spelled out. Beyond
    // 128 the whole of n is under half a quantum and rounds to zero.
    kept = shift >= 128 ? 0 : n >> shift;
    u128 dropped = shift >= 128 ? n : n & ((u128(1) << shift) - 1);
    u128 half = shift > 128 ? 0 : u128(1) << (shift - 1);
    // An exact tie goes to the even neighbour: kept 5 becomes 6, kept 4 stays. With sticky set,
    // the same bits lie above the tie and go up.
    bool up = shift > 128 ? false : dropped > half || (dropped == half && (sticky || (kept & 1) != 0));
    if (up) ++kept;
  }
  // Rounding up all ones gives 2^precision, one bit too many; halving it loses nothing, as its low
  // bit is 0.
  if (kept == u128(1) << f.precision) {
    kept >>= 1;
    ++quantum;
  }
  if (kept == 0) return {negative, 0, 0};
  if (quantum + bit_length(kept) - 1 > f.highest) std::abort();  // overflow: never expected
  return {negative, std::uint64_t(kept), quantum};
}

// Moves the leading bit to bit 63 without changing the value. The significand must not be zero,
// since that would shift by 64; callers test for zero first.
Soft normalized(Soft a) {
  int lead = std::countl_zero(a.significand);
  a.significand <<= lead;
  a.exponent -= lead;
  return a;
}

int compare_magnitude(Soft a, Soft b) {
  if (is_zero(a) || is_zero(b)) return int(!is_zero(a)) - int(!is_zero(b));
  a = normalized(a);
  b = normalized(b);
  // With both leading bits at bit 63 the exponents decide first: 1 * 2^3 and 8 * 2^0 both become
  // 2^63 * 2^-60 and compare equal.
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  if (a.significand != b.significand) return a.significand < b.significand ? -1 : 1;
  return 0;
}

// The larger addend then takes 126 bits and a sum at most 127, so u128 cannot overflow.
constexpr int kHeadroom = 62;  // bits of room below the larger addend

}  // namespace

Soft soft_from_float(float f) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
  std::uint32_t field = (bits >> 23) & 0xFF;
  std::uint64_t fraction = bits & 0x7FFFFF;
  bool negative = (bits >> 31) != 0;
  // Zero and subnormals have no hidden bit and share the smallest normal's scale. Otherwise 1.0f,
  // with field 127, becomes 2^23 * 2^-23.
  if (field == 0) return {negative, fraction, -149};
  return {negative, fraction | (1u << 23), std::int32_t(field) - 150};
}

// Exact, so a constant such as 0.05 brings its 53-bit rounding error along.
Soft soft_from_double(double d) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
  std::uint64_t field = (bits >> 52) & 0x7FF;
  std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  bool negative = (bits >> 63) != 0;
  if (field == 0) return {negative, fraction, -1074};
  return {negative, fraction | (std::uint64_t(1) << 52), std::int32_t(field) - 1075};
}

// Negating as unsigned also handles the most negative value, whose magnitude is 2^63.
Soft soft_from_int(std::int64_t i) { return {i < 0, i < 0 ? 0 - std::uint64_t(i) : std::uint64_t(i), 0}; }

Soft operator*(Soft a, Soft b) {
  bool negative = a.negative != b.negative;
  return round(negative, u128(a.significand) * b.significand, a.exponent + b.exponent, false);
}

Soft operator/(Soft a, Soft b) {
  if (is_zero(b)) std::abort();
  bool negative = a.negative != b.negative;
  if (is_zero(a)) return {negative, 0, 0};
  a = normalized(a);
  b = normalized(b);
  // With both significands normalized the quotient has 64 or 65 bits. The half bit appended below
  // it ensures that round has a bit to drop when sticky is set.
  u128 dividend = u128(a.significand) << 64;
  u128 quotient = dividend / b.significand;
  u128 twice_rest = (dividend % b.significand) * 2;
  u128 n = quotient << 1 | (twice_rest >= b.significand ? 1 : 0);
  bool sticky = twice_rest != 0 && twice_rest != b.significand;
  return round(negative, n, a.exponent - b.exponent - 65, sticky);
}

Soft operator+(Soft a, Soft b) {
  if (is_zero(a) && is_zero(b)) return {a.negative && b.negative, 0, 0};
  if (is_zero(a)) return b;
  if (is_zero(b)) return a;
  // The larger magnitude goes first, so the distance and the difference cannot be negative and the
  // result takes the sign of a.
  if (compare_magnitude(a, b) < 0) std::swap(a, b);
  a = normalized(a);
  b = normalized(b);
  std::int32_t distance = a.exponent - b.exponent;
  u128 big = u128(a.significand) << kHeadroom;
  u128 small = 0;
  bool sticky = false;
  if (distance <= kHeadroom) {
    small = u128(b.significand) << (kHeadroom - distance);
  } else if (distance - kHeadroom < 64) {
    int out = distance - kHeadroom;
    small = b.significand >> out;
    sticky = (b.significand & ((std::uint64_t(1) << out) - 1)) != 0;
  } else {
    // All of b lies below one unit of big, so only the fact that it is not zero matters.
    sticky = true;
  }
  std::int32_t x = a.exponent - kHeadroom;
  if (a.negative == b.negative) return round(a.negative, big + small, x, sticky);
  // The lost part of b makes the true difference smaller. Taking one whole unit off leaves a
  // positive remainder under one unit, which is what sticky means to round.
  u128 difference = big - small - (sticky ? 1 : 0);
  if (difference == 0 && !sticky) return {false, 0, 0};
  return round(a.negative, difference, x, sticky);
}

Soft operator-(Soft a, Soft b) { return a + negate(b); }

int compare(Soft a, Soft b) {
  int sign_a = is_zero(a) ? 0 : (a.negative ? -1 : 1);
  int sign_b = is_zero(b) ? 0 : (b.negative ? -1 : 1);
  if (sign_a != sign_b) return sign_a < sign_b ? -1 : 1;
  int magnitude = compare_magnitude(a, b);
  return sign_a < 0 ? -magnitude : magnitude;
}

int binary_exponent(Soft a) { return 63 - std::countl_zero(a.significand) + a.exponent; }

std::int64_t integer_part(Soft a) {
  std::int64_t magnitude;
  if (a.exponent >= 0) {
    magnitude = std::int64_t(a.significand << a.exponent);
  } else {
    // A shift by 64 or more is undefined, and such a value is below 1 anyway. For 1.25, 5 * 2^61
    // shifted right by 63 gives 1.
    magnitude = a.exponent <= -64 ? 0 : std::int64_t(a.significand >> -a.exponent);
  }
  return a.negative ? -magnitude : magnitude;
}

float soft_to_float(Soft a) {
  Soft r = round(a.negative, a.significand, a.exponent, false, kFloat);
  if (r.significand == 0) return a.negative ? -0.0f : 0.0f;
  std::uint32_t bits;
  std::int32_t top = binary_exponent(r);
  // Subnormals are stored with a zero exponent field, in units of 2^-149. One that rounds up to
  // 2^-126 takes the other branch and becomes the smallest normal.
  if (top < -126) {
    bits = std::uint32_t(r.significand << (r.exponent + 149));
  } else {
    std::uint64_t fraction = (r.significand << (23 - (top - r.exponent))) & 0x7FFFFF;
    bits = std::uint32_t(top + 127) << 23 | std::uint32_t(fraction);
  }
  if (r.negative) bits |= 0x80000000u;
  return std::bit_cast<float>(bits);
}

Soft soft_largest() { return {false, ~std::uint64_t(0), 16383 - 63}; }

}  // namespace model
