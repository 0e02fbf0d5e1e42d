#include "textio/number_read.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <cstdlib>

#include "arithmetic/extended.h"

namespace textio {
namespace {

using arithmetic::largest_extended;
using arithmetic::ten_to_the_2466;

// The exponent's digits stop adding once it reaches ten times the largest
// decimal exponent of the extended range: any more is out of range anyway,
// and the 32-bit sum cannot overflow.
constexpr std::int32_t kExponentDigitsStop = 49320;
// The exponent is clamped to a hundred times that range, so that the sum
// with the fraction's scale stays far inside 32 bits.
constexpr std::int32_t kExponentLimit = 493200;
// Each fraction digit lowers the scale by one; it stops here, far below
// any scale that leaves a nonzero value.
constexpr std::int32_t kFractionExponentFloor = -(1 << 30);
// Scales outside [-4931, 4932] leave the extended range (about 3.6e-4951
// to 1.19e4932); one division by 10^2466 brings the lower end back in.
constexpr std::int32_t kLowestScale = -4931;
constexpr std::int32_t kHighestScale = 4932;
constexpr std::int32_t kScaleStep = 2466;

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_sign(int c) { return c == '+' || c == '-'; }

int next(InputStream& s) {
  s.consume_char();
  return s.peek_char();
}

void no_number(InputStream& s, int c) {
  s.add_state(c == kEndMarker ? (StreamState::failed | StreamState::eof) : StreamState::failed);
}

// 10^|e| by binary powering from 10, each product skipped when it would
// overflow. Not the rendering's power of ten: that one squares in another
// order, and each rule's products must round as its own do.
template <class Real>
Real power_of_ten(std::int32_t e, bool& overflow) {
  const Real largest = largest_extended<Real>();
  Real power = 1;
  Real base = 10;
  for (std::int32_t k = std::abs(e); k > 0;) {
    if (k % 2 == 1) {
      if (base > largest / power)
        overflow = true;
      else
        power *= base;
    }
    k /= 2;
    if (k > 0) {
      if (base > largest / base)
        overflow = true;
      else
        base *= base;
    }
  }
  return power;
}

// The powers of the scales that prices have, a few places either way,
// made once by power_of_ten itself, so that each is the value that it
// gives: a catalogue's every price is scaled, and the powering costs a
// division at each step. None of them overflows.
constexpr std::int32_t kTabledScales = 32;

template <class Real>
Real power_of_ten_tabled(std::int32_t e, bool& overflow) {
  static const auto kPowers = [] {
    std::array<Real, kTabledScales> powers{};
    bool never = false;
    for (std::int32_t k = 0; k < kTabledScales; ++k) powers[std::size_t(k)] = power_of_ten<Real>(k, never);
    return powers;
  }();
  std::int32_t magnitude = std::abs(e);
  if (magnitude < kTabledScales) return kPowers[std::size_t(magnitude)];
  return power_of_ten<Real>(e, overflow);
}

// An overflow gives the largest double, not the largest extended real, as
// the old arithmetic did; stored_float then saturates it to FLT_MAX.
template <class Real>
Real scale(Real v, std::int32_t e) {
  if (e <= kLowestScale) {
    v /= ten_to_the_2466<Real>();
    e += kScaleStep;
  }
  if (e < kLowestScale) return 0;
  if (e > kHighestScale) return Real(DBL_MAX);
  bool overflow = false;
  Real power = power_of_ten_tabled<Real>(e, overflow);
  if (!overflow && power != 1) {
    if (e < 0) {
      v /= power;
    } else if (v > 1 && power > largest_extended<Real>() / v) {
      overflow = true;
    } else {
      v *= power;
    }
  }
  if (overflow) return e < 0 ? Real(0) : Real(DBL_MAX);
  return v;
}

// A value beyond the float range is stored as the largest float of its
// sign, never as an infinity: the old store saturated.
template <class Real>
float stored_float(Real v) {
  const Real largest_float = FLT_MAX;
  if (v > largest_float) return FLT_MAX;
  if (v < -largest_float) return -FLT_MAX;
  return arithmetic::to_float(v);
}

}  // namespace

template <class Real>
void read_number_in(InputStream& s, float& target) {
  if (s.state() != StreamState::good) return;
  s.flush_tie();  // unlike the other reads, even when input is buffered
  int c = s.peek_char();
  while (skipped_before_number(c)) c = next(s);
  if (c == kEndMarker) return no_number(s, c);
  bool negative = c == '-';
  if (is_sign(c)) c = next(s);

  Real v = 0;
  std::int32_t e = 0;
  bool any_digit = false;
  for (; is_digit(c); c = next(s)) {
    v = v * 10 + Real(c - '0');
    any_digit = true;
  }
  if (c == '.') {
    for (c = next(s); is_digit(c); c = next(s)) {
      v = v * 10 + Real(c - '0');
      if (e > kFractionExponentFloor) --e;
      any_digit = true;
    }
  }
  if (!any_digit) return no_number(s, c);

  if (c == 'e' || c == 'E') {
    c = next(s);
    bool negative_exponent = c == '-';
    if (is_sign(c)) c = next(s);
    if (!is_digit(c)) return no_number(s, c);
    std::int32_t x = 0;
    for (; is_digit(c); c = next(s)) {
      if (x < kExponentDigitsStop) x = x * 10 + (c - '0');
    }
    e = negative_exponent ? e - x : e + x;
    if (e < -kExponentLimit) e = -kExponentLimit;
    if (e > kExponentLimit) e = kExponentLimit;
  }
  // All-zero digits stay zero whatever the exponent.
  if (v != 0) v = scale(v, e);
  target = stored_float(negative ? -v : v);
}

template void read_number_in<long double>(InputStream& s, float& target);
template void read_number_in<arithmetic::PortableExtended>(InputStream& s, float& target);

void read_number(InputStream& s, float& target) { read_number_in<arithmetic::Extended>(s, target); }

}  // namespace textio
