#include "records/search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "records/name_index.h"
#include "records/row_store.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

using namespace std::string_literals;

// A table of one record of that name, priced 0.
std::vector<Museum> table_of(const char* name) {
  std::vector<Museum> table(1);
  std::strcpy(table[0].name, name);
  set_price(table[0], 0);
  return table;
}

// The rows of the table, with the room that the search needs; the table's
// own memory is left as it is while a block holds the rows.
RowStore rows_of(std::vector<Museum>& table) {
  RowStore rows = RowStore::for_table(table, search_room(table.size()));
  for (const Museum& record : table) rows.add(record);
  return rows;
}

// The report's bytes that answer_queries writes for the query lines, with
// the rows of the table.
std::string answers_to(std::string_view lines, std::vector<Museum> table, bool ignore_case = false) {
  RowStore rows = rows_of(table);
  std::vector<char> room(1 << 20);
  textio::MemoryInput queries(lines);
  textio::MemoryOutput report(room);
  EXPECT_TRUE(answer_queries(queries, report, rows, ignore_case));
  report.flush();
  EXPECT_FALSE(is_failure(report.state()));
  return std::string(report.stored());
}

TEST(AnswerQueries, EachLineIsAnsweredAndTheEndOfTheDataToo) {
  EXPECT_EQ(answers_to("Toy Museum\r\n\r\nnowhere\r\n", table_of("Toy Museum")),
            "\r\n\r\n Search name\r\n"
            "\r\n\xB3Toy Museum\xB3           \xB3       \xB3     0\xB3           \xB3"
            "\r\n No data for search\r\n namenowherenot found\r\n No data for search");
}

// A query ends at its NUL, wherever it stands in the line.
TEST(AnswerQueries, AQueryEndsAtItsNul) {
  EXPECT_EQ(answers_to("Toy\0 Museum\r\n\0Toy\r\n"s, table_of("Toy")),
            "\r\n\r\n Search name\r\n"
            "\r\n\xB3       Toy\xB3           \xB3       \xB3     0\xB3           \xB3"
            "\r\n No data for search\r\n No data for search");
}

// Ignoring case, a query has every record whose name equals it folded, in
// table order, exact duplicates too; one that none has, and an empty line,
// are answered as the exact search answers them.
TEST(AnswerQueries, IgnoringCaseEveryRecordOfTheNameInTableOrder) {
  std::vector<Museum> table(4);
  const char* names[] = {"TOY MUSEUM", "Zoo", "Toy Museum", "TOY MUSEUM"};
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::strcpy(table[i].name, names[i]);
    set_price(table[i], float(i));
  }
  const std::string rows[] = {
      "\xB3TOY MUSEUM\xB3           \xB3       \xB3     0\xB3           \xB3",
      "\xB3Toy Museum\xB3           \xB3       \xB3     2\xB3           \xB3",
      "\xB3TOY MUSEUM\xB3           \xB3       \xB3     3\xB3           \xB3",
  };
  EXPECT_EQ(answers_to("toy museum\r\n\r\nToy museum \r\n", table, true),
            "\r\n\r\n Search name\r\n\r\n" + rows[0] + "\r\n" + rows[1] + "\r\n" + rows[2] +
                "\r\n No data for search\r\n nameToy museum not found\r\n No data for search");
  EXPECT_EQ(answers_to("toy museum\r\n", table),
            "\r\n\r\n Search name\r\n\r\n nametoy museumnot found\r\n No data for search");
}

// Once the report has failed, no answer can reach it: the search stops
// there, however many queries are left.
TEST(AnswerQueries, StopsWhenTheReportFailsInTheMiddle) {
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "nowhere\r\n";
  textio::MemoryInput queries(many);
  char room[600];
  textio::MemoryOutput report(room);
  std::vector<Museum> table;
  RowStore rows = rows_of(table);
  answer_queries(queries, report, rows);
  EXPECT_TRUE(is_failure(report.state()));
  EXPECT_FALSE(is_eof(queries.state()));
  EXPECT_LE(report.stored().size(), sizeof room);
}

