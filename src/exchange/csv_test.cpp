#include "exchange/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exchange {
namespace {

struct Record {
  std::size_t line;
  std::vector<std::string> fields;
  friend bool operator==(const Record&, const Record&) = default;
};

// Every field kept, up to most bytes a field.
class Collected final : public CsvSink {
 public:
  explicit Collected(std::size_t most) : most_(most) {}
  std::size_t kept(std::size_t) override { return most_; }
  void field(std::size_t column, std::string_view text, CsvPlace at) override {
    EXPECT_EQ(column, fields_.size());
    fields_.emplace_back(text);
    places.push_back(at);
  }
  void end_record(std::size_t line) override {
    records.push_back({line, std::move(fields_)}), fields_.clear();
  }
  std::vector<Record> records;
  std::vector<CsvPlace> places;  // of every field, in the order read

 private:
  std::size_t most_;
  std::vector<std::string> fields_;
};

struct Reading {
  std::vector<Record> records;
  std::size_t fault_line = 0;  // of a quoted field left open; 0 for none
  friend bool operator==(const Reading&, const Reading&) = default;
};

Reading read(const std::vector<std::string_view>& pieces, std::size_t most = std::string::npos) {
  Collected sink(most);
  CsvReader reader(sink);
  for (std::string_view piece : pieces) reader.read(piece);
  Reading reading;
  CsvPlace open_quote;
  if (!reader.finish(open_quote)) return {{}, open_quote.line};
  reading.records = std::move(sink.records);
  return reading;
}

// The expectations are what Python's csv module (default dialect) reads,
// but for two: an empty line is one empty field (Python: none), as a
// record must have its fields; a quote left open is a fault (Python
// closes it at the end), as the rest of the text would be lost in it.
TEST(CsvReader, ReadsAsSpreadsheetsDoInPiecesOfAnySize) {
  struct Case {
    std::string_view text;
    Reading want;
  } cases[] = {
      {"", {}},
      {"\n", {{{1, {""}}}}},
      {"a,b\r\nc", {{{1, {"a", "b"}}, {2, {"c"}}}}},
      {"a,,\n,\n", {{{1, {"a", "", ""}}, {2, {"", ""}}}}},
      {"Toy \"Best\" Museum,x\n", {{{1, {"Toy \"Best\" Museum", "x"}}}}},
      {"a\"b\"\"c,x\"\n", {{{1, {"a\"b\"\"c", "x\""}}}}},
      {" \"a\",b\n", {{{1, {" \"a\"", "b"}}}}},
      {"\"a,b\",\"c\"\"d\"\n", {{{1, {"a,b", "c\"d"}}}}},
      {"\"\",\"\"\"\"\n", {{{1, {"", "\""}}}}},
      {"\"ab\"cd\"e,f\n", {{{1, {"abcd\"e", "f"}}}}},
      {"\"ab\" \"cd\"\r\n", {{{1, {"ab \"cd\""}}}}},
      {"\"a\nb\r\nc\",d\ne\n", {{{1, {"a\nb\r\nc", "d"}}, {4, {"e"}}}}},
      {"\"a\"", {{{1, {"a"}}}}},
      {"a\rb\r\r\nc\r", {{{1, {"a"}}, {2, {"b"}}, {3, {""}}, {4, {"c"}}}}},
      {"\"a\rb\r\nc\"\rd", {{{1, {"a\rb\r\nc"}}, {4, {"d"}}}}},
      {std::string_view("\0,\xff\n", 4), {{{1, {std::string(1, '\0'), "\xff"}}}}},
      {"a\n\"b\nc", {{}, 2}},
      {"a,\"", {{}, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(read({c.text}), c.want);
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      EXPECT_EQ(read({c.text.substr(0, cut), c.text.substr(cut)}), c.want) << "cut at " << cut;
    }
    std::vector<std::string_view> bytes;
    for (std::size_t i = 0; i < c.text.size(); ++i) bytes.push_back(c.text.substr(i, 1));
    EXPECT_EQ(read(bytes), c.want) << "a byte at a time";
  }
}

// A field cut to its column's room keeps what a check of the whole would
// find: a control character anywhere and its last byte, where that is no
// piece of a character; a column of no room gives empty fields.
TEST(CsvReader, CutsALongFieldToWhatTellsItsFaults) {
  struct Case {
    std::string_view text;
    std::size_t most;
    std::vector<std::string> fields;
  } cases[] = {
      {"abcd,abcde,\"abcdefgh\"", 4, {"abcd", "abcde", "abcdh"}},
      {"abcdef\tgh\ti\x1a ", 4, {"abcd\t\x1a "}},
      {"abcd\"e\"\"f\"", 4, {"abcd\""}},
      {"abc\xd1\x91"
       "d\xd1\x91",
       4,
       {"abc\xd1\x91"}},
      {"abcd\xd1\x91x \xd1\x91,\"abc\xd1\x91\"", 4, {"abcd", "abc\xd1\x91"}},
      {"abcd\xd1\x91x ", 4, {"abcd "}},
      {"\"ab\ncdef\",x", 4, {"ab\ncf", "x"}},
      {"abc,\"d\",", 0, {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(read({c.text}, c.most), (Reading{{{1, c.fields}}}));
  }
}

// Each field's place is its first character's, the opening quote of a
// quoted one: a line break of any form ends the line, a UTF-8 character is
// one column, and a separator of another kind is a character.
TEST(CsvReader, PlacesEachFieldAndTheQuoteLeftOpen) {
  struct Case {
    std::string_view text;
    char separator;
    std::vector<CsvPlace> places;
    CsvPlace open_quote;  // line 0: every quote closed
  } cases[] = {
      {"ab,\"c\"\"d\",e\r\nf", ',', {{1, 1}, {1, 4}, {1, 11}, {2, 1}}, {0, 0}},
      {"\xd0\x9c\xd1\x83;\xc2\xab;\n\r;x", ';', {{1, 1}, {1, 4}, {1, 6}, {2, 1}, {3, 1}, {3, 2}}, {0, 0}},
      {"a,b\tc\td", '\t', {{1, 1}, {1, 5}, {1, 7}}, {0, 0}},
      {"\"a\rb\"\"\",c\n d,\"e", ',', {}, {3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    Collected sink(std::string::npos);
    CsvReader reader(sink, c.separator);
    reader.read(c.text);
    CsvPlace open_quote{0, 0};
    bool closed = reader.finish(open_quote);
    EXPECT_EQ(closed, c.open_quote.line == 0);
    EXPECT_EQ(open_quote, c.open_quote);
    if (closed) {
      EXPECT_EQ(sink.places, c.places);
    }
  }
}

}  // namespace
}  // namespace exchange
