/*
 * Compares find_row with a plain scan of the same table, both rendering rows through write_row, so
 * that the lookup is what is tested.
 */
#include "catalogue/name_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/reader.h"
#include "catalogue/report.h"

namespace catalogue {
namespace {

std::string row_of(const musei& r) {
  char room[textio::kOutputBlock];
  textio::MemoryOutput row(room);
  write_row(row, r);
  flush_output(row);
  return std::string(row.stored());
}

// What a search of the table in order answers.
std::string linear_answer(const std::vector<musei>& table, const std::string& query) {
  for (const musei& r : table) {
    if (query == r.name) return row_of(r);
  }
  return "";
}

TEST(NameIndex, AnswersAsASearchInTableOrder) {
  std::vector<musei> table(kMostLines);
  for (std::size_t i = 0; i < table.size(); ++i) {
    musei& r = table[i];
    // Names repeat after 20000 records: records 1 and 20001 are both Museum 1 but differ in kind
    // and price, so answering with the later one would show.
    std::snprintf(r.name, sizeof r.name, i % 7 == 0 ? "" : "Museum %zu", i % 20000);
    std::snprintf(r.tipe, sizeof r.tipe, "kind %d", int(i % 100000));
    r.price = float(i) / 4;
  }
  std::strcpy(table.back().name, "\xFF\x80 18 characters.");
  NameIndex index = index_names(table.data(), std::int16_t(table.size()));
  std::vector<std::string> queries = {"", "Museum", "Museum 1 ", "museum 1", "\xFF\x80 18 characters."};
  // Numbers from 20000 up name no record, nor do multiples of 7 from 12768 up, whose only record
  // has an empty name; both sides must then answer with nothing.
  for (int i = 0; i < 21000; i += 3) queries.push_back("Museum " + std::to_string(i));
  for (const std::string& query : queries) {
    if (query.empty()) continue;
    EXPECT_EQ(std::string(find_row(index, query)), linear_answer(table, query)) << query;
  }
}

// Even without records the index has 16 empty slots, so the probe has somewhere to stop.
TEST(NameIndex, EmptyTableFindsNothing) {
  NameIndex index = index_names(nullptr, 0);
  EXPECT_TRUE(find_row(index, "Toy Museum").empty());
}

}  // namespace
}  // namespace catalogue
