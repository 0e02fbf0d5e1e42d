#include "textio/real_render.h"

#include <bit>
#include <cstring>
#include <optional>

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

namespace {

// The fixed form of 10^-4 <= |x| < 2^24 (the magnitudes that the steps
// above write in it: the exponent guess below 2^24 is at most 6) is
// |x| * 10^6 + 1/2, cut to a whole number and written with six decimals.
// The steps compute that in 64 bits, a few units in the last place off at
// most, so where the exact value lies farther than a 1024th from a whole
// number they cut it to the same number, and this takes it in integers,
// exactly, instead of digit after dependent digit. Nearer, it leaves the
// value to the steps.
constexpr std::uint64_t kMillion = 1000000;  // 10^kPrecision
constexpr std::uint64_t kFive6 = 15625;      // 10^6 = 5^6 * 2^6: the 2^6 goes into the shift
static_assert(kFive6 << 6 == kMillion);
constexpr int kSafeBits = 10;         // the margin, 2^-10, against an error below 2^-40
constexpr int kFloatBias = 127 + 23;  // the exponent's bias, and the significand's bits after its point

// |x| * 10^6 + 1/2 cut to a whole number, where the steps give the same.
std::optional<std::uint64_t> millionths(float magnitude) {
  if (!(double(magnitude) >= 1e-4 && magnitude < 0x1p24f)) return {};
  auto bits = std::bit_cast<std::uint32_t>(magnitude);
  std::uint64_t significand = (bits & 0x7FFFFFu) | 0x800000u;  // no subnormal is this large
  int shift = int(bits >> 23) - kFloatBias + 6;                // magnitude * 10^6 = scaled * 2^shift
  std::uint64_t scaled = significand * kFive6;
  if (shift >= 0) return scaled << shift;  // the half is all of the fraction: far from a whole number
  int cut = -shift;                        // at most 31, as magnitude >= 10^-4 > 2^-14
  std::uint64_t one = std::uint64_t(1) << cut;
  std::uint64_t sum = scaled + one / 2;
  std::uint64_t fraction = sum & (one - 1);
  std::uint64_t distance = fraction < one - fraction ? fraction : one - fraction;
  if ((distance << kSafeBits) < one) return {};
  return sum >> cut;
}

// The whole number of millionths with its point, trailing zeros and point
// removed, as write_digits leaves them: written backwards into the middle
// of a work area and copied in a piece of a fixed size, which the compiler
// makes a few moves where a copy of the exact length is a call.
constexpr std::size_t kMillionthsRoom = 24;  // the longest, 8 + 1 + 6 characters, and more
static_assert(kMillionthsRoom <= kRealWorkArea);

void write_millionths(std::uint64_t whole, RealText& text) {
  char digits[2 * kMillionthsRoom];
  char* const end = digits + kMillionthsRoom;
  char* start = end;
  std::uint64_t units = whole / kMillion;
  std::uint64_t decimals = whole % kMillion;
  int places = kPrecision;
  for (; places > 0 && decimals % 10 == 0; --places) decimals /= 10;
  for (int i = 0; i < places; ++i, decimals /= 10) *--start = char('0' + decimals % 10);
  if (places > 0) *--start = '.';
  do {
    *--start = char('0' + units % 10);
    units /= 10;
  } while (units != 0);
  text.length = static_cast<std::uint8_t>(end - start);
  std::memcpy(text.body, start, kMillionthsRoom);
}

}  // namespace

void render_real(float x, RealText& text) {
  if (std::optional<std::uint64_t> whole = millionths(x < 0 ? -x : x)) {
    text.negative = x < 0;
    write_millionths(*whole, text);
  } else {
    render_real_in<arithmetic::Extended>(x, text);
  }
}

}  // namespace textio
