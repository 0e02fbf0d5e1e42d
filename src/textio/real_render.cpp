#include "textio/real_render.h"

#include "arithmetic/extended.h"

namespace textio {
namespace {

using arithmetic::binary_exponent;
using arithmetic::integer_part;

constexpr int kPrecision = 6;  // the stream precision is never set, and 0 means 6
constexpr int kLowestFixedExponent = -4;
constexpr int kLog2Numerator = 2466;  // 2466 / 8192 lies just below log10(2)
constexpr int kLog2Denominator = 8192;

// Entry i is half a unit of the i-th digit after the first, as the nearest
// double: the table is double-precision and widened, not extended, which
// is why some halves are a little off; the old rounding had these values.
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

// 10^k for k > 0, squaring while k is even, as the old rendering did. Not
// the number read's power of ten: the products round in another order, and
// the digits depend on that rounding.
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
char next_digit(Real& m) {
  int d = integer_part(m);
  m = (m - d) * 10;
  return static_cast<char>('0' + d);
}

// The digits, the point and p decimals, trailing zeros and point removed.
// The digits are taken from a local copy of the mantissa, which the
// compiler keeps in a register: through the record it is stored and
// loaded again for every digit, each step waiting on the last.
template <class Real>
char* write_digits(const Work<Real>& w, char* out) {
  Real m = w.m;
  int n = w.e + 1;
  if (n <= 0) *out++ = '0';
  for (; n > 0; --n) *out++ = next_digit(m);
  *out++ = '.';
  for (int i = 0; i < kPrecision; ++i) {
    if (n < 0) {
      *out++ = '0';
      ++n;
    } else {
      *out++ = next_digit(m);
    }
  }
  while (out[-1] == '0') --out;
  if (out[-1] == '.') --out;
  return out;
}

// At least two exponent digits, as many more as it needs.
char* write_exponent(int exponent, char* out) {
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 1000) *out++ = char('0' + magnitude / 1000 % 10);
  if (magnitude >= 100) *out++ = char('0' + magnitude / 100 % 10);
  *out++ = char('0' + magnitude / 10 % 10);
  *out++ = char('0' + magnitude % 10);
  return out;
}

}  // namespace

template <class Real>
void render_real_in(float x, RealText& text) {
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
  text.length = static_cast<std::uint8_t>(out - text.body);
}

template void render_real_in<long double>(float x, RealText& text);
template void render_real_in<arithmetic::PortableExtended>(float x, RealText& text);

void render_real(float x, RealText& text) { render_real_in<arithmetic::Extended>(x, text); }

}  // namespace textio
