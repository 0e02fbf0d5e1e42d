#include "textio/byte_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace textio {
namespace {

// Against memchr, for every span up to three pieces long, every place of
// the byte sought (none included), every byte value as the one sought, and
// the byte sought in the slack too, which the search must not report.
TEST(FindByte, AgreesWithMemchrForEveryLengthPlaceAndValue) {
  constexpr std::size_t kLongest = 48;
  for (int c = 0; c < 256; ++c) {
    for (std::size_t length = 0; length <= kLongest; ++length) {
      for (std::size_t place = 0; place <= length; ++place) {
        std::vector<unsigned char> bytes(length + kSearchSlack, static_cast<unsigned char>(c));
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(c ^ (1 + i % 255));
        if (place < length) bytes[place] = static_cast<unsigned char>(c);
        const void* found = std::memchr(bytes.data(), c, length);
        std::size_t expected =
            found != nullptr ? std::size_t(static_cast<const unsigned char*>(found) - bytes.data()) : length;
        ASSERT_EQ(find_byte(bytes.data(), length, static_cast<unsigned char>(c)), expected)
            << "byte " << c << ", length " << length << ", place " << place;
        ASSERT_EQ(
            find_byte<detail::matches_in_piece_portable>(bytes.data(), length, static_cast<unsigned char>(c)),
            expected)
            << "portable: byte " << c << ", length " << length << ", place " << place;
      }
    }
  }
}

// The target's vector compare gives the portable one's mask for every byte
// sought in every place, among bytes of every value.
TEST(MatchesInPiece, IsThePortableMaskForEveryByteAndPlace) {
  unsigned char piece[detail::kPiece];
  for (int c = 0; c < 256; ++c) {
    for (int other = 0; other < 256; ++other) {
      for (std::size_t i = 0; i < detail::kPiece; ++i)
        piece[i] = static_cast<unsigned char>((i * 7 + std::size_t(other)) % 3 == 0 ? c : other);
      ASSERT_EQ(detail::matches_in_piece(piece, static_cast<unsigned char>(c)),
                detail::matches_in_piece_portable(piece, static_cast<unsigned char>(c)))
          << "byte " << c << " among " << other;
    }
  }
}

// The first of several is found, wherever the span starts.
TEST(FindByte, FindsTheFirstOfSeveralAtAnyStart) {
  unsigned char bytes[64 + kSearchSlack] = {};
  std::memset(bytes, 'x', sizeof bytes);
  bytes[20] = bytes[21] = bytes[40] = '\n';
  for (std::size_t start = 0; start <= 20; ++start) {
    EXPECT_EQ(find_byte(bytes + start, 64 - start, '\n'), 20 - start);
  }
  EXPECT_EQ(find_byte(bytes + 22, 42, '\n'), 18u);
}

}  // namespace
}  // namespace textio
