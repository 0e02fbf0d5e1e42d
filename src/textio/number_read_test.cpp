/*
 * Checks what read_number stores, which flags it leaves and where it stops in the input. Most
 * checks are rows of one table, run by one parameterised test that feeds a text from memory, reads
 * once, then compares the stored bits, the state and the unread rest. Two further tests cover what
 * a row cannot set up: a stream already at its end before the read, and a tied output. The target
 * starts at a marker value, so a read that stores nothing shows.
 */
#include "textio/number_read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>

#include "tests/input_rest.h"
#include "tests/labelled_case.h"
#include "textio/output_stream.h"

namespace textio {
namespace {

// No text in the table reads as -7, so a target that still holds it was not stored to.
constexpr float kUnchanged = -7.0f;

using testing_support::rest_of;

// One text and all that one read of it must leave behind. A row for a failed read has kUnchanged
// as its value, and its rest begins after whatever the scan had consumed before it gave up.
struct NumberCase : testing_support::Labelled {
  std::string text;
  float value;
  StreamState state;
  std::string rest;
};

class NumberRead : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberRead, GivesValueFlagsAndRest) {
  const NumberCase& c = GetParam();
  MemoryInput s(c.text);
  float target = kUnchanged;
  read_number(s, target);
  // The bits are compared because 0.0f == -0.0f holds: the row "-0.000e99999" must give the zero
  // with its sign bit set, and a plain comparison would let either zero pass.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(target), std::bit_cast<std::uint32_t>(c.value))
      << "'" << c.text << "' gave " << target;
  EXPECT_EQ(s.state(), c.state) << c.text;
  s.clear_state();  // to look at what stays unconsumed
  EXPECT_EQ(rest_of(s), c.rest) << c.text;
}

// The scan gathers the digits as a whole number and scales once: "12.50" gives 1250 with scale -2,
// so 1250 / 100 = 12.5. In "1e999999999999" the exponent grows 9, 99, 999, 9999, 99999 and then
// stops, being past 49320; that is above the highest scale, so the value saturates to FLT_MAX.
// Failed rows show that nothing is put back: "- 5" leaves " 5", and "12e x" leaves " x" with the
// 12 lost and the target untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberRead,
    ::testing::Values(
        NumberCase{{"blanks before and a blank after"}, "  12.50 rest", 12.5f, StreamState::good, " rest"},
        NumberCase{{"integer before a line break"}, "7\n", 7.0f, StreamState::good, "\n"},
        NumberCase{{"fraction only"}, ".5", 0.5f, StreamState::good, ""},
        NumberCase{{"point without decimals"}, "5.", 5.0f, StreamState::good, ""},
        NumberCase{{"minus sign"}, "-0.25", -0.25f, StreamState::good, ""},
        NumberCase{{"plus sign"}, "+3", 3.0f, StreamState::good, ""},
        NumberCase{{"exponent"}, "1e3", 1000.0f, StreamState::good, ""},
        NumberCase{{"capital E and negative exponent"}, "2.5E-1", 0.25f, StreamState::good, ""},
        NumberCase{{"inexact decimal"}, "12.3", 12.3f, StreamState::good, ""},
        NumberCase{{"inexact price"}, "99.99", 99.99f, StreamState::good, ""},
        NumberCase{{"every blank is skipped"}, "\n\n\t\v\f 42x", 42.0f, StreamState::good, "x"},
        NumberCase{{"letters after the number stay"}, "150rub", 150.0f, StreamState::good, "rub"},
        NumberCase{{"comma is no point"}, "12,5", 12.0f, StreamState::good, ",5"},
        NumberCase{{"ends at the end of the data"}, "12", 12.0f, StreamState::good, ""},
        NumberCase{{"above the float range"}, "1e39", FLT_MAX, StreamState::good, ""},
        NumberCase{{"below the float range"}, "-1e39", -FLT_MAX, StreamState::good, ""},
        NumberCase{{"subnormal"}, "1e-40", 9.99994610111476e-41f, StreamState::good, ""},
        NumberCase{{"below the subnormals"}, "1e-50", 0.0f, StreamState::good, ""},
        NumberCase{{"beyond the extended range"}, "1e5000", FLT_MAX, StreamState::good, ""},
        NumberCase{{"below the extended range"}, "1e-5000", 0.0f, StreamState::good, ""},
        NumberCase{{"exponent digits beyond the stop"}, "1e999999999999", FLT_MAX, StreamState::good, ""},
        NumberCase{{"zero with a huge exponent"}, "0e5000", 0.0f, StreamState::good, ""},
        NumberCase{{"negative zero with a huge exponent"}, "-0.000e99999", -0.0f, StreamState::good, ""},
        NumberCase{{"thirty digits"}, "123456789012345678901234567890", 1.2345679e29f, StreamState::good, ""},
        NumberCase{{"smallest subnormal written out"},
                   "0.000000000000000000000000000000000000000000001401298464324817",
                   1.4e-45f,
                   StreamState::good,
                   ""},
        NumberCase{{"just below the rounding to infinity"},
                   "340282356779733661637539395458142568447.9",
                   FLT_MAX,
                   StreamState::good,
                   ""},
        NumberCase{{"no digit"}, "abc", kUnchanged, StreamState::failed, "abc"},
        NumberCase{{"blank after the sign"}, "- 5", kUnchanged, StreamState::failed, " 5"},
        NumberCase{{"point without digits"}, ".x", kUnchanged, StreamState::failed, "x"},
        NumberCase{{"blank after the e"}, "12e x", kUnchanged, StreamState::failed, " x"},
        NumberCase{{"letter after the e"}, "12ex", kUnchanged, StreamState::failed, "x"},
        NumberCase{{"letter after the exponent sign"}, "12e+x", kUnchanged, StreamState::failed, "x"},
        NumberCase{{"0xA0 is no blank"},
                   "\xA0"
                   "5",
                   kUnchanged,
                   StreamState::failed,
                   "\xA0"
                   "5"},
        NumberCase{{"only blanks"}, " \n\t \n", kUnchanged, StreamState::eof | StreamState::failed, ""},
        NumberCase{{"empty data"}, "", kUnchanged, StreamState::eof | StreamState::failed, ""},
        NumberCase{
            {"sign at the end of the data"}, "-", kUnchanged, StreamState::eof | StreamState::failed, ""},
        NumberCase{
            {"e at the end of the data"}, "1e", kUnchanged, StreamState::eof | StreamState::failed, ""}),
    testing_support::case_name<NumberCase>);

