#include "exchange/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/csv_import.h"
#include "tests/fixed_columns_line.h"

namespace exchange {
namespace {

using testing_support::fixed_columns_line;

using charsets::Charset;

constexpr std::size_t kWhole = std::string::npos;

// The bytes of a text, at most piece of them a read; a read error once
// fail_at of them have been given, when set.
CsvBytes bytes_of(std::string_view text, std::size_t piece = kWhole,
                  std::optional<std::size_t> fail_at = std::nullopt) {
  return [text, piece, fail_at, at = std::size_t(0)](unsigned char* into, std::size_t room) mutable {
    if (fail_at && at >= *fail_at) return std::ptrdiff_t(-1);
    std::size_t n = std::min({room, piece, text.size() - at});
    if (fail_at) n = std::min(n, *fail_at - at);
    std::memcpy(into, text.data() + at, n);
    at += n;
    return std::ptrdiff_t(n);
  };
}

const std::string kHeader = "name,kind,address,price,hours\r\n";
const std::string kUnreadableName =
    "the name holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back";

struct Case {
  const char* label;
  std::string csv;
  Charset charset;
  std::string catalogue;            // what is made when nothing is refused
  std::vector<std::string> errors;  // in the order said
};

// Each case read whole, a byte at a time and in pieces of 7 bytes: a
// record, a quoted field or a character cut by the end of a read is the
// same record, field and character.
TEST(ImportCsv, AcceptsWhatComesBackAndRefusesWhatWouldNot) {
  const Case cases[] = {
      {"columns in any order, others ignored",
       "price,hours,x,name,kind,address\r\n1,h,z,N,k,a\r\n",
       Charset::utf8,
       fixed_columns_line("N", "k", "a", "1 h"),
       {}},
      {"lines ended by LF alone",
       "name,kind,address,price,hours\nN,k,a,1,h\nM,k,a,2,h",
       Charset::utf8,
       fixed_columns_line("N", "k", "a", "1 h") + fixed_columns_line("M", "k", "a", "2 h"),
       {}},
      {"no hours: no blank after the price",
       kHeader + "N,k,a,1,\r\n",
       Charset::utf8,
       fixed_columns_line("N", "k", "a", "1"),
       {}},
      {"fields that fill their columns",
       kHeader + "Eighteen character,Thirteen char,Fourteen chars,1,h\r\n",
       Charset::utf8,
       "Eighteen characterThirteen charFourteen chars1 h\r\n",
       {}},
      {"the longest hours that leave the line break to the run",
       kHeader + "N,k,a,1," + std::string(77, 'h') + "\r\n",
       Charset::utf8,
       fixed_columns_line("N", "k", "a", "1 " + std::string(77, 'h')),
       {}},
      {"a header and no record", kHeader, Charset::utf8, "", {}},
      {"quotes around a comma and doubled inside",
       kHeader + "\"a,\"\"b\"\"\",k,a,1,h\r\n",
       Charset::utf8,
       fixed_columns_line("a,\"b\"", "k", "a", "1 h"),
       {}},
      {"a quote inside an unquoted field",
       kHeader + "Toy \"Best\" Museum,k,a,1,h\r\n",
       Charset::utf8,
       fixed_columns_line("Toy \"Best\" Museum", "k", "a", "1 h"),
       {}},
      {"nothing at all", "", Charset::utf8, "", {"in.csv:1:1: no header"}},
      {"a missing column: the first said",
       "name,kind,hours\r\nN,k,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:1:1: the header names no column 'address'"}},
      {"a name longer than its columns",
       kHeader + "Nineteen characters,k,a,1,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:1: the name is longer than its 18 columns"}},
      {"a kind and an address longer than theirs",
       kHeader + "N,Fourteen chars,a,1,h\r\nN,k,Fifteen letters,1,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:3: the kind is longer than its 13 columns",
        "in.csv:3:5: the address is longer than its 14 columns"}},
      {"a tab", kHeader + "T\tab,k,a,1,h\r\n", Charset::utf8, "", {"in.csv:2:1: " + kUnreadableName}},
      {"a lone CR: a line end, as spreadsheets take it",
       kHeader + "T\rab,k,a,1,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:1: the price is empty"}},
      {"a Ctrl-Z, which would end the catalogue",
       kHeader + "N,k\x1a,a,1,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:3: the kind holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read "
        "back"}},
      {"a NUL",
       kHeader + "N,k,a" + std::string(1, '\0') + "b,1,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:5: the address holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read "
        "back"}},
      {"a blank the run would trim",
       kHeader + "N,k,a,1,h \r\n",
       Charset::utf8,
       "",
       {"in.csv:2:9: the hours begins or ends with a blank, which the run trims"}},
      {"an empty price", kHeader + "N,k,a,,h\r\n", Charset::utf8, "", {"in.csv:2:7: the price is empty"}},
      {"a price that comes back otherwise",
       kHeader + "N,k,a,99.99x,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:7: the price '99.99x' is read back as '99.989998'"}},
      {"a price that is no number",
       kHeader + "N,k,a,free,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:7: the price 'free' is read back as '0'"}},
      {"hours longer than the run reads",
       kHeader + "N,k,a,1," + std::string(78, 'h') + "\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:9: the hours are longer than the run reads"}},
      {"a record the count takes for two lines",
       kHeader + "N,k,a," + std::string(250, '0') + ",h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:1: the record does not fit on one line that the run counts once"}},
      {"lines counted past a quoted line break",
       kHeader + "N,k,\"a\nb\",1,h\r\nM,k,a,1,h\r\nL,k,a,,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:5: the address holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read "
        "back",
        "in.csv:5:7: the price is empty"}},
      {"a quote left open: said after the refusals before it",
       kHeader + " N,k,a,1,h\r\n\"open,k,a,1,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:1: the name begins or ends with a blank, which the run trims",
        "in.csv:3:1: a quoted field is not closed"}},
      {"UTF-8 made code page 866",
       kHeader + "Музей,ёж,a,1,h\r\n",
       Charset::utf8,
       fixed_columns_line("\x8c\xe3\xa7\xa5\xa9", "\xf1\xa6", "a", "1 h"),
       {}},
      {"a UTF-8 byte-order mark dropped",
       "\xef\xbb\xbf" + kHeader + "N,k,a,1,h\r\n",
       Charset::utf8,
       fixed_columns_line("N", "k", "a", "1 h"),
       {}},
      {"a character code page 866 lacks: named, where it stands",
       kHeader + "N,\"k\nk\",a,1,h\r\nCafé,k,a,1,h\r\nN,k,«a»,1,h\r\n",
       Charset::utf8,
       "",
       {"in.csv:2:3: the kind holds a tab, a line break, a Ctrl-Z or a NUL, which the run does not read back",
        "in.csv:4:1: the name holds U+00E9 'é', which code page 866 lacks",
        "in.csv:5:5: the address holds U+00AB '«', which code page 866 lacks"}},
      {"a byte not valid in UTF-8: the one refusal",
       kHeader + " N,k,a,1,h\r\nN,k,a,1,h\x98\r\n",
       Charset::utf8,
       "",
       {"in.csv:3:10: byte 0x98 is not valid utf-8"}},
      {"a UTF-8 character cut by the end",
       kHeader + "N,k,a,1,h\xd0",
       Charset::utf8,
       "",
       {"in.csv:2:10: byte 0xD0 is not valid utf-8"}},
      {"Windows-1251 made code page 866",
       kHeader + "\xcc\xf3\xe7\xe5\xe9,k,a,1,h\r\n",
       Charset::cp1251,
       fixed_columns_line("\x8c\xe3\xa7\xa5\xa9", "k", "a", "1 h"),
       {}},
      {"code page 866 as it is, its own '?' kept",
       kHeader + "\x8c?,k,a,1,h\r\n",
       Charset::cp866,
       fixed_columns_line("\x8c?", "k", "a", "1 h"),
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (std::size_t piece : {kWhole, std::size_t(1), std::size_t(7)}) {
      SCOPED_TRACE(piece);
      Imported got = import_csv("in.csv", bytes_of(c.csv, piece), c.charset, true);
      EXPECT_EQ(got.errors, c.errors);
      EXPECT_EQ(got.catalogue, c.catalogue);
      EXPECT_FALSE(got.read_failed);
    }
  }
}

