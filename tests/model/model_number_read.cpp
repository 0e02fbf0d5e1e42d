/*
 * Reads a decimal number from the start of a text into a float, doing the arithmetic in the Soft
 * type. The digits before and after the point gather into one whole value while a decimal exponent
 * counts the places; scaled then applies the exponent, and the sign and the clamp to the float
 * range come last.
 */
#include <cfloat>
#include <cstdint>

#include "tests/model/model_steps.h"
#include "tests/model/soft_extended.h"

namespace model {
namespace {

// 10^2466 rounded to 64 bits: 0xEAB388127BCCAFF7 * 2^8128 (from exact integers).
const Soft kTenTo2466{false, 0xEAB388127BCCAFF7u, 8128};
const Soft kTen = soft_from_int(10);
const Soft kOne = soft_from_int(1);

bool blank(int c) { return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32; }
bool digit(int c) { return c >= 48 && c <= 57; }

// Raises ten to |e| by repeated squaring, then multiplies or divides once. Expects v positive,
// since the overflow tests compare magnitudes without a sign.
Soft scaled(Soft v, std::int32_t e) {
  const Soft m = soft_largest();
  const Soft largest_double = soft_from_double(DBL_MAX);
  // A very small exponent is applied in two divisions: -4940 becomes -2474 after the first.
  if (e <= -4931) {
    v = v / kTenTo2466;
    e += 2466;
  }
  if (e < -4931) return soft_from_int(0);
  if (e > 4932) return largest_double;
  Soft p = kOne;
  Soft b = kTen;
  bool overflow = false;
  std::int32_t k = e < 0 ? -e : e;
  while (k > 0) {
    if (k % 2 == 1) {
      if (b > m / p) {
        overflow = true;
      } else {
        p = p * b;
      }
    }
    k /= 2;
    // The last square would go unused, and its overflow must not spoil the result.
    if (k > 0) {
      if (b > m / b) {
        overflow = true;
      } else {
        b = b * b;
      }
    }
  }
  if (!overflow && p != kOne) {
    if (e < 0) v = v / p;
    if (e > 0) {
      if (v > kOne && p > m / v) {
        overflow = true;
      } else {
        v = v * p;
      }
    }
  }
  if (overflow) return e < 0 ? soft_from_int(0) : largest_double;
  return v;
}

}  // namespace

NumberResult read_number(std::string_view text, float start) {
  std::size_t i = 0;
  // The cast keeps byte 0xFF apart from the -1 that marks the end.
  auto next = [&] { return i < text.size() ? int(static_cast<unsigned char>(text[i])) : -1; };
  auto failed = [&](int c) { return NumberResult{start, c == -1 ? 3 : 2, i}; };
  int c = next();
  while (blank(c)) {
    ++i;
    c = next();
  }
  if (c == -1) return {start, 3, i};
  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    ++i;
    c = next();
  }
  Soft v = soft_from_int(0);
  std::int32_t e = 0;
  int digits = 0;
  while (digit(c)) {
    v = v * kTen + soft_from_int(c - 48);
    ++digits;
    ++i;
    c = next();
  }
  if (c == '.') {
    ++i;
    c = next();
    while (digit(c)) {
      v = v * kTen + soft_from_int(c - 48);
      e -= 1;
      ++digits;
      ++i;
      c = next();
    }
  }
  if (digits == 0) return failed(c);
  if (c == 'e' || c == 'E') {
    ++i;
    c = next();
    bool minus = false;
    if (c == '+' || c == '-') {
      minus = c == '-';
      ++i;
      c = next();
    }
    if (!digit(c)) return failed(c);
    std::int32_t x = 0;
    while (digit(c)) {
      // Further digits are consumed but not added, so x stops at 493199 at most.
      if (x < 49320) x = x * 10 + (c - 48);
      ++i;
      c = next();
    }
    e = minus ? e - x : e + x;
    if (e < -493200) e = -493200;
    if (e > 493200) e = 493200;
  }
  // Without this test "0e5000" would come back as the largest float.
  if (!is_zero(v)) v = scaled(v, e);
  if (negative) v = negate(v);
  const Soft largest_float = soft_from_float(FLT_MAX);
  float result;
  if (v > largest_float) {
    result = FLT_MAX;
  } else if (v < negate(largest_float)) {
    result = -FLT_MAX;
  } else {
    result = soft_to_float(v);
  }
  return {result, 0, i};
}

}  // namespace model
