/*
 * Compares the integer arithmetic with the processor's own long double, where that type has a
 * 64-bit significand and the matching exponent range. Random operands are built from parts, turned
 * into long double by hardware, and each operation is done both ways; same then demands equal
 * values and equal signs. The generators have fixed seeds, so a failure comes back at the same
 * iteration. On other platforms a single skipped test takes their place.
 */
#include "arithmetic/portable_extended.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>

namespace arithmetic {
namespace {

#if __LDBL_MANT_DIG__ == 64 && __LDBL_MAX_EXP__ == 16384

// Exact for finite values: a 64-bit significand fits the long double, and at the lowest exponent
// the scale 2^-16445 is that of the smallest subnormal. The infinity marker must be caught before
// ldexp sees it.
long double hardware(PortableExtended x) {
  if (x.exponent() == INT32_MAX) return x.negative() ? -HUGE_VALL : HUGE_VALL;
  long double magnitude = std::ldexp((long double)x.significand(), x.exponent() - 63);
  return x.negative() ? -magnitude : magnitude;
}

// Plain equality would take 0 and -0 as the same, so the sign bit is compared too.
bool same(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

// Operands that make ties, carries into the exponent, cancellation and
// subnormal results likely.
PortableExtended operand(std::mt19937_64& random, std::int32_t near) {
  std::uint64_t significand = random() | std::uint64_t(1) << 63;
  switch (random() % 4) {
    case 0:
      significand &= ~std::uint64_t(0) << (random() % 64);
      break;  // few bits: exact halves
    case 1:
      significand |= (std::uint64_t(1) << (random() % 64)) - 1;
      break;  // runs of ones: carries
    default:
      break;
  }
  // Two operands built around one scale can be up to 139 apart in exponent, which also reaches the
  // addition branch for distances of 128 and more.
  std::int32_t exponent = std::clamp(near + std::int32_t(random() % 140) - 70, -16382, 16383);
  // The shift is at most 63 and the top bit was set, so the significand cannot become zero;
  // division and binary_exponent rely on that here.
  if (exponent == -16382 && random() % 2 == 0) significand >>= random() % 64;  // a subnormal
  return PortableExtended::from_parts(random() % 2 == 0, significand, exponent);
}

std::int32_t random_scale(std::mt19937_64& random) {
  switch (random() % 5) {
    case 0:
      return -16382 + std::int32_t(random() % 100);  // near the subnormals
    case 1:
      return 16383 - std::int32_t(random() % 100);  // near the largest
    default:
      return std::int32_t(random() % 200) - 100;
  }
}

TEST(PortableExtended, OperationsMatchTheX87OnRandomOperands) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 2000000; ++i) {
    std::int32_t scale = random_scale(random);
    PortableExtended a = operand(random, scale);
    // One time in three b draws a scale of its own, so the exponents may lie far apart and results
    // overflow or vanish.
    PortableExtended b = operand(random, random() % 3 == 0 ? random_scale(random) : scale);
    long double x = hardware(a);
    long double y = hardware(b);
    ASSERT_TRUE(same(hardware(a + b), x + y)) << i;
    ASSERT_TRUE(same(hardware(a - b), x - y)) << i;
    ASSERT_TRUE(same(hardware(a * b), x * y)) << i;
    ASSERT_TRUE(same(hardware(a / b), x / y))
        << i << ": " << x << " / " << y << " gave " << hardware(a / b) << ", x87 " << x / y;
    ASSERT_EQ(compare(a, b), x < y ? -1 : x > y ? 1 : 0) << i;
    ASSERT_EQ(binary_exponent(a), std::ilogb(x)) << i;
  }
}

// The scaling of the number read divides small digit values by huge
// powers of ten, down into the subnormals and to zero.
TEST(PortableExtended, SubnormalQuotientsOfTheNumberReadMatch) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 500000; ++i) {
    int digits = int(random() % 1000000 + 1);
    PortableExtended power = PortableExtended::from_parts(false, random() | std::uint64_t(1) << 63,
                                                          16300 + std::int32_t(random() % 84));
    // The quotient stays above 2^-16384, so tiny is often subnormal but not zero. Dividing it by
    // step, which may be near 2^70, can then reach zero, while multiplying leads back towards the
    // normal range.
    PortableExtended tiny = PortableExtended(digits) / power;
    ASSERT_TRUE(same(hardware(tiny), (long double)digits / hardware(power))) << i;
    PortableExtended step =
        PortableExtended::from_parts(false, random() | std::uint64_t(1) << 63, std::int32_t(random() % 70));
    ASSERT_TRUE(same(hardware(tiny / step), hardware(tiny) / hardware(step))) << i;
    ASSERT_TRUE(same(hardware(tiny * step), hardware(tiny) * hardware(step))) << i;
  }
}

TEST(PortableExtended, ConversionsMatchTheX87) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 2000000; ++i) {
    std::uint32_t bits = std::uint32_t(random());
    // An exponent field of all ones means infinity or NaN, which this comparison leaves out.
    if ((bits & 0x7F800000u) != 0x7F800000u) {
      float f = std::bit_cast<float>(bits);
      ASSERT_TRUE(same(hardware(PortableExtended(f)), (long double)f)) << bits;
    }
    double d = std::bit_cast<double>(random());
    if (std::isfinite(d)) {
      ASSERT_TRUE(same(hardware(PortableExtended(d)), (long double)d));
    }
    // Exponents run from -240 to 218, past both ends of the float range.
    PortableExtended x = operand(random, std::int32_t(random() % 320) - 170);
    long double h = hardware(x);
    // Larger values are left out; the bitwise comparison below also tells the two zeros apart.
    if (std::fabs(h) <= FLT_MAX) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(to_float(x)), std::bit_cast<std::uint32_t>((float)h)) << i;
    }
    // integer_part expects no negative value, so the sign is dropped on both sides.
    PortableExtended magnitude = PortableExtended::from_parts(false, x.significand(), x.exponent());
    // Keeps the cast to int within range, where it would otherwise be undefined.
    if (std::fabs(h) < 2147483647.0L) {
      ASSERT_EQ(integer_part(magnitude), int(std::fabs(h))) << i;
    }
    int n = int(random() % 2000001) - 1000000;
    ASSERT_TRUE(same(hardware(PortableExtended(n)), (long double)n));
  }
}

TEST(PortableExtended, ConstantsMatchTheX87) {
  EXPECT_TRUE(same(hardware(largest_portable_extended()), LDBL_MAX));
  // A known significand and exponent must equal the compiler's own reading of the literal, a check
  // independent of the random operands.
  EXPECT_TRUE(same(hardware(PortableExtended::from_parts(false, 0xEAB388127BCCAFF7u, 8191)), 1e2466L));
}

#else

TEST(PortableExtended, NeedsTheX87ToCompareWith) { GTEST_SKIP() << "long double is not the x87 format here"; }

#endif

}  // namespace
}  // namespace arithmetic
