// The integer model checked against exact rational arithmetic: every
// operation must give the exact result rounded once, to nearest, ties to
// even, with subnormals.
#include "tests/model/soft_extended.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <random>

namespace model {
namespace {

// The significand goes through decimal text, so its 64 bits do not depend on the width of long. A
// zero of either sign becomes plain 0, so comparisons through this function do not check the sign
// of a zero.
mpq_class exact(Soft a) {
  mpq_class q(mpz_class(std::to_string(a.significand)));
  if (a.exponent >= 0) {
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), a.exponent);
  } else {
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), -a.exponent);
  }
  return a.negative ? mpq_class(-q) : q;
}

mpq_class power_of_two(long k) {
  mpq_class q(1);
  if (k >= 0)
    mpq_mul_2exp(q.get_mpq_t(), q.get_mpq_t(), k);
  else
    mpq_div_2exp(q.get_mpq_t(), q.get_mpq_t(), -k);
  return q;
}

// q rounded to a binary format with the given precision and smallest
// quantum, ties to even.
mpq_class rounded(const mpq_class& q, int precision, long lowest_quantum) {
  // Zero has no leading bit, and the search for e below would not end.
  if (q == 0) return q;
  mpq_class a = abs(q);
  // The difference of bit lengths is the exponent or one above it; the loops settle it. 1/3 starts
  // at 1 - 2 = -1 and steps down to -2.
  long e = long(mpz_sizeinbase(a.get_num_mpz_t(), 2)) - long(mpz_sizeinbase(a.get_den_mpz_t(), 2));
  while (a < power_of_two(e)) --e;
  while (a >= power_of_two(e + 1)) ++e;
  long quantum = std::max(e - (precision - 1), lowest_quantum);
  mpq_class scaled = a / power_of_two(quantum);
  mpz_class n = scaled.get_num() / scaled.get_den();
  mpq_class rest = scaled - mpq_class(n);
  // 2.5 stays at 2 and 3.5 goes to 4. A carry into a longer n needs no care here, because only the
  // value is returned.
  if (rest > mpq_class(1, 2) || (rest == mpq_class(1, 2) && mpz_odd_p(n.get_mpz_t()))) ++n;
  mpq_class result = mpq_class(n) * power_of_two(quantum);
  return q < 0 ? mpq_class(-result) : result;
}

mpq_class extended(const mpq_class& q) { return rounded(q, 64, -16445); }

Soft random_soft(std::mt19937_64& random) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uint64_t significand = random();
  std::int32_t exponent;
  switch (kind(random)) {
    case 0:
      significand >>= random() % 64;
      exponent = -16445;
      break;  // subnormal
    case 1:
      exponent = std::int32_t(random() % 400) - 16445;
      break;  // near the bottom
    case 2:
      // Clearing low bits makes short significands, whose results are more often exact or exact
      // ties.
      significand &= ~std::uint64_t(0) << (random() % 64);
      [[fallthrough]];
    default:
      exponent = std::int32_t(random() % 600) - 300;
      break;
  }
  // A zero divisor would make operator/ abort.
  if (significand == 0) significand = 1;
  return {random() % 2 == 0, significand, exponent};
}

TEST(SoftExtended, OperationsRoundTheExactResultOnce) {
  std::mt19937_64 random(20261222);
  for (int i = 0; i < 200000; ++i) {
    Soft a = random_soft(random);
    Soft b = random_soft(random);
    // Exponents -65 to 64 apart make the addends overlap or just miss each other, where alignment
    // and lost bits matter.
    if (i % 5 == 0) b.exponent = a.exponent + std::int32_t(random() % 130) - 65;  // near ties and carries
    mpq_class x = exact(a);
    mpq_class y = exact(b);
    ASSERT_EQ(exact(a + b), extended(x + y)) << i;
    ASSERT_EQ(exact(a - b), extended(x - y)) << i;
    ASSERT_EQ(exact(a * b), extended(x * y)) << i;
    // A quotient of operands too far apart could pass the largest exponent, 16383, and round would
    // abort. Below 16000 there is room for the 64 bits of a significand.
    if (std::abs(a.exponent - b.exponent) < 16000) {
      ASSERT_EQ(exact(a / b), extended(x / y)) << i;
    }
    ASSERT_EQ(compare(a, b), cmp(x, y) < 0 ? -1 : cmp(x, y) > 0 ? 1 : 0);
  }
}

TEST(SoftExtended, FloatConversionsAreExactAndRoundedOnce) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t bits = std::uint32_t(random());
    // Infinities and NaNs have no rational value to compare with.
    if (((bits >> 23) & 0xFF) == 0xFF) continue;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    ASSERT_EQ(exact(soft_from_float(f)), mpq_class(f)) << bits;
    // Exponents from -300 to -1 reach from values that round to zero, through the float
    // subnormals, to just under 2^63. The low bit set keeps the significand from being zero.
    Soft s{random() % 2 == 0, random() | 1, std::int32_t(random() % 300) - 300};
    mpq_class want = rounded(exact(s), 24, -149);
    if (abs(want) > mpq_class(FLT_MAX)) continue;
    float got = soft_to_float(s);
    ASSERT_EQ(mpq_class(got), want) << i;
  }
}

}  // namespace
}  // namespace model
