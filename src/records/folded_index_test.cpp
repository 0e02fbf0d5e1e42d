#include "records/folded_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "charsets/case_fold.h"
#include "records/reader.h"
#include "records/row_store.h"

namespace catalogue {
namespace {

std::string row_of(const Museum& r) {
  char room[kRowRoom];
  return std::string(room, build_row(r, room));
}

RowStore rows_of(std::vector<Museum>& table) {
  RowStore rows = RowStore::for_table(table, 0);
  for (const Museum& record : table) rows.add(record);
  return rows;
}

// What a pass over the table in order answers, each row on a line.
std::string linear_answers(const std::vector<Museum>& table, const std::string& query) {
  std::string rows;
  for (const Museum& r : table) {
    if (charsets::equal_folded(query, r.name)) rows += row_of(r) + "\n";
  }
  return rows;
}

std::string indexed_answers(const FoldedIndex& index, const std::string& query, std::size_t& count) {
  std::string rows;
  count = index.for_each_row(query, [&](std::string_view row) { rows += std::string(row) + "\n"; });
  return rows;
}

// A full table whose names come in the cases of a few forms, each
// repeated, so that every chain is long and interleaved with others.
TEST(FoldedIndex, AnswersEveryRecordOfTheNameInTableOrder) {
  std::vector<Museum> table(kMostLines);
  const char* forms[] = {"Museum %d", "MUSEUM %d", "museum %d", "\x8C\xE3\xA7\xA5\xA9 %d",
                         "\x8C\x93\x87\x85\x89 %d"};
  for (std::size_t i = 0; i < table.size(); ++i) {
    Museum& r = table[i];
    std::snprintf(r.name, sizeof r.name, forms[i % 5], int(i % 2999));
    std::snprintf(r.kind, sizeof r.kind, "kind %d", int(i));
  }
  table[10].name[0] = '\0';
  std::snprintf(table[11].name, sizeof table[11].name, "%s", "\xF0\xAB\xAA\xA0 18 characters");  // Ёлка
  RowStore rows = rows_of(table);
  std::optional<FoldedIndex> built = FoldedIndex::over(rows);
  ASSERT_TRUE(built);
  std::vector<std::string> queries = {"mUsEuM 7",
                                      "\xAC\x93\x87\x85\x89 12",
                                      "\xA5\xAB\xAA\xA0 18 CHARACTERS",
                                      "\x85\xAB\xAA\xA0 18 characterS",
                                      "Museum 7 ",
                                      "Museum 2999",
                                      "\xA5\xAB\xAA\xA0 18 characters+"};
  for (int i = 0; i < 3000; i += 7) queries.push_back("museum " + std::to_string(i));
  for (const std::string& query : queries) {
    SCOPED_TRACE(query);
    std::size_t count = 0;
    std::string expected = linear_answers(table, query);
    EXPECT_EQ(indexed_answers(*built, query, count), expected);
    EXPECT_EQ(count, std::size_t(std::count(expected.begin(), expected.end(), '\n')));
  }
  // Number 7 comes back 11 times over 32767 records, in the five forms in
  // turn: the three Latin ones are its answers.
  std::size_t count = 0;
  indexed_answers(*built, "museum 7", count);
  EXPECT_EQ(count, 7u);
}

TEST(FoldedIndex, EmptyTableFindsNothing) {
  std::vector<Museum> table;
  RowStore rows = rows_of(table);
  std::optional<FoldedIndex> built = FoldedIndex::over(rows);
  ASSERT_TRUE(built);
  std::size_t count = 0;
  EXPECT_EQ(indexed_answers(*built, "Toy Museum", count), "");
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace catalogue
