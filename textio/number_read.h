// The number read: a decimal real scanned with one character of look-ahead,
// converted as it goes in double-extended arithmetic, stored as a float.
// Written over the arithmetic type, like the rendering.
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstdlib>

#include "textio/extended.h"
#include "textio/input_stream.h"

namespace textio {

/// Leaves target unchanged when no number is read; the flags tell why.
void read_number(InputStream& s, float& target);

/// The number read in the given double-extended arithmetic.
template <class Real>
void read_number_in(InputStream& s, float& target);

namespace number_reading {

constexpr std::int32_t kExponentDigitsStop = 49320;  // later digits no longer add
constexpr std::int32_t kExponentLimit = 493200;
constexpr std::int32_t kFractionExponentFloor = -(1 << 30);  // far below any scale
constexpr std::int32_t kLowestScale = -4931;
constexpr std::int32_t kHighestScale = 4932;
constexpr std::int32_t kScaleStep = 2466;  // one step keeps 10^k in range

inline bool is_blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_sign(int c) { return c == '+' || c == '-'; }

inline int next(InputStream& s) {
  consume_char(s);
  return peek_char(s);
}

inline void no_number(InputStream& s, int c) {
  s.state |= c == kEndMarker ? (kFailed | kEof) : kFailed;
}

// 10^|e| by binary powering, each product skipped when it would overflow.
template <class Real>
Real power_of_ten(std::int32_t e, bool& overflow) {
  const Real largest = largest_extended<Real>();
  Real power = 1;
  Real base = 10;
  for (std::int32_t k = std::abs(e); k > 0;) {
    if (k % 2 == 1) {
      if (base > largest / power) overflow = true;
      else power *= base;
    }
    k /= 2;
    if (k > 0) {
      if (base > largest / base) overflow = true;
      else base *= base;
    }
  }
  return power;
}

template <class Real>
Real scale(Real v, std::int32_t e) {
  if (e <= kLowestScale) {
    v /= ten_to_the_2466<Real>();
    e += kScaleStep;
  }
  if (e < kLowestScale) return 0;
  if (e > kHighestScale) return Real(DBL_MAX);
  bool overflow = false;
  Real power = power_of_ten<Real>(e, overflow);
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

template <class Real>
float stored_float(Real v) {
  const Real largest_float = FLT_MAX;
  if (v > largest_float) return FLT_MAX;
  if (v < -largest_float) return -FLT_MAX;
  return to_float(v);
}

}  // namespace number_reading

template <class Real>
void read_number_in(InputStream& s, float& target) {
  using namespace number_reading;
  if (s.state != kGood) return;
  flush_tie(s);  // unlike the other reads, even when input is buffered
  int c = peek_char(s);
  while (is_blank(c)) c = next(s);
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

}  // namespace textio
