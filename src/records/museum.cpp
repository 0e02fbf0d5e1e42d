#include "records/museum.h"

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
// too; and so does a correctly rounded read, as a spreadsheet's or a
// script's is, since the run's saturates: "4e+38" is the largest float to
// the run but out of range to them.
bool reads_back(const std::string& text, float value) {
  textio::MemoryInput in(text);
  float read = 0;
  textio::read_number(in, read);
  float elsewhere = 0;
  std::from_chars_result parsed = std::from_chars(text.data(), text.data() + text.size(), elsewhere);
  return in.state() == textio::StreamState::good && in.peek_char() == textio::kEndMarker &&
         std::bit_cast<std::uint32_t>(read) == std::bit_cast<std::uint32_t>(value) &&
         parsed.ec == std::errc() && elsewhere == value;
}

// digits times ten to the scale, written as a plain decimal or, far from
// 1, with an exponent, in the form that JavaScript and JSON writers use.
std::string decimal_text(bool negative, std::uint64_t digits, int scale) {
  while (digits != 0 && digits % 10 == 0) {
    digits /= 10;
    ++scale;
  }
  const std::string d = std::to_string(digits);
  const int n = int(d.size());
  const int exponent = n - 1 + scale;  // of the leading digit
  std::string text = negative ? "-" : "";
  if (digits == 0) {
    text += '0';
  } else if (exponent < -7 || exponent >= 21) {
    text += d.front();
    if (n > 1) text.append(".").append(d, 1);
    text.append(exponent < 0 ? "e-" : "e+").append(std::to_string(std::abs(exponent)));
  } else if (scale >= 0) {
    text.append(d).append(std::size_t(scale), '0');
  } else if (exponent >= 0) {
    const int whole = n + scale;  // digits before the point
    text.append(d, 0, std::size_t(whole)).append(".").append(d, std::size_t(whole));
  } else {
    text.append("0.").append(std::size_t(-exponent - 1), '0').append(d);
  }
  return text;
}

// The decimal of `precision` significant digits nearest the value, as
// digits and the scale of the last one.
void nearest_digits(float value, int precision, std::uint64_t& digits, int& scale) {
  char buffer[32];
  std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                               std::chars_format::scientific, precision - 1);
  digits = 0;
  const char* at = buffer;
  for (; *at != 'e'; ++at) {
    if (*at != '.') digits = digits * 10 + std::uint64_t(*at - '0');
  }
  int exponent = 0;
  std::from_chars(at + 1 + (at[1] == '+'), written.ptr, exponent);
  scale = exponent - (precision - 1);
}

// The fewest significant digits of any decimal that a correctly rounded
// read takes to the value: the shortest scientific form has them, its
// exponent's length being the same for every float.
int shortest_digits(float value) {
  char buffer[32];
  std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  int digits = 0;
  for (const char* at = buffer; at != written.ptr && *at != 'e'; ++at) digits += *at != '.';
  return digits;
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
  std::uint64_t digits = 0;
  int scale = 0;
  // No decimal of fewer digits reads back elsewhere, which reads_back asks.
  for (int precision = shortest_digits(value); precision < kMostDigits; ++precision) {
    nearest_digits(value, precision, digits, scale);
    // The run's read rounds in its own arithmetic: where the nearest
    // decimal falls just past a rounding boundary, the one beside it may
    // still read back.
    for (std::uint64_t candidate : {digits, digits - 1, digits + 1}) {
      std::string text = decimal_text(negative, candidate, scale);
      if (reads_back(text, value)) return text;
    }
  }
  nearest_digits(value, kMostDigits, digits, scale);
  return decimal_text(negative, digits, scale);
}

}  // namespace catalogue
