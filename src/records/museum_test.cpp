#include "records/museum.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "textio/input_stream.h"
#include "textio/number_read.h"

namespace catalogue {
namespace {

std::string decimal_of(float price) {
  Museum record{};
  set_price(record, price);
  return price_decimal(record);
}

// What the run reads from the whole text, and whether it took it all.
bool read_whole(const std::string& text, float& value) {
  textio::MemoryInput in(text);
  textio::read_number(in, value);
  return in.state() == textio::StreamState::good && in.peek_char() == textio::kEndMarker;
}

std::size_t significant_digits(const std::string& text) {
  std::string digits;
  for (char c : text.substr(0, text.find('e'))) {
    if (c >= '0' && c <= '9') digits += c;
  }
  std::size_t first = digits.find_first_not_of('0');
  std::size_t last = digits.find_last_not_of('0');
  return first == std::string::npos ? 1 : last - first + 1;
}

// Every kind of value a record can hold: the read saturates beyond the
// float range and keeps a minus on zero, and a blank record holds 0.
TEST(PriceDecimal, IsTheShortestTextOfEachKindOfPrice) {
  struct Case {
    float price;
    const char* text;
  } cases[] = {
      {99.99f, "99.99"},
      {75.5f, "75.5"},
      {500, "500"},
      {0, "0"},
      {-0.0f, "-0"},
      {-3, "-3"},
      {0.1f, "0.1"},
      {1.0f / 3, "0.33333334"},
      {123456.7f, "123456.7"},
      {16777216, "16777216"},
      {1e7f, "10000000"},
      {1e20f, "100000000000000000000"},
      {1e21f, "1e+21"},
      {1e-7f, "0.0000001"},
      {1e-8f, "1e-8"},
      {FLT_MAX, "3.4028235e+38"},
      {-FLT_MAX, "-3.4028235e+38"},
      {FLT_MIN, "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {-std::numeric_limits<float>::denorm_min(), "-1e-45"},
      // Beside powers of ten, where the digits' unit changes, and among
      // the subnormal floats.
      {0x1.8ffffep+6f, "99.99999"},
      {0x1.900002p+6f, "100.00001"},
      {0x1.a36e2cp-14f, "0.00009999999"},
      {0x1.a36e3p-14f, "0.000100000005"},
      {0x1.fb0f6ap-94f, "9.9999994e-29"},
      {0x1.4adf4ap+86f, "9.999999e+25"},
      {0x1.16c1p-133f, "9.9998e-41"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decimal_of(c.price), c.text) << c.price;
  }
}

// Floats spread over the whole finite range, both signs: each text reads
// back, by the run's own read, to the same float, and has no more digits
// than the shortest text that a correctly rounded read takes back.
TEST(PriceDecimal, ReadsBackToTheSameFloatAcrossTheRange) {
  const std::uint32_t kStep = 65537;  // prime, so every digit of the bits varies
  std::size_t checked = 0;
  for (std::uint64_t bits = 0; bits < (std::uint64_t(1) << 32); bits += kStep) {
    float price = std::bit_cast<float>(std::uint32_t(bits));
    if (!std::isfinite(price)) continue;
    std::string text = decimal_of(price);
    float read = 0;
    ASSERT_TRUE(read_whole(text, read)) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::uint32_t(bits)) << text;
    char shortest[32];
    std::to_chars_result end = std::to_chars(shortest, shortest + sizeof shortest, price);
    ASSERT_LE(significant_digits(text), significant_digits(std::string(shortest, end.ptr))) << text;
    ++checked;
  }
  EXPECT_GT(checked, 60000u);
}

}  // namespace
}  // namespace catalogue
