#include "records/row_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/museum.h"
#include "records/museum_for_tests.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

using for_tests::museum;

std::string built_row(const Museum& m) {
  char room[kRowRoom];
  return std::string(room, build_row(m, room));
}

// The row as the stream's own writes give it: a bar, then each field in
// its column's width, the price by the real write, each followed by a bar.
std::string streamed_row(const Museum& m) {
  char room[4096];
  textio::MemoryOutput out(room);
  out.write_char('\xB3');
  const char* texts[] = {m.name, m.kind, m.address, nullptr, m.hours};
  const std::int16_t widths[] = {10, 11, 7, 6, 11};
  for (int i = 0; i < 5; ++i) {
    out.set_width(widths[i]);
    if (texts[i] != nullptr) {
      out.write_text(texts[i]);
    } else {
      out.write_real(m.price);
    }
    out.write_char('\xB3');
  }
  out.flush();
  return std::string(out.stored());
}

TEST(WriteRow, RightAlignsEachFieldInItsWidthAndNeverCuts) {
  std::string row = built_row(museum("Zoological Museum", "nature", "Elm 12", 99.99f, "11-18"));
  EXPECT_EQ(row,
            "\xB3Zoological Museum\xB3     nature\xB3 Elm 12\xB3"
            "99.989998\xB3      11-18\xB3");
}

// The row built in place is the row the stream's field widths give,
// whatever its fields.
TEST(BuildRow, GivesTheBytesOfTheStreamsFieldWidths) {
  const std::vector<Museum> cases = {
      museum("Zoological Museum", "nature", "Elm 12", 99.99f, "11-18"),
      museum("", "", "", 0, ""),
      museum("A name that is long", "kind too long", "address longer", -1.5f, std::string(79, 'h').c_str()),
      museum("Big", "b", "c", 3.4e38f, "x"),
      museum("Small", "b", "c", -1e-30f, "x"),
      museum("Exact", "b", "c", 123456.7f, "x"),
  };
  for (const Museum& m : cases) {
    EXPECT_EQ(built_row(m), streamed_row(m)) << m.name;
  }
}

// Records as long as the reader makes them, every text field as long as
// its read takes, with the longest price or none, with the longest
// rendering that a price holds and no hours (the row whose build stores
// furthest past its end), and as short as a record can be.
std::vector<Museum> mixed_records(std::size_t count) {
  const std::string longest_hours(std::size_t(layout_of(Field::hours).capacity - 1), 'h');
  Museum widest_price = museum("18 characters here", "13 characters", "14 characters.", 0, "");
  widest_price.price_text.negative = true;
  widest_price.price_text.length = textio::kRealWorkArea;
  std::memset(widest_price.price_text.body, '9', textio::kRealWorkArea);
  const Museum kinds[] = {
      widest_price,
      museum("18 characters here", "13 characters", "14 characters.", -3.4e38f, longest_hours.c_str()),
      museum("", "", "", 0, ""),
  };
  std::vector<Museum> records;
  for (std::size_t i = 0; i < count; ++i) records.push_back(kinds[i % std::size(kinds)]);
  return records;
}

// The bytes of a record that stands as a fence after the table's memory.
constexpr unsigned char kFence = 0xA5;

// In a block of its own or in the table's memory, the store gives every
// record's name and row in table order, and the rows in the table's memory
// stay within it, the last row's included, for every count.
TEST(RowStore, GivesEachNameAndRowInTableOrderInEitherMemory) {
  for (std::size_t count : {0u, 1u, 2u, 3u, 4u, 7u, 100u}) {
    SCOPED_TRACE(count);
    std::vector<Museum> records = mixed_records(count);
    auto fill_and_check = [&](RowStore& rows) {
      for (const Museum& record : records) rows.add(record);
      EXPECT_EQ(rows.size(), count);
      std::size_t i = 0;
      for (RowStore::Entry entry : rows) {
        ASSERT_LT(i, count);
        EXPECT_EQ(entry.name, records[i].name);
        EXPECT_EQ(entry.row, built_row(records[i]));
        EXPECT_EQ(rows.view().name_at(entry.offset), entry.name);
        EXPECT_EQ(rows.view().row_at(entry.offset), entry.row);
        EXPECT_NE(entry.offset, 0u);
        EXPECT_LT(entry.offset, rows.bytes_used());
        ++i;
      }
      EXPECT_EQ(i, count);
    };
    std::vector<Museum> unused(count);
    RowStore in_block = RowStore::for_table(unused, 0);
    fill_and_check(in_block);
    std::vector<Museum> memory(count + 1);
    std::memset(static_cast<void*>(&memory[count]), kFence, sizeof(Museum));
    RowStore in_table = RowStore::in_table({memory.data(), count});
    fill_and_check(in_table);
    const auto* fence = reinterpret_cast<const unsigned char*>(&memory[count]);
    for (std::size_t b = 0; b < sizeof(Museum); ++b) ASSERT_EQ(fence[b], kFence) << "byte " << b;
  }
}

// The lookup words come zeroed in the block, and the table's memory has
// none.
TEST(RowStore, LookupWordsZeroedInTheBlockAndNoneInTheTable) {
  std::vector<Museum> table(10);
  RowStore in_block = RowStore::for_table(table, 56);
  std::span<std::uint32_t> words = in_block.lookup_words();
  ASSERT_EQ(words.size(), 56u);
  for (std::uint32_t word : words) EXPECT_EQ(word, 0u);
  EXPECT_TRUE(RowStore::in_table(table).lookup_words().empty());
}

}  // namespace
}  // namespace catalogue