// The answers of a query file of many blocks, whose lines are looked up a
// block ahead and read in place where the buffer holds them, are those of
// one read_line and one lookup at a time: found names, missing ones, empty
// lines, lines longer than a query, NULs and lone CRs, at every place
// against the block boundaries.
TEST(AnswerQueries, ManyBlocksAnswerAsOneReadAndOneLookupAtATime) {
  std::vector<Museum> table(300);
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::strcpy(table[i].name, ("Museum " + std::to_string(i)).c_str());
    set_price(table[i], float(i));
  }
  std::mt19937 dice(20261224);
  std::string lines;
  for (int i = 0; i < 4000; ++i) {
    std::string name = "Museum " + std::to_string(dice() % 400);
    switch (dice() % 8) {
      case 0:
        lines += "";
        break;
      case 1:
        lines += name + " and a long tail";
        break;
      case 2:
        lines += name.substr(0, 3) + '\0' + name;
        break;
      case 3:
        lines += name.substr(0, 4) + '\r' + name.substr(4);
        break;
      default:
        lines += name;
        break;
    }
    lines += dice() % 2 == 0 ? "\r\n" : "\n";
  }
  RowStore rows = rows_of(table);
  std::optional<NameIndex> index = NameIndex::over(rows);
  ASSERT_TRUE(index);
  std::vector<char> expected_room(1 << 20);
  textio::MemoryInput one_at_a_time(lines);
  textio::MemoryOutput expected(expected_room);
  expected.write_text("\n\n Search name\n");
  while (!is_eof(one_at_a_time.state())) {
    char query[20];
    std::string_view text(query, one_at_a_time.read_line(query, sizeof query));
    std::string_view row = index->find(text);
    if (text.empty()) {
      expected.write_text("\n No data for search");
    } else if (!row.empty()) {
      expected.write_text("\n");
      expected.write_text(row);
    } else {
      expected.write_text("\n name");
      expected.write_text(text);
      expected.write_text("not found");
    }
  }
  expected.flush();
  ASSERT_FALSE(is_failure(expected.state()));
  EXPECT_EQ(answers_to(lines, table), expected.stored());
}

// Rows in the table's memory have no room for the index: the heading
// alone, though a row would answer.
TEST(AnswerQueries, WithoutRoomForTheIndexTheHeadingAlone) {
  std::vector<Museum> table = table_of("Toy Museum");
  std::vector<Museum> memory(table.size());
  RowStore rows = RowStore::in_table(memory);
  rows.add(table[0]);
  textio::MemoryInput queries("Toy Museum\r\n");
  char room[100];
  textio::MemoryOutput report(room);
  EXPECT_FALSE(answer_queries(queries, report, rows));
  report.flush();
  EXPECT_EQ(report.stored(), "\r\n\r\n Search name\r\n");
}

}  // namespace
}  // namespace catalogue

namespace catalogue {
namespace {

// What an observer is told, as "query" lines and the rows after each.
class Told final : public AnswerObserver {
 public:
  void query(std::string_view text) override { told.append("?").append(text).append("\n"); }
  void row(std::string_view row) override { told.append(row).append("\n"); }
  std::string told;
};

// The observer is told each query as the report answers it, and the rows
// the report writes for it, in their order; a query read ahead is told
// only when it is answered, the last one and a cut one too.
TEST(AnswerQueries, TheObserverIsToldWhatTheReportAnswers) {
  std::vector<Museum> table(3);
  const char* names[] = {"Toy Museum", "Zoo", "TOY MUSEUM"};
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::strcpy(table[i].name, names[i]);
    set_price(table[i], float(i));
  }
  RowStore rows = rows_of(table);
  std::vector<std::string> row_of;
  for (RowStore::Entry entry : rows) row_of.emplace_back(entry.row);
  const std::string lines = "Zoo\r\n\r\nnowhere\r\ntoy museum\r\nA name longer than nineteen\r\nZoo";
  struct Case {
    bool ignore_case;
    std::string told;
  };
  auto lines_of = [](std::initializer_list<std::string_view> told) {
    std::string all;
    for (std::string_view line : told) all.append(line).append("\n");
    return all;
  };
  const std::string cut = "?A name longer than ";
  const Case cases[] = {
      {false,
       lines_of({"?Zoo", row_of[1], "?", "?nowhere", "?toy museum", cut, "?nineteen", "?Zoo", row_of[1]})},
      {true, lines_of({"?Zoo", row_of[1], "?", "?nowhere", "?toy museum", row_of[0], row_of[2], cut,
                       "?nineteen", "?Zoo", row_of[1]})},
  };
  for (const Case& c : cases) {
    std::vector<char> room(1 << 16);
    textio::MemoryInput queries(lines);
    textio::MemoryOutput report(room);
    Told told;
    EXPECT_TRUE(answer_queries(queries, report, rows, c.ignore_case, &told));
    EXPECT_EQ(told.told, c.told) << c.ignore_case;
  }
}

}  // namespace
}  // namespace catalogue
