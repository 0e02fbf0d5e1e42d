#include "records/report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/museum_for_tests.h"
#include "records/row_store.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

using for_tests::museum;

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
  want.back() = '\xBE';
  want.append("\r\n\r\n\r\n\r\nMin price: 75.5\r\nMax price: 250");
  // The rows in a block of their own and in the table's memory are one text.
  std::vector<Museum> unused(table.size());
  RowStore in_block = RowStore::for_table(unused, 0);
  std::vector<Museum> memory(table.size());
  RowStore in_table = RowStore::in_table(memory);
  for (RowStore* rows : {&in_block, &in_table}) {
    for (const Museum& record : table) rows->add(record);
    char room[4096];
    textio::MemoryOutput out(room);
    write_table(out, *rows, {75.5f, 250});
    out.flush();
    EXPECT_EQ(out.stored(), want) << (rows == &in_block ? "in a block" : "in the table");
  }
}

}  // namespace
}  // namespace catalogue