// A price cell that the run's read takes whole is the price as written, a
// decimal comma as its point (each cell quoted, so that a comma is no
// separator); one that the run would read as another value
// (text after the number, a blank inside, past the largest float) is
// refused with what the run shows for it.
TEST(ImportCsv, TakesAPriceThatTheRunReadsWholeAsWritten) {
  struct PriceCase {
    const char* cell;
    const char* stored;  // empty: refused
    const char* shown;   // what the run reads a refused one as
  } cases[] = {
      {"99.99", "99.99", ""},
      {"75,5", "75.5", ""},
      {"-75,25", "-75.25", ""},
      {",5", ".5", ""},
      {"500", "500", ""},
      {"500.00", "500.00", ""},
      {"+5", "+5", ""},
      {"5.", "5.", ""},
      {"-0", "-0", ""},
      {"1e3", "1e3", ""},
      {"1E-50", "1E-50", ""},
      {"3.4028235e+38", "3.4028235e+38", ""},
      {"-3.4028235e+38", "-3.4028235e+38", ""},
      {"99.99x", "", "99.989998"},
      {"75,5x", "", "75"},
      {"500 rub.", "", "500"},
      {"7 5", "", "7"},
      {"\v5", "", "5"},
      {"5O0", "", "5"},
      {"O", "", "0"},
      {"1,000.5", "", "1"},
      {"1,2,3", "", "1"},
      {"5e", "", "0"},
      {"1e39", "", "3.402823e+38"},
      {"-1e39", "", "-3.402823e+38"},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.cell);
    Imported got =
        import_csv("in.csv", bytes_of(kHeader + "N,k,a,\"" + c.cell + "\",h\r\n"), Charset::utf8, true);
    if (*c.stored != '\0') {
      EXPECT_EQ(got.errors, std::vector<std::string>{});
      EXPECT_EQ(got.catalogue, fixed_columns_line("N", "k", "a", std::string(c.stored) + " h"));
    } else {
      // The cell quoted as the terminal shows it: a control as '?'.
      std::string quoted = c.cell;
      std::replace(quoted.begin(), quoted.end(), '\v', '?');
      EXPECT_EQ(got.errors, std::vector<std::string>{"in.csv:2:7: the price '" + quoted +
                                                     "' is read back as '" + c.shown + "'"});
      EXPECT_EQ(got.catalogue, "");
    }
  }
}

