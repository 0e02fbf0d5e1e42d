// The program's rendering and number read against the independent model of
// the double-extended steps: whole binades, the extremes, and seeded random
// samples of bit patterns and texts.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>

#include "arithmetic/extended.h"
#include "tests/model/model_steps.h"
#include "tests/render_examples.h"
#include "tests/rendered.h"
#include "textio/number_read.h"
#include "textio/real_render.h"

namespace {

using testing_support::rendered;

// Each test hands the same bit pattern or text to the program and to the model and demands an
// exact match: the string for a rendering, and for a read at least the bits of the float. Ranges
// of floats are walked as integers, because adding one to a pattern gives the next float of the
// same sign. The random tests seed their generators with constants, so one build meets the same
// inputs on each run.
float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Compares the bit patterns first to last; stops at the first few faults.
void expect_same_renderings(std::uint32_t first, std::uint32_t last) {
  int faults = 0;
  // The counter is 64 bits wide so that it can pass a last of 0xFFFFFFFF; a 32-bit one would wrap
  // to 0 and never end the loop.
  for (std::uint64_t bits = first; bits <= last && faults < 5; ++bits) {
    float x = from_bits(std::uint32_t(bits));
    std::string want = model::render(x);
    std::string got = rendered(x);
    if (got != want) {
      ++faults;
      ADD_FAILURE() << std::hex << "bits 0x" << bits << ": program '" << got << "', model '" << want << "'";
    }
  }
}

std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }

// This checks the model alone against fixed texts, since the other rendering tests take its answer
// as the standard.
TEST(RenderExactness, ModelGivesTheWorkedExamples) {
  for (const testing_support::RenderExample& example : testing_support::kWorkedRenderings) {
    EXPECT_EQ(model::render(example.value), example.text);
  }
}

class Binade : public ::testing::TestWithParam<float> {};

TEST_P(Binade, EveryValueAgreesWithTheModel) {
  // The mask keeps sign and exponent and clears the 23 fraction bits, so any member names its
  // binade: 10.0f is 0x41200000, which gives 0x41000000 to 0x417FFFFF, from 8 to just below 16.
  std::uint32_t first = bits_of(GetParam()) & 0xFF800000u;
  expect_same_renderings(first, first + 0x7FFFFF);
}

INSTANTIATE_TEST_SUITE_P(Binades, Binade,
                         ::testing::Values(1.0f, 10.0f, 1000.0f, 8388608.0f, 16777216.0f, 1e-4f, 1e-5f));

TEST(RenderExactness, ExtremesAndTheirNeighbours) {
  // Zero, the smallest and largest subnormals, the smallest normal, the largest finite float, 1
  // and 2 to the 24th.
  const std::uint32_t around[] = {0x00000000, 0x00000001, 0x007FFFFF, 0x00800000,
                                  0x7F7FFFFF, 0x3F800000, 0x4B800000};
  for (std::uint32_t centre : around) {
    // Both ends are clamped: for centre 1 the unsigned subtraction would wrap to a huge start, and
    // past 0x7F7FFFFF come infinity and the NaNs.
    std::uint32_t low = centre < 16 ? 0 : centre - 16;
    std::uint32_t high = centre > 0x7F7FFFFF - 16 ? 0x7F7FFFFF : centre + 16;
    expect_same_renderings(low, high);
    // The same range again with the sign bit set, which takes in negative zero.
    expect_same_renderings(low | 0x80000000u, high | 0x80000000u);
  }
}

TEST(RenderExactness, MillionRandomBitPatterns) {
  std::mt19937 random(1);
  int faults = 0;
  for (int i = 0; i < 1000000 && faults < 5; ++i) {
    std::uint32_t bits = random();
    // All exponent bits set means infinity or NaN; these are skipped, so somewhat fewer than a
    // million patterns are compared.
    if ((bits & 0x7F800000u) == 0x7F800000u) continue;
    float x = from_bits(bits);
    if (rendered(x) != model::render(x)) {
      ++faults;
      ADD_FAILURE() << std::hex << "bits 0x" << bits << ": program '" << rendered(x) << "', model '"
                    << model::render(x) << "'";
    }
  }
}

// The text is the stream's whole data; what is left is counted by peeking.
template <class Real>
model::NumberResult program_read(const std::string& text, float start) {
  textio::MemoryInput s(text);
  float target = start;
  textio::read_number_in<Real>(s, target);
  // The state is copied before it is cleared and before the peeks below, so that it is the one the
  // read itself left.
  int state = int(s.state());
  s.clear_state();
  std::size_t left = 0;
  for (; s.peek_char() != textio::kEndMarker; s.consume_char()) ++left;
  return {target, state, text.size() - left};
}

