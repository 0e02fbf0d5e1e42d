#include "records/museum.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "textio/input_stream.h"
#include "textio/number_read.h"

namespace catalogue {
namespace {

// A float holds 24 bits: nine significant digits tell any two apart.
constexpr int kMostDigits = 9;

// The run's read of the whole text gives exactly this float, its sign
// too.
bool run_reads_back(const std::string& text, float value) {
  textio::MemoryInput in(text);
  float read = 0;
  textio::read_number(in, read);
  return in.state() == textio::StreamState::good && in.peek_char() == textio::kEndMarker &&
         std::bit_cast<std::uint32_t>(read) == std::bit_cast<std::uint32_t>(value);
}

// So does a correctly rounded read, as a spreadsheet's or a script's is;
// the run's saturates, so "4e+38" is the largest float to the run but out
// of range to them.
bool reads_back_elsewhere(const std::string& text, float value) {
  float elsewhere = 0;
  std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), elsewhere);
  return parsed.ec == std::errc() && elsewhere == value;
}

// digits times ten to the scale, written as a plain decimal or, far from
// 1, with an exponent, in the form that JavaScript and JSON writers use.
// Made in a buffer and copied once: the export makes one for each record.
std::string decimal_text(bool negative, std::uint64_t digits, int scale) {
  while (digits != 0 && digits % 10 == 0) {
    digits /= 10;
    ++scale;
  }
  char d[24] = {};
  const int n = int(std::to_chars(d, d + sizeof d, digits).ptr - d);
  const int exponent = n - 1 + scale;  // of the leading digit
  char text[64];                       // a sign, 21 places and a point at most
  char* at = text;
  auto put = [&at](const char* from, int length) { at = std::copy_n(from, length, at); };
  if (negative) *at++ = '-';
  if (digits == 0) {
    *at++ = '0';
  } else if (exponent < -7 || exponent >= 21) {
    *at++ = d[0];
    if (n > 1) {
      *at++ = '.';
      put(d + 1, n - 1);
    }
    put(exponent < 0 ? "e-" : "e+", 2);
    at = std::to_chars(at, text + sizeof text, std::abs(exponent)).ptr;
  } else if (scale >= 0) {
    put(d, n);
    at = std::fill_n(at, scale, '0');
  } else if (exponent >= 0) {
    const int whole = n + scale;  // digits before the point
    put(d, whole);
    *at++ = '.';
    put(d + whole, n - whole);
  } else {
    put("0.", 2);
    at = std::fill_n(at, -exponent - 1, '0');
    put(d, n);
  }
  return std::string(text, at);
}

// The digits of a scientific form ("d.ddde+XX"), and the scale of its last
// digit; gives how many digits it has.
int read_scientific(const char* form, const char* end, std::uint64_t& digits, int& scale) {
  digits = 0;
  int count = 0;
  const char* at = form;
  for (; *at != 'e'; ++at) {
    if (*at == '.') continue;
    digits = digits * 10 + std::uint64_t(*at - '0');
    ++count;
  }
  int exponent = 0;
  std::from_chars(at + 1 + (at[1] == '+'), end, exponent);
  scale = exponent - (count - 1);
  return count;
}

// The decimal of `precision` significant digits nearest the value, as
// digits and the scale of the last one.
void nearest_digits(float value, int precision, std::uint64_t& digits, int& scale) {
  char buffer[32];
  std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                               std::chars_format::scientific, precision - 1);
  read_scientific(buffer, written.ptr, digits, scale);
}

// The shortest scientific form's digits and scale: the fewest significant
// digits of any decimal that a correctly rounded read takes to the value,
// the exponent's length being the same for every float. Gives how many.
int shortest_digits(float value, std::uint64_t& digits, int& scale) {
  char buffer[32];
  std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  return read_scientific(buffer, written.ptr, digits, scale);
}

// 10 to the powers 0 to 22, which a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether the shortest form's digits are also the nearest of their number,
// which nearest_digits would give at its cost: when the value lies clearly
// within half a unit of them, a unit being 10 to their scale. The value in
// units is had in at most four roundings, each off by a part in 2^53, and
// is below 10^8 (the shortest form has at most 8 digits here): within
// 10^-7 of a unit, far inside the margin. A power of ten is left to
// nearest_digits, as the value may then lie just below it, where the
// nearest digits' unit is a tenth; a shortest form has no trailing zero,
// so its only power of ten is a 1.
bool shortest_is_nearest(float value, std::uint64_t digits, int scale) {
  if (digits == 1) return false;
  double units = std::fabs(double(value));
  for (; scale < -22; scale += 22) units *= 1e22;
  for (; scale > 22; scale -= 22) units /= 1e22;
  units = scale < 0 ? units * kExactTens[-scale] : units / kExactTens[scale];
  return std::fabs(units - double(digits)) < 0.49;
}

}  // namespace

std::string price_shown(const Museum& record) {
  const textio::RealText& price = record.price_text;
  return std::string(price.negative ? "-" : "") + std::string(price.body, price.length);
}

std::string price_decimal(const Museum& record) {
  const float value = record.price;
  const bool negative = std::signbit(value);
  if (value == 0) return negative ? "-0" : "0";
  std::uint64_t shortest = 0;
  int shortest_scale = 0;
  const int fewest = shortest_digits(value, shortest, shortest_scale);
  std::uint64_t digits = 0;
  int scale = 0;
  // No decimal of fewer digits reads back elsewhere.
  for (int precision = fewest; precision < kMostDigits; ++precision) {
    if (precision == fewest && shortest_is_nearest(value, shortest, shortest_scale)) {
      digits = shortest;
      scale = shortest_scale;
    } else {
      nearest_digits(value, precision, digits, scale);
    }
    // The run's read rounds in its own arithmetic: where the nearest
    // decimal falls just past a rounding boundary, the one beside it may
    // still read back.
    for (std::uint64_t candidate : {digits, digits - 1, digits + 1}) {
      std::string text = decimal_text(negative, candidate, scale);
      // The shortest form reads back elsewhere by its making.
      bool elsewhere =
          (candidate == shortest && scale == shortest_scale) || reads_back_elsewhere(text, value);
      if (elsewhere && run_reads_back(text, value)) return text;
    }
  }
  nearest_digits(value, kMostDigits, digits, scale);
  return decimal_text(negative, digits, scale);
}

}  // namespace catalogue
