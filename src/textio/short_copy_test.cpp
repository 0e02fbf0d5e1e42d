#include "textio/short_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace textio {
namespace {

// Against memmove, for every length across each way of copying, and every
// overlap of the two runs either way: no byte outside the destination
// changes.
TEST(CopyShort, AgreesWithMemmoveForEveryLengthAndOverlap) {
  constexpr std::size_t kLongest = 70;
  constexpr std::size_t kRoom = 3 * kLongest;
  for (std::size_t length = 0; length <= kLongest; ++length) {
    for (std::size_t from = 0; from <= 2 * kLongest; from += 1 + from / 16) {
      for (std::size_t to = 0; to <= 2 * kLongest; to += 1 + to / 16) {
        std::vector<unsigned char> want(kRoom);
        for (std::size_t i = 0; i < kRoom; ++i) want[i] = static_cast<unsigned char>(i * 7 + 1);
        std::vector<unsigned char> got = want;
        std::memmove(want.data() + to, want.data() + from, length);
        copy_short(got.data() + to, got.data() + from, length);
        ASSERT_EQ(got, want) << "length " << length << ", from " << from << ", to " << to;
      }
    }
  }
}

}  // namespace
}  // namespace textio
