#include "records/search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/name_index.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

using namespace std::string_literals;

TEST(AnswerQueries, EachLineIsAnsweredAndTheEndOfTheDataToo) {
  std::vector<Museum> table(1);
  std::strcpy(table[0].name, "Toy Museum");
  set_price(table[0], 0);
  textio::MemoryInput queries("Toy Museum\r\n\r\nnowhere\r\n");
  char room[1024];
  textio::MemoryOutput report(room);
  std::optional<NameIndex> index = NameIndex::build(table);
  answer_queries(queries, report, &*index);
  flush_output(report);
  EXPECT_EQ(report.stored(),
            "\r\n\r\n Search name\r\n"
            "\r\n\xB3Toy Museum\xB3           \xB3       \xB3     0\xB3           \xB3"
            "\r\n No data for search\r\n namenowherenot found\r\n No data for search");
}

// A query ends at its NUL, wherever it stands in the line.
TEST(AnswerQueries, AQueryEndsAtItsNul) {
  std::vector<Museum> table(1);
  std::strcpy(table[0].name, "Toy");
  set_price(table[0], 0);
  const std::string lines = "Toy\0 Museum\r\n\0Toy\r\n"s;
  textio::MemoryInput queries(lines);
  char room[1024];
  textio::MemoryOutput report(room);
  std::optional<NameIndex> index = NameIndex::build(table);
  answer_queries(queries, report, &*index);
  flush_output(report);
  EXPECT_EQ(report.stored(),
            "\r\n\r\n Search name\r\n"
            "\r\n\xB3       Toy\xB3           \xB3       \xB3     0\xB3           \xB3"
            "\r\n No data for search\r\n No data for search");
}

// Once the report has failed, no answer can reach it: the search stops
// there, however many queries are left.
TEST(AnswerQueries, StopsWhenTheReportFailsInTheMiddle) {
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "nowhere\r\n";
  textio::MemoryInput queries(many);
  char room[600];
  textio::MemoryOutput report(room);
  std::optional<NameIndex> index = NameIndex::build({});
  answer_queries(queries, report, &*index);
  EXPECT_TRUE(is_failure(report.state()));
  EXPECT_FALSE(is_eof(queries.state()));
  EXPECT_LE(report.stored().size(), sizeof room);
}

TEST(AnswerQueries, WithoutAnIndexTheHeadingAlone) {
  textio::MemoryInput queries("Toy Museum\r\n");
  char room[100];
  textio::MemoryOutput report(room);
  EXPECT_FALSE(answer_queries(queries, report, nullptr));
  flush_output(report);
  EXPECT_EQ(report.stored(), "\r\n\r\n Search name\r\n");
}

}  // namespace
}  // namespace catalogue
