/*
 * Turns a float into decimal text with Soft arithmetic. render scales the value to a mantissa r.m
 * and a decimal exponent r.e, round_at adds half a unit at the last printed place, and body_digits
 * then takes digits off r.m, using it up. Rounding has to come first, because the digits are cut,
 * not rounded.
 */
#include <cstdint>

#include "tests/model/model_steps.h"
#include "tests/model/soft_extended.h"

namespace model {
namespace {

const int kP = 6;
const double kTable[21] = {0.5,   0.05,  0.005, 5e-4,  5e-5,  5e-6,  5e-7,  5e-8,  5e-9,  5e-10, 5e-11,
                           5e-12, 5e-13, 5e-14, 5e-15, 5e-16, 5e-17, 5e-18, 5e-19, 5e-20, 5e-21};

struct Record {
  bool zero = false;
  std::int16_t e = 0;
  Soft m;
};

const Soft kTen = soft_from_int(10);
const Soft kOne = soft_from_int(1);

void round_at(Record& r, int i) {
  if (r.zero || i < 0 || i > 20) return;
  r.m = r.m + soft_from_double(kTable[i]);
  // The mantissa must be below 10 before digit runs, or the character would pass '9'.
  if (r.m >= kTen) {
    r.m = r.m / kTen;
    r.e = std::int16_t(r.e + 1);
  }
}

char digit(Record& r) {
  std::int64_t d = integer_part(r.m);
  r.m = (r.m - soft_from_int(d)) * kTen;
  return char(48 + d);
}

// Items 2 to 5 of the fixed body: digits, point, p places, zeros removed.
std::string body_digits(Record& r) {
  std::string out;
  int n = r.e + 1;
  if (n <= 0) {
    out += "0";
  } else {
    while (n > 0) {
      out += digit(r);
      --n;
    }
  }
  out += ".";
  for (int k = 0; k < kP; ++k) {
    // For 0.00123, e = -3 and n starts at -2: two zeros, then 1, 2, 3, 0 from m = 1.23.
    if (n < 0) {
      out += "0";
      ++n;
    } else {
      out += digit(r);
    }
  }
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

std::string render(float input) {
  Soft x = soft_from_float(input);
  Record r;
  bool sign = false;
  if (is_zero(x)) {
    r.zero = true;
  } else {
    if (x.negative) {
      sign = true;
      x = negate(x);
    }
    int b = binary_exponent(x);
    // An estimate of the decimal exponent, cut toward zero. 0.5 has b = -1 and e = 0, which the
    // step below 1 turns into 5 and -1. 12 has b = 3 and e = 0, so m stays 12 until round_at makes
    // it 1.2 with e = 1.
    std::int32_t e = 2466 * b / 8192;
    if (e != 0) {
      Soft f = kTen;
      Soft g = kOne;
      std::int32_t k = e < 0 ? -e : e;
      // Builds g = 10^|e| by squaring: for k = 6, f becomes 100, g takes it, f becomes 10^4, and g
      // ends at 10^6.
      do {
        while (k % 2 == 0) {
          f = f * f;
          k /= 2;
        }
        g = g * f;
        k -= 1;
      } while (k != 0);
      x = e > 0 ? x / g : x * g;
    }
    if (x < kOne) {
      x = x * kTen;
      e -= 1;
    }
    r.e = std::int16_t(e);
    r.m = x;
  }
  std::string body;
  if (r.e >= -4 && r.e <= kP) {
    round_at(r, r.e + kP);
    body = body_digits(r);
  } else {
    round_at(r, kP);
    int big_e = r.e;
    // body_digits then prints one digit before the point. big_e is taken after round_at, which may
    // have raised the exponent.
    r.e = 0;
    body = body_digits(r) + "e" + (big_e < 0 ? "-" : "+");
    int a = big_e < 0 ? -big_e : big_e;
    if (a >= 1000) body += char('0' + a / 1000 % 10);
    if (a >= 100) body += char('0' + a / 100 % 10);
    body += char('0' + a / 10 % 10);
    body += char('0' + a % 10);
  }
  return sign ? "-" + body : body;
}

}  // namespace model