std::string records(std::size_t count, std::string_view last = "N,k,a,1,h\r\n") {
  std::string csv = kHeader;
  for (std::size_t i = 1; i < count; ++i) csv += "N,k,a,1,h\r\n";
  return csv + std::string(last);
}

// The run counts at most 32767 lines: so many records are made, the one
// after them is refused, and nothing after it is read for more refusals.
TEST(ImportCsv, MakesAsManyRecordsAsTheRunCounts) {
  const std::string most = records(32767);
  Imported made = import_csv("in.csv", bytes_of(most), Charset::utf8, true);
  EXPECT_EQ(made.errors, std::vector<std::string>{});
  EXPECT_EQ(std::count(made.catalogue.begin(), made.catalogue.end(), '\n'), 32767);

  const std::string too_many = records(32768) + " refused,k,a,1,h\r\n";
  Imported refused = import_csv("in.csv", bytes_of(too_many), Charset::utf8, true);
  EXPECT_EQ(
      refused.errors,
      std::vector<std::string>{
          "in.csv:32769:1: more than 32767 records; the run stops with \"Too many lines in file data\""});
  EXPECT_EQ(refused.catalogue, "");

  const std::string refused_before = records(32767, " N,k,a,1,h\r\n") + "N,k,a,1,h\r\n";
  EXPECT_EQ(
      import_csv("in.csv", bytes_of(refused_before), Charset::utf8, true).errors,
      (std::vector<std::string>{
          "in.csv:32768:1: the name begins or ends with a blank, which the run trims",
          "in.csv:32769:1: more than 32767 records; the run stops with \"Too many lines in file data\""}));
}

