#include "records/reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

TEST(TrimBlanks, StripsOnlyBlanksAtBothEnds) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"     ", ""},
      {"  Glass Museum  ", "Glass Museum"},
      {"a  b", "a  b"},
      {"\tkind ", "\tkind"},
      {" addr\t", "addr\t"},
      {"\xA0x\xA0", "\xA0x\xA0"},
      // Runs of blanks longer than a word, and words with blanks inside.
      {"Museum 1          ", "Museum 1"},
      {std::string(19, ' '), ""},
      {"  a" + std::string(12, ' '), "a"},
      {"abcdefgh" + std::string(8, ' '), "abcdefgh"},
      {"a b c d e f g h i j ", "a b c d e f g h i j"},
      {std::string(9, ' ') + "abcdefghijklmnopq", "abcdefghijklmnopq"},
  };
  for (const Case& c : cases) {
    char field[sizeof(Museum::hours)];  // as wide as the widest field that the reader trims
    c.in.copy(field, c.in.size());
    trim_blanks(field, c.in.size());
    EXPECT_EQ(std::string(field), c.out) << "'" << c.in << "'";
  }
}

// Columns 1-18, 19-31, 32-45, then the price and the hours.
constexpr char kCatalogue[] =
    "Toy Museum        toys         Elm 12        250 10-18\r\n"
    "Salt Mine Hall    mining       Quay 3         75.5 9-17\r\n"
    "Short\r\n";

TEST(ReadRecords, CutsTheFixedColumnsTrimsAndFoldsThePrices) {
  textio::MemoryInput in(kCatalogue);
  char room[1024];
  textio::MemoryOutput echo(room);
  std::vector<Museum> table(3);
  PriceBounds prices;
  read_records(in, echo, table, prices);
  echo.flush();
  struct Fields {
    std::string name, kind, address, hours;
    float price;
  };
  // A line that ends before its price leaves the price read failed: the
  // record keeps its zero price and its later fields stay empty.
  Fields want[] = {{"Toy Museum", "toys", "Elm 12", "10-18", 250},
                   {"Salt Mine Hall", "mining", "Quay 3", "9-17", 75.5},
                   {"Short", "", "", "", 0}};
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(table[i].name, want[i].name);
    EXPECT_EQ(table[i].kind, want[i].kind);
    EXPECT_EQ(table[i].address, want[i].address);
    EXPECT_EQ(table[i].price, want[i].price);
    EXPECT_EQ(table[i].hours, want[i].hours);
  }
  EXPECT_EQ(prices.lowest, 0);
  EXPECT_EQ(prices.highest, 250);
  EXPECT_EQ(echo.stored(),
            "\r\nToy MuseumtoysElm 1225010-18\r\nSalt Mine HallminingQuay 375.59-17\r\nShort0");
}

TEST(CountLines, LongLinesCountOncePer254CharactersAndTheLimitHolds) {
  struct Case {
    const char* label;
    std::string text;
    std::optional<std::int16_t> count;  // none: too many lines
  } cases[] = {
      {"empty", "", 0},
      {"no final break", "a\r\nb", 2},
      {"600 characters", std::string(600, 'x') + "\r\n", 3},
      {"Ctrl-Z ends the data",
       "a\r\n\x1a"
       "b\r\n",
       1},
      {"the most lines", std::string(kMostLines, '\n'), kMostLines},
      {"one line too many", std::string(kMostLines + 1, '\n'), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    textio::MemoryInput in(c.text);
    EXPECT_EQ(count_lines(in), c.count);
  }
}

}  // namespace
}  // namespace catalogue
