/*
 * Checks the number read through real files: a case writes its text to a temporary file, reads one
 * number, then compares the value, the flags and the unread rest. The target starts from a marker
 * value, so a read that stores nothing can be told from one that stores zero. A separate test
 * starts from a stream already at its end.
 */
#include "textio/number_read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>

#include "tests/input_rest.h"
#include "tests/temp_dir.h"

namespace textio {
namespace {

using testing_support::TempDir;

// No case's text reads as -7, so finding it afterwards means that nothing was stored.
constexpr float kUnchanged = -7.0f;

using testing_support::rest_of;

struct NumberCase {
  std::string text;
  float value;
  int state;
  std::string rest;
};

// GoogleTest finds this by argument-dependent lookup and prints the input text for a failing case.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }


class NumberRead : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRead, GivesValueFlagsAndRest) {
  const NumberCase& c = GetParam();
  TempDir dir;
  dir.write("in", c.text);
  InputStream s;
  open_input(s, dir.file("in").c_str());
  float target = kUnchanged;
  read_number(s, target);
  // Bits are compared because -0.0f == 0.0f holds, and the case "-0.000e99999" must keep its sign.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(target), std::bit_cast<std::uint32_t>(c.value))
      << "'" << c.text << "' gave " << target;
  EXPECT_EQ(s.state, c.state) << c.text;
  s.state = kGood;  // to look at what stays unconsumed
  EXPECT_EQ(rest_of(s), c.rest) << c.text;
}

// In "2.5E-1" the digits give 25 with exponent -1, the written exponent makes it -2, and 25 / 100
// is 0.25. "1e5000" passes the highest scale, becomes DBL_MAX and is clamped to FLT_MAX. "12e x"
// loses its 12: the e is consumed before the missing digit shows, and nothing is put back.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberRead,
    ::testing::Values(
        NumberCase{"  12.50 rest", 12.5f, kGood, " rest"},
        NumberCase{"7\n", 7.0f, kGood, "\n"},
        NumberCase{".5", 0.5f, kGood, ""},
        NumberCase{"5.", 5.0f, kGood, ""},
        NumberCase{"-0.25", -0.25f, kGood, ""},
        NumberCase{"+3", 3.0f, kGood, ""},
        NumberCase{"1e3", 1000.0f, kGood, ""},
        NumberCase{"2.5E-1", 0.25f, kGood, ""},
        NumberCase{"12.3", 12.3f, kGood, ""},
        NumberCase{"99.99", 99.99f, kGood, ""},
        NumberCase{"\n\n\t\v\f 42x", 42.0f, kGood, "x"},
        NumberCase{"150rub", 150.0f, kGood, "rub"},
        NumberCase{"12,5", 12.0f, kGood, ",5"},
        NumberCase{"12", 12.0f, kGood, ""},
        NumberCase{"1e39", FLT_MAX, kGood, ""},
        NumberCase{"-1e39", -FLT_MAX, kGood, ""},
        NumberCase{"1e-40", 9.99994610111476e-41f, kGood, ""},
        NumberCase{"1e-50", 0.0f, kGood, ""},
        NumberCase{"1e5000", FLT_MAX, kGood, ""},
        NumberCase{"1e-5000", 0.0f, kGood, ""},
        NumberCase{"1e999999999999", FLT_MAX, kGood, ""},
        NumberCase{"0e5000", 0.0f, kGood, ""},
        NumberCase{"-0.000e99999", -0.0f, kGood, ""},
        NumberCase{"123456789012345678901234567890", 1.2345679e29f, kGood, ""},
        NumberCase{"0.000000000000000000000000000000000000000000001401298464324817", 1.4e-45f,
                   kGood, ""},
        NumberCase{"340282356779733661637539395458142568447.9", FLT_MAX, kGood, ""},
        NumberCase{"abc", kUnchanged, kFailed, "abc"},
        NumberCase{"- 5", kUnchanged, kFailed, " 5"},
        NumberCase{".x", kUnchanged, kFailed, "x"},
        NumberCase{"12e x", kUnchanged, kFailed, " x"},
        NumberCase{"12ex", kUnchanged, kFailed, "x"},
        NumberCase{"12e+x", kUnchanged, kFailed, "x"},
        NumberCase{"\xA0" "5", kUnchanged, kFailed, "\xA0" "5"},
        NumberCase{" \n\t \n", kUnchanged, kEof | kFailed, ""},
        NumberCase{"", kUnchanged, kEof | kFailed, ""},
        NumberCase{"-", kUnchanged, kEof | kFailed, ""},
        NumberCase{"1e", kUnchanged, kEof | kFailed, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(NumberRead, StreamAtEndOfFileReadsNothing) {
  TempDir dir;
  dir.write("in", "x\n5");
  InputStream s;
  open_input(s, dir.file("in").c_str());
  char line[8];
  read_line(s, line, 8);
  // The second line, "5", meets the end of the data after one character, which sets kEof without
  // kFailed.
  read_line(s, line, 8);
  ASSERT_EQ(s.state, kEof);
  float target = kUnchanged;
  read_number(s, target);
  EXPECT_EQ(target, kUnchanged);
  // Unlike read_line, read_number returns from a stream that is not good without adding kFailed.
  EXPECT_EQ(s.state, kEof);
}

}  // namespace
}  // namespace textio