std::string digits(std::mt19937_64& random, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += char('0' + random() % 10);
  return out;
}

// Texts around the edges: long digit strings, exponents in and far out of
// range, values near the float limits and the subnormals, and broken forms.
std::string random_number_text(std::mt19937_64& random) {
  // The order matters, as pieces are drawn by index: 0 to 2 are blanks, 3 and 4 signs, 6 to 9
  // exponent marks, and the last draw takes any of the twelve.
  static const char* const kPieces[] = {" ", "\t", "\n", "+", "-", ".", "e", "E", "e+", "e-", "x", ""};
  std::string text;
  if (random() % 4 == 0) text += kPieces[random() % 3];
  if (random() % 3 == 0) text += kPieces[3 + random() % 2];
  // Usually 0 to 8 digits, one time in six up to 44. None at all is wanted too, as it gives forms
  // such as ".5" or a bare "e3".
  int whole = int(random() % 6 == 0 ? random() % 45 : random() % 9);
  text += digits(random, whole);
  if (random() % 2 == 0) {
    text += '.';
    text += digits(random, int(random() % (random() % 5 == 0 ? 45 : 8)));
  }
  if (random() % 2 == 0) {
    text += kPieces[6 + random() % 4];
    static const int kExponents[] = {0,  1,  5,   30,   37,   38,   39,   44,     45,
                                     46, 50, 300, 4931, 4932, 4951, 5000, 493200, 1000000};
    int pick = kExponents[random() % (sizeof kExponents / sizeof kExponents[0])];
    // Shifts the pick by -2 to 2, so 38 becomes 36 to 40, on both sides of the largest float's
    // exponent. Below zero it is held at 0, because the sign comes from the piece before it.
    int exponent = pick + int(random() % 5) - 2;
    text += std::to_string(exponent < 0 ? 0 : exponent);
  }
  if (random() % 5 == 0) text += kPieces[random() % 12];
  return text;
}

// Both arithmetics where the hardware has the x87, so that the portable one
// is checked in every build.
template <class Real>
class NumberReadExactness : public ::testing::Test {};
using Arithmetics = std::conditional_t<arithmetic::kLongDoubleIsX87,
                                       ::testing::Types<long double, arithmetic::PortableExtended>,
                                       ::testing::Types<arithmetic::PortableExtended>>;
TYPED_TEST_SUITE(NumberReadExactness, Arithmetics);

TYPED_TEST(NumberReadExactness, RandomTextsAgreeWithTheModel) {
  std::mt19937_64 random(20261222);
  int faults = 0;
  for (int i = 0; i < 300000 && faults < 5; ++i) {
    std::string text = random_number_text(random);
    // The start of -7 shows whether a read wrote to its target, so both sides must also agree on
    // when to leave it alone.
    model::NumberResult want = model::read_number(text, -7.0f);
    model::NumberResult got = program_read<TypeParam>(text, -7.0f);
    // Bits are compared, as == would take -0 for 0.
    if (bits_of(got.target) != bits_of(want.target) || got.state != want.state ||
        got.consumed != want.consumed) {
      ++faults;
      ADD_FAILURE() << "'" << text << "': program " << got.target << " state " << got.state << " took "
                    << got.consumed << ", model " << want.target << " state " << want.state << " took "
                    << want.consumed;
    }
  }
}

TYPED_TEST(NumberReadExactness, NearestFloatsOfPrintedValuesAgree) {
  std::mt19937 random(5);
  for (int i = 0; i < 100000; ++i) {
    std::uint32_t bits = random() & 0x7FFFFFFFu;
    if (bits >= 0x7F800000u) continue;
    char text[64];
    // Prints 6 to 17 significant digits. Nine are enough to name a float uniquely, so shorter
    // texts may lie nearer to a neighbour and longer ones come closer to the exact value.
    std::snprintf(text, sizeof text, "%.*g", 6 + int(random() % 12), double(from_bits(bits)));
    model::NumberResult want = model::read_number(text, 0.0f);
    model::NumberResult got = program_read<TypeParam>(text, 0.0f);
    ASSERT_EQ(bits_of(got.target), bits_of(want.target)) << text;
  }
}

}  // namespace
