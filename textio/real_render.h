// The real rendering: the exact text of a 32-bit real at the default
// format, six decimals with trailing zeros removed, or the exponent form for
// large and small magnitudes. Works in a fixed area; allocates nothing.
// Written over the arithmetic type, so that the x87 and the portable
// arithmetic can be compared in one program.
#pragma once

#include <cstddef>

#include "textio/extended.h"

namespace textio {

inline constexpr std::size_t kRealWorkArea = 60;

/// The sign part (a minus or nothing) and the body of a rendered real.
struct RealText {
  bool negative = false;
  std::size_t length = 0;
  char body[kRealWorkArea];
};

/// The rendering in the program's arithmetic.
void render_real(float x, RealText& text);

/// The rendering in the given double-extended arithmetic.
template <class Real>
void render_real_in(float x, RealText& text);

namespace rendering {

constexpr int kPrecision = 6;  // the stream precision is never set, and 0 means 6
constexpr int kLowestFixedExponent = -4;
constexpr int kLog2Numerator = 2466;  // 2466 / 8192 lies just below log10(2)
constexpr int kLog2Denominator = 8192;

// Entry i is half a unit of the i-th digit after the first, as the nearest
// double: the table is double-precision and widened, not extended.
constexpr double kHalfUnit[] = {
    5e-1,  5e-2,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7,  5e-8,  5e-9,  5e-10, 5e-11,
    5e-12, 5e-13, 5e-14, 5e-15, 5e-16, 5e-17, 5e-18, 5e-19, 5e-20, 5e-21,
};
constexpr int kHalfUnitCount = sizeof kHalfUnit / sizeof kHalfUnit[0];

template <class Real>
struct Work {
  bool zero = false;
  int e = 0;
  Real m = 0;
};

template <class Real>
Real power_of_ten(int k) {
  Real f = 10;
  Real g = 1;
  do {
    while (k % 2 == 0) {
      f *= f;
      k /= 2;
    }
    g *= f;
    --k;
  } while (k != 0);
  return g;
}

template <class Real>
void split(Real x, Work<Real>& w) {
  int b = binary_exponent(x);
  w.e = kLog2Numerator * b / kLog2Denominator;
  if (w.e > 0) x /= power_of_ten<Real>(w.e);
  if (w.e < 0) x *= power_of_ten<Real>(-w.e);
  if (x < 1) {
    x *= 10;
    --w.e;
  }
  w.m = x;
}

template <class Real>
void round_at(Work<Real>& w, int i) {
  if (w.zero || i < 0 || i >= kHalfUnitCount) return;
  w.m += Real(kHalfUnit[i]);
  if (w.m >= 10) {
    w.m /= 10;
    ++w.e;
  }
}

template <class Real>
char next_digit(Work<Real>& w) {
  int d = integer_part(w.m);
  w.m = (w.m - d) * 10;
  return static_cast<char>('0' + d);
}

// The digits, the point and p decimals, trailing zeros and point removed.
template <class Real>
char* write_digits(Work<Real>& w, char* out) {
  int n = w.e + 1;
  if (n <= 0) *out++ = '0';
  for (; n > 0; --n) *out++ = next_digit(w);
  *out++ = '.';
  for (int i = 0; i < kPrecision; ++i) {
    if (n < 0) {
      *out++ = '0';
      ++n;
    } else {
      *out++ = next_digit(w);
    }
  }
  while (out[-1] == '0') --out;
  if (out[-1] == '.') --out;
  return out;
}

char* write_exponent(int exponent, char* out);

}  // namespace rendering

template <class Real>
void render_real_in(float x, RealText& text) {
  using namespace rendering;
  Work<Real> w;
  Real value = x;
  text.negative = false;
  if (value == 0) {
    w.zero = true;
  } else {
    if (value < 0) {
      text.negative = true;
      value = -value;
    }
    split(value, w);
  }
  char* out = text.body;
  if (w.e >= kLowestFixedExponent && w.e <= kPrecision) {
    round_at(w, w.e + kPrecision);
    out = write_digits(w, out);
  } else {
    round_at(w, kPrecision);
    int exponent = w.e;
    w.e = 0;
    out = write_digits(w, out);
    out = write_exponent(exponent, out);
  }
  text.length = static_cast<std::size_t>(out - text.body);
}

}  // namespace textio
