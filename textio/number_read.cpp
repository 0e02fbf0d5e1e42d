#include "textio/number_read.h"

#include <cfloat>
#include <cstdint>
#include <cstdlib>

#include "textio/extended.h"

namespace textio {
namespace {

constexpr std::int32_t kExponentDigitsStop = 49320;  // later digits no longer add
constexpr std::int32_t kExponentLimit = 493200;
constexpr std::int32_t kFractionExponentFloor = -(1 << 30);  // far below any scale
constexpr std::int32_t kLowestScale = -4931;
constexpr std::int32_t kHighestScale = 4932;
constexpr std::int32_t kScaleStep = 2466;  // one step keeps 10^k in range
const Extended kTenToScaleStep = ten_to_the_2466();
const Extended kLargestExtended = largest_extended();
const Extended kLargestDouble = DBL_MAX;
const Extended kLargestFloat = FLT_MAX;

bool is_blank(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_sign(int c) { return c == '+' || c == '-'; }

// 10^|e| by binary powering, each product skipped when it would overflow.
Extended power_of_ten(std::int32_t e, bool& overflow) {
  Extended power = 1;
  Extended base = 10;
  for (std::int32_t k = std::abs(e); k > 0;) {
    if (k % 2 == 1) {
      if (base > kLargestExtended / power) overflow = true;
      else power *= base;
    }
    k /= 2;
    if (k > 0) {
      if (base > kLargestExtended / base) overflow = true;
      else base *= base;
    }
  }
  return power;
}

Extended scale(Extended v, std::int32_t e) {
  if (e <= kLowestScale) {
    v /= kTenToScaleStep;
    e += kScaleStep;
  }
  if (e < kLowestScale) return 0;
  if (e > kHighestScale) return kLargestDouble;
  bool overflow = false;
  Extended power = power_of_ten(e, overflow);
  if (!overflow && power != 1) {
    if (e < 0) {
      v /= power;
    } else if (v > 1 && power > kLargestExtended / v) {
      overflow = true;
    } else {
      v *= power;
    }
  }
  if (overflow) return e < 0 ? 0 : kLargestDouble;
  return v;
}

float stored_float(Extended v) {
  if (v > kLargestFloat) return FLT_MAX;
  if (v < -kLargestFloat) return -FLT_MAX;
  return to_float(v);
}

void no_number(InputStream& s, int c) {
  s.state |= c == kEndMarker ? (kFailed | kEof) : kFailed;
}

int next(InputStream& s) {
  consume_char(s);
  return peek_char(s);
}

}  // namespace

void read_number(InputStream& s, float& target) {
  if (s.state != kGood) return;
  flush_tie(s);
  int c = peek_char(s);
  while (is_blank(c)) c = next(s);
  if (c == kEndMarker) return no_number(s, c);
  bool negative = c == '-';
  if (is_sign(c)) c = next(s);

  Extended v = 0;
  std::int32_t e = 0;
  bool any_digit = false;
  for (; is_digit(c); c = next(s)) {
    v = v * 10 + Extended(c - '0');
    any_digit = true;
  }
  if (c == '.') {
    for (c = next(s); is_digit(c); c = next(s)) {
      v = v * 10 + Extended(c - '0');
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