// A name with a control in it starts no line of its own in a message.
TEST(ImportCsv, ShowsTheNameOnOneLine) {
  EXPECT_EQ(import_csv("in\n.csv", bytes_of(""), Charset::utf8, true).errors,
            std::vector<std::string>{"in?.csv:1:1: no header"});
}

// A read error, at the start, midway or at the end, is the one failure:
// nothing that was read before it is made or said, a record refused
// before it neither.
TEST(ImportCsv, AReadErrorIsTheOneFailure) {
  const std::string csv = kHeader + "N,k,a,1,h\r\n N,k,a,1,h\r\nN,k,a,1,h\r\n";
  for (std::size_t fail_at : {std::size_t(0), kHeader.size(), csv.size() - 1, csv.size()}) {
    SCOPED_TRACE(fail_at);
    Imported got = import_csv("in.csv", bytes_of(csv, kWhole, fail_at), Charset::utf8, true);
    EXPECT_TRUE(got.read_failed);
    EXPECT_EQ(got.errors, std::vector<std::string>{});
    EXPECT_EQ(got.catalogue, "");
  }
}

// The rows of a table that holds them, as a workbook's sheet gives its
// cells: a line a row, a column a cell.
class HeldRows final : public RowSource {
 public:
  explicit HeldRows(std::vector<std::vector<Cell>> rows) : rows_(std::move(rows)) {}
  bool next(std::vector<Cell>& row) override {
    if (at_ == rows_.size()) return false;
    row = rows_[at_++];
    return true;
  }

 private:
  std::vector<std::vector<Cell>> rows_;
  std::size_t at_ = 0;
};

// The rules are the table's, whatever file gave its cells: the headers in
// either language and any case, empty rows skipped, each refusal at its
// cell's own place.
TEST(ImportTable, TakesRowsOfCellsFromAnySource) {
  const std::vector<Cell> header = {
      {"Цена", 1, 1}, {"Name", 1, 2}, {" kind ", 1, 3}, {"АДРЕС", 1, 4}, {"hours", 1, 5}};
  HeldRows made({header,
                 {{"", 2, 1}, {"", 2, 2}},
                 {{"1", 3, 1}, {"Музей", 3, 2}, {"k", 3, 3}, {"a", 3, 4}, {"ёж", 3, 5}}});
  Imported got = import_table("book.xlsx", made, true);
  EXPECT_EQ(got.errors, std::vector<std::string>{});
  EXPECT_EQ(got.catalogue, fixed_columns_line("\x8c\xe3\xa7\xa5\xa9", "k", "a", "1 \xf1\xa6"));

  HeldRows refused({header,
                    {{"x", 4, 1}, {"N", 4, 2}},
                    {{"1", 5, 1}, {"N", 5, 2}, {"k", 5, 3}, {"a", 5, 4}, {"h ", 5, 5}}});
  EXPECT_EQ(import_table("book.xlsx", refused, true).errors,
            (std::vector<std::string>{
                "book.xlsx:4:1: the price 'x' is read back as '0'",
                "book.xlsx:5:5: the hours begins or ends with a blank, which the run trims"}));
}

}  // namespace
}  // namespace exchange
