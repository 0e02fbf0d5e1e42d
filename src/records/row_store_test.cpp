#include "records/row_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/museum.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

Museum museum(const char* name, const char* kind, const char* address, float price, const char* hours) {
  Museum m{};
  std::strcpy(m.name, name);
  std::strcpy(m.kind, kind);
  std::strcpy(m.address, address);
  set_price(m, price);
  std::strcpy(m.hours, hours);
  return m;
}

std::string built_row(const Museum& m) {
  char room[kRowRoom];
  return std::string(room, build_row(m, room));
}

// The row as the stream's own writes give it: a bar, then each field in
// its column's width, the price by the real write, each followed by a bar.
std::string streamed_row(const Museum& m) {
  char room[4096];
  textio::MemoryOutput out(room);
  write_char(out, '\xB3');
  const char* texts[] = {m.name, m.kind, m.address, nullptr, m.hours};
  const std::int16_t widths[] = {10, 11, 7, 6, 11};
  for (int i = 0; i < 5; ++i) {
    set_width(out, widths[i]);
    if (texts[i] != nullptr) {
      write_text(out, texts[i]);
    } else {
      write_real(out, m.price);
    }
    write_char(out, '\xB3');
  }
  flush_output(out);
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

}  // namespace
}  // namespace catalogue
