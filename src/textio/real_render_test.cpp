/*
 * Checks render_real against expected texts, from a shared table and from edge cases on both sides
 * of the switch between the integer path and the digit steps.
 */
#include "textio/real_render.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

#include "tests/render_examples.h"

namespace textio {
namespace {

using testing_support::RenderExample;

// The sign part carries the minus; the body never does.
void expect_rendering(const RenderExample& c) {
  RealText text;
  render_real(c.value, text);
  std::string want = c.text;
  bool negative = want[0] == '-';
  EXPECT_EQ(text.negative, negative) << c.text;
  // The body has no terminator, so length bounds it.
  EXPECT_EQ(std::string(text.body, text.length), want.substr(negative ? 1 : 0));
}

TEST(RealRender, WorkedExamples) {
  for (const RenderExample& c : testing_support::kWorkedRenderings) expect_rendering(c);
}

TEST(RealRender, EdgeCases) {
  // Negative zero is not below 0, so it carries no minus. 1.0000005f is stored as about
  // 1.00000048: 1000000.48 millionths plus a half cuts to 1000000, hence "1". From 2^24 up the
  // exponent form takes over.
  const RenderExample cases[] = {
      {-0.0f, "0"},
      {1.0f, "1"},
      {123456.7f, "123456.703125"},
      {999999.9f, "999999.875"},
      {2.675f, "2.675"},
      {1.0000005f, "1"},
      {10000000.0f, "10000000"},
      {16777215.0f, "16777215"},
      {20000000.0f, "2e+07"},
      {0.00015f, "0.00015"},
      {0.000099f, "9.9e-05"},
      {12.125f, "12.125"},
      {-5.0f, "-5"},
      {FLT_MAX, "3.402823e+38"},
      {-FLT_MAX, "-3.402823e+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298e-45"},
      {FLT_MIN, "1.175494e-38"},
  };
  for (const RenderExample& c : cases) expect_rendering(c);
}

}  // namespace
}  // namespace textio
