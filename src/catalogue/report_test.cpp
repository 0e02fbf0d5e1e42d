/*
 * Checks the exact bytes of rows and of the whole table by writing into memory and comparing the
 * stored text. The streamed row is pinned to a literal first, then serves as the measure for the
 * row built in a buffer. The table is written twice, with and without an index, against one
 * expected text.
 */
#include "catalogue/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/name_index.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

Museum museum(const char* name, const char* kind, const char* address, float price, const char* hours) {
  Museum m{};
  std::strcpy(m.name, name);
  std::strcpy(m.kind, kind);
  std::strcpy(m.address, address);
  m.price = price;
  std::strcpy(m.hours, hours);
  return m;
}

// The room is shared by all calls, so the result is returned as a copy. The flush must come before
// stored() is read, or buffered bytes could be missing.
std::string written(void (*write)(textio::OutputStream&, const std::vector<Museum>&),
                    const std::vector<Museum>& table) {
  static char room[4096];
  textio::MemoryOutput out(room);
  write(out, table);
  flush_output(out);
  return std::string(out.stored());
}

TEST(WriteRow, RightAlignsEachFieldInItsWidthAndNeverCuts) {
  std::string row =
      written([](textio::OutputStream& out, const std::vector<Museum>& t) { write_row(out, t[0]); },
              {museum("Zoological Museum", "nature", "Elm 12", 99.99f, "11-18")});
  // 99.99f prints as 99.989998, nine characters in a width of 6, so it gets no blanks. The literal
  // is split before it because the hex escape would take in the digits that follow.
  EXPECT_EQ(row,
            "\xB3Zoological Museum\xB3     nature\xB3 Elm 12\xB3"
            "99.989998\xB3      11-18\xB3");
}

// The row built in place is the row the stream writes, whatever its fields.
TEST(BuildRow, GivesTheBytesOfWriteRow) {
  // Covers empty fields, fields wider than their columns, negative prices and very large and very
  // small magnitudes.
  const std::vector<Museum> cases = {
      museum("Zoological Museum", "nature", "Elm 12", 99.99f, "11-18"),
      museum("", "", "", 0, ""),
      museum("A name that is long", "kind too long", "address longer", -1.5f, std::string(79, 'h').c_str()),
      museum("Big", "b", "c", 3.4e38f, "x"),
      museum("Small", "b", "c", -1e-30f, "x"),
      museum("Exact", "b", "c", 123456.7f, "x"),
  };
  for (const Museum& m : cases) {
    std::string streamed =
        written([](textio::OutputStream& out, const std::vector<Museum>& t) { write_row(out, t[0]); }, {m});
    // Sized for the longest row first, then cut to the length that build_row returns.
    std::string built(kLongestRow, '\0');
    built.resize(build_row(m, built.data()));
    EXPECT_EQ(built, streamed) << m.name;
  }
}

// The table ends with the bottom border and a line end; the summary after
// it has none of its own.
TEST(WriteTable, RowsThenTheBottomBorderThenTheSummary) {
  std::vector<Museum> table = {museum("Toy Museum", "toys", "Elm 12", 250, "10-18"),
                               museum("Salt Mine Hall", "mining", "Quay 3", 75.5f, "9-17")};
  std::string want =
      "\xB3Toy Museum\xB3       toys\xB3 Elm 12\xB3   250\xB3      10-18\xB3\r\n"
      "\xB3Salt Mine Hall\xB3     mining\xB3 Quay 3\xB3  75.5\xB3       9-17\xB3\r\n"
      "\xD4";
  for (int width : {10, 11, 7, 6, 11}) want.append(std::size_t(width), '\xCD').push_back('\xCF');
  // The loop leaves a join after the last column; the corner takes its place.
  want.back() = '\xBE';
  // Four line breaks: one ends the border, three open the summary, where each '\n' is stored as
  // "\r\n".
  want.append("\r\n\r\n\r\n\r\nMin price: 75.5\r\nMax price: 250");
  // The rows copied from the index and the rows written afresh are one text.
  std::optional<NameIndex> index = index_names(table);
  const NameIndex* built = &*index;
  for (const NameIndex* rendered : {built, static_cast<const NameIndex*>(nullptr)}) {
    char room[4096];
    textio::MemoryOutput out(room);
    write_table(out, table, {75.5f, 250}, rendered);
    flush_output(out);
    EXPECT_EQ(out.stored(), want) << (rendered ? "copied" : "afresh");
  }
}

}  // namespace
}  // namespace catalogue
