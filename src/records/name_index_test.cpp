#include "records/name_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "records/reader.h"
#include "records/row_store.h"

namespace catalogue {
namespace {

std::string row_of(const Museum& r) {
  char room[kRowRoom];
  return std::string(room, build_row(r, room));
}

// The rows of the table, with room for the index of their names; the
// table's own memory is left as it is while a block holds the rows.
RowStore rows_of(std::vector<Museum>& table) {
  RowStore rows = RowStore::for_table(table, NameIndex::slots_for(table.size()));
  for (const Museum& record : table) rows.add(record);
  return rows;
}

// What a search of the table in order answers.
std::string linear_answer(const std::vector<Museum>& table, const std::string& query) {
  for (const Museum& r : table) {
    if (query == r.name) return row_of(r);
  }
  return "";
}

TEST(NameIndex, AnswersAsASearchInTableOrder) {
  std::vector<Museum> table(kMostLines);
  for (std::size_t i = 0; i < table.size(); ++i) {
    Museum& r = table[i];
    std::snprintf(r.name, sizeof r.name, i % 7 == 0 ? "" : "Museum %zu", i % 20000);
    std::snprintf(r.kind, sizeof r.kind, "kind %d", int(i % 100000));
    set_price(r, float(i) / 4);
  }
  std::strcpy(table.back().name, "\xFF\x80 18 characters.");
  // A name of every length, for each way of comparing them.
  const std::string every_length = "abcdefghijklmnopqrs";
  for (std::size_t n = 1; n <= every_length.size(); ++n) {
    char* name = table[7 * n + 1].name;
    name[every_length.copy(name, n)] = '\0';
  }
  RowStore rows = rows_of(table);
  std::optional<NameIndex> built = NameIndex::over(rows);
  ASSERT_TRUE(built);
  const NameIndex& index = *built;
  std::vector<std::string> queries = {"", "Museum", "Museum 1 ", "museum 1", "\xFF\x80 18 characters."};
  for (int i = 0; i < 21000; i += 3) queries.push_back("Museum " + std::to_string(i));
  for (std::size_t n = 1; n <= every_length.size(); ++n) queries.push_back(every_length.substr(0, n));
  for (const std::string& query : queries) {
    if (query.empty()) continue;
    EXPECT_EQ(std::string(index.find(query)), linear_answer(table, query)) << query;
  }
}

TEST(NameIndex, EmptyTableFindsNothing) {
  std::vector<Museum> table;
  RowStore rows = rows_of(table);
  std::optional<NameIndex> built = NameIndex::over(rows);
  ASSERT_TRUE(built);
  const NameIndex& index = *built;
  EXPECT_TRUE(index.find("Toy Museum").empty());
}

// Rows without room for the slots, as in the table's memory, or with too
// few for their count, have no index.
TEST(NameIndex, NoneOverRowsWithTooFewWords) {
  std::vector<Museum> table(3);
  std::vector<Museum> memory(table.size());
  RowStore in_table = RowStore::in_table(memory);
  RowStore short_of_one = RowStore::for_table(table, NameIndex::slots_for(table.size()) - 1);
  for (RowStore* rows : {&in_table, &short_of_one}) {
    for (const Museum& record : table) rows->add(record);
    EXPECT_FALSE(NameIndex::over(*rows));
  }
}

// What keeps the search fast, without a clock: on a full table, a quarter
// full, lookups look at about as many slots as linear probing with an even
// hash does (1.2 for a name found, 1.4 for one missing), and none at many.
TEST(NameIndex, FullTableLookupsProbeFewSlots) {
  std::vector<Museum> table(kMostLines);
  // The bound is the constant, not table.size(), so that the compiler sees
  // that the number fits in five digits.
  for (int i = 0; i < kMostLines; ++i) {
    std::snprintf(table[i].name, sizeof table[i].name, "Museum %05d", i);
  }
  RowStore rows = rows_of(table);
  std::optional<NameIndex> built = NameIndex::over(rows);
  ASSERT_TRUE(built);
  const NameIndex& index = *built;
  struct Form {
    const char* text;
    double mean_probes;
  };
  for (Form form : {Form{"Museum %05d", 1.5}, Form{"Nowhere %d", 2}}) {
    SCOPED_TRACE(form.text);
    std::size_t total = 0;
    std::size_t longest = 0;
    for (int i = 0; i < kMostLines; ++i) {
      char query[32];
      std::snprintf(query, sizeof query, form.text, i);
      std::size_t probes = index.probes_for_testing(query);
      total += probes;
      longest = std::max(longest, probes);
    }
    EXPECT_LE(double(total) / kMostLines, form.mean_probes);
    EXPECT_LE(longest, 100u);
  }
}

}  // namespace
}  // namespace catalogue