// The second read_line takes the "5" and meets the end, which sets eof. read_number then returns
// at its first test, so failed is not added, unlike the row with empty data, where the read starts
// on a good stream and meets the end itself.
TEST(NumberRead, StreamAtEndOfFileReadsNothing) {
  MemoryInput s("x\n5");
  char line[8];
  s.read_line(line, 8);
  s.read_line(line, 8);
  ASSERT_EQ(s.state(), StreamState::eof);
  float target = kUnchanged;
  read_number(s, target);
  EXPECT_EQ(target, kUnchanged);
  EXPECT_EQ(s.state(), StreamState::eof);
}

// Unlike the other reads, it flushes the tied output even when the input
// is already buffered.
TEST(NumberRead, FlushesTheTiedOutputEveryTime) {
  char room[16];
  MemoryOutput out(room);
  MemoryInput in("1 2");
  in.tie_to(&out);
  float target = 0;
  out.write_text("a");
  read_number(in, target);
  out.write_text("b");
  read_number(in, target);
  // stored() shows what flushes have passed on, and the test never flushes out itself. The "b" can
  // therefore have got there through the second read alone.
  EXPECT_EQ(out.stored(), "ab");
  EXPECT_EQ(target, 2.0f);
}

}  // namespace
}  // namespace textio
