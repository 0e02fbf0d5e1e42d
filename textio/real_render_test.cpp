/*
 * Checks render_real against exact texts, comparing the sign apart from the body. Each case runs
 * through one parameterized test.
 */
#include "textio/real_render.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

namespace textio {
namespace {

struct RenderCase {
  float value;
  const char* sign;
  const char* body;
};

// GoogleTest finds this by argument-dependent lookup and prints the body for a failing case.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.body; }


class RealRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RealRender, GivesSignAndBody) {
  const RenderCase& c = GetParam();
  RealText text;
  render_real(c.value, text);
  EXPECT_EQ(text.negative ? "-" : "", std::string(c.sign)) << c.body;
  // The body has no terminating null, so the string is built from its length.
  EXPECT_EQ(std::string(text.body, text.length), c.body);
}

// 0.0001f lies just below 1e-4, so it scales to 9.9999997 with exponent -5 and takes the exponent
// form; rounding then carries it to 1e-04. For 123456784 the estimate is 7 and the mantissa
// 12.3456784, so the half unit 5e-7 is added before the division by 10, and the last digit stays
// 7.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, RealRender,
    ::testing::Values(RenderCase{0.0f, "", "0"}, RenderCase{150.0f, "", "150"},
                      RenderCase{12.5f, "", "12.5"}, RenderCase{0.1f, "", "0.1"},
                      RenderCase{3.14159265f, "", "3.141593"}, RenderCase{0.0001f, "", "1e-04"},
                      RenderCase{0.00001f, "", "1e-05"}, RenderCase{1234567.0f, "", "1234567"},
                      RenderCase{12345678.0f, "", "12345678"}, RenderCase{-2.5f, "-", "2.5"},
                      RenderCase{99.99f, "", "99.989998"}, RenderCase{35.5f, "", "35.5"},
                      RenderCase{0.001f, "", "0.001"},
                      RenderCase{16777216.0f, "", "1.677722e+07"},
                      RenderCase{100000000.0f, "", "1e+08"},
                      RenderCase{123456784.0f, "", "1.234567e+08"}));

// 16777215 has binary exponent 23, and 2466 * 23 / 8192 gives 6, so it stays in fixed form; from
// 16777216 on the estimate is 7. Negative zero compares equal to zero and so gets no sign.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RealRender,
    ::testing::Values(RenderCase{-0.0f, "", "0"}, RenderCase{1.0f, "", "1"},
                      RenderCase{123456.7f, "", "123456.703125"},
                      RenderCase{999999.9f, "", "999999.875"}, RenderCase{2.675f, "", "2.675"},
                      RenderCase{1.0000005f, "", "1"}, RenderCase{10000000.0f, "", "10000000"},
                      RenderCase{16777215.0f, "", "16777215"},
                      RenderCase{20000000.0f, "", "2e+07"}, RenderCase{0.00015f, "", "0.00015"},
                      RenderCase{0.000099f, "", "9.9e-05"}, RenderCase{12.125f, "", "12.125"},
                      RenderCase{-5.0f, "-", "5"}, RenderCase{FLT_MAX, "", "3.402823e+38"},
                      RenderCase{-FLT_MAX, "-", "3.402823e+38"},
                      RenderCase{std::numeric_limits<float>::denorm_min(), "", "1.401298e-45"},
                      RenderCase{FLT_MIN, "", "1.175494e-38"}));

}  // namespace
}  // namespace textio
