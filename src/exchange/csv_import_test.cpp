/*
 * Runs import_csv over CSV texts held in memory and compares the catalogue it makes and the
 * refusals it lists. bytes_of stands in for an opened file: it hands out a text in pieces, so the
 * same text can reach the decoder and the reader cut at different places. The accepted forms must
 * all give one identical catalogue line, while the refused ones must give an exact list of
 * messages and an empty catalogue. A last test generates rows in bulk to check where the listing
 * stops and how the rest are counted.
 */
#include "exchange/csv_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fixed_columns_line.h"

namespace exchange {
namespace {

using testing_support::fixed_columns_line;

using charsets::Charset;

// The bytes of a text, at most piece of them a read.
CsvBytes bytes_of(std::string_view text, std::size_t piece = std::string::npos) {
  // The position lives in the callable, so one callable gives the text once; each import needs a
  // fresh one. It holds a view, not a copy, so the text must outlive the import, as a case's csv
  // does.
  return [text, piece, at = std::size_t(0)](unsigned char* into, std::size_t room) mutable {
    // With pieces of 5, a text of 12 bytes comes as 5, 5, 2 and then 0. That 0 is what tells the
    // import the text has ended, and it comes by itself once nothing remains.
    std::size_t n = std::min({room, piece, text.size() - at});
    std::memcpy(into, text.data() + at, n);
    at += n;
    return std::ptrdiff_t(n);
  };
}

// "Музей" and "ёж" in code page 866, as the catalogue holds them.
const std::string kMuseum = "\x8c\xe3\xa7\xa5\xa9";
const std::string kHedgehog = "\xf1\xa6";

// The forms that spreadsheets save a sheet in, each read whole, a byte at a
// time and in pieces of 5 bytes: the same catalogue from each.
TEST(ImportCsv, TakesWhatSpreadsheetsSave) {
  struct Case {
    const char* label;
    std::string csv;
    Charset charset;
  } cases[] = {
      {"LibreOffice under a Russian locale: ';', Windows-1251, the report's headings",
       "\xcd\xe0\xe7\xe2\xe0\xed\xe8\xe5;\xdd\xea\xf1\xef\xee\xe7\xe8\xf6\xe8\xff;\xc0\xe4\xf0\xe5\xf1;"
       "\xd6\xe5\xed\xe0;\xc2\xf0\xe5\xec\xff\n"
       "\xcc\xf3\xe7\xe5\xe9;\"k;\"\"q\"\"\";a,b;1;\xb8\xe6\n",
       Charset::cp1251},
      {"Excel's CSV UTF-8: a byte-order mark, capitals, CR LF",
       "\xef\xbb\xbfName,KIND,Address,Price,Hours\r\nМузей,\"k;\"\"q\"\"\",\"a,b\",1,ёж\r\n", Charset::utf8},
      {"tab-separated, headings padded and in small letters",
       " название \tэкспозиция\t АДРЕС\tцена \tвремя\nМузей\tk;\"q\"\ta,b\t1\tёж\n", Charset::utf8},
      {"a CR alone after each line, as old Macintosh spreadsheets end them",
       "name;kind;address;price;hours\rМузей;\"k;\"\"q\"\"\";a,b;1;ёж\r", Charset::utf8},
      {"empty rows skipped: before the header, of separators alone, at the end",
       "\r\nname,kind,address,price,hours\r\n,,,,\r\nМузей,\"k;\"\"q\"\"\",\"a,b\",1,ёж\r\n\r\n,\r\n",
       Charset::utf8},
      {"the export's own columns beside them, ignored",
       "line,name,kind,address,price,price_shown,hours\r\n1,Музей,\"k;\"\"q\"\"\",\"a,b\",1,1,ёж\r\n",
       Charset::utf8},
      {"a separator of another kind inside the header's quotes",
       "\"name\";\"kind\";\"address\";\"price\";\"hours\";\"a,b,c,d,e,f\"\r\n"
       "Музей;\"k;\"\"q\"\"\";a,b;1;ёж;x\r\n",
       Charset::utf8},
  };
  // Every case must spell this same museum, whatever its set, separator or extra columns. The kind
  // holds a semicolon and quotes and the address a comma, so a separator wrongly guessed or a
  // quote wrongly read changes the line.
  const std::string want = fixed_columns_line(kMuseum, "k;\"q\"", "a,b", "1 " + kHedgehog);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A byte at a time parts each UTF-8 sequence, the byte-order mark, each CR LF and each doubled
    // quote, so whatever the import remembers between reads is put to use; 5 parts them at other
    // places.
    for (std::size_t piece : {std::string::npos, std::size_t(1), std::size_t(5)}) {
      SCOPED_TRACE(piece);
      Imported got = import_csv("in.csv", bytes_of(c.csv, piece), c.charset, true);
      EXPECT_EQ(got.errors, std::vector<std::string>{});
      EXPECT_EQ(got.catalogue, want);
    }
  }
}

// One CSV and the whole list of messages it must give: a message too many fails as one missing
// does.
struct Refused {
  const char* label;
  std::string csv;
  Charset charset;
  bool utf8_terminal;
  std::vector<std::string> errors;
};

// Each refusal at its line and column, a character a column, in line
// order; a cell quoted as the terminal shows it.
TEST(ImportCsv, SaysEachRefusalWhereItStands) {
  const std::string header = "name,kind,address,price,hours\r\n";
  // A byte not valid in the set replaces all other refusals by one message, for the first such
  // byte, even when later lines hold more. A quote left open is added after the refusals of the
  // table instead.
  const Refused cases[] = {
      {"a cell after a character of two bytes",
       header + "Музей,ёж,«a»,x1,h\r\nN,k,a,\"500 руб.\",h\r\n",
       Charset::utf8,
       true,
       {"in.csv:2:10: the address holds U+00AB '«', which code page 866 lacks",
        "in.csv:3:7: the price '500 руб.' is read back as '500'"}},
      {"a cell quoted in code page 866 where the terminal is not UTF-8",
       header + "N,k,«a»,\"500 руб.\",h\r\n",
       Charset::utf8,
       false,
       {"in.csv:2:5: the address holds U+00AB, which code page 866 lacks"}},
      {"a cell quoted in code page 866 where the terminal is not UTF-8, the price",
       header + "N,k,a,\"500 руб.\",h\r\n",
       Charset::utf8,
       false,
       {"in.csv:2:7: the price '500 \xe0\xe3\xa1.' is read back as '500'"}},
      {"a character that would steer the terminal: by its number alone",
       header + "N\u202e,k,a,1,h\r\n",
       Charset::utf8,
       true,
       {"in.csv:2:1: the name holds U+202E, which code page 866 lacks"}},
      {"a stray quote: where it stands, after what is refused before it",
       header + "N,k,a,,h\r\nN,k,a,1,\"h\r\nM,k,a,1,h\r\n",
       Charset::utf8,
       true,
       {"in.csv:2:7: the price is empty", "in.csv:3:9: a quoted field is not closed"}},
      {"every cell of a row, in its columns' order",
       header + "Nineteen characters,Fourteen chars, a,,h\r\n",
       Charset::utf8,
       true,
       {"in.csv:2:1: the name is longer than its 18 columns",
        "in.csv:2:21: the kind is longer than its 13 columns",
        "in.csv:2:36: the address begins or ends with a blank, which the run trims",
        "in.csv:2:39: the price is empty"}},
      {"a row cut short: its missing cells empty, where it ends",
       header + "N,k\r\n",
       Charset::utf8,
       true,
       {"in.csv:2:3: the price is empty"}},
      {"Windows-1251 read as UTF-8: the first byte, and the set it looks like",
       "\xef\xbb\xbfname,kind,address,price,hours\r\n\xcc\xf3\xe7\xe5\xe9,k,a,1,h\r\n\xcc,k,a,1,h\r\n",
       Charset::utf8,
       true,
       {"in.csv:2:1: byte 0xCC is not valid utf-8; the text looks like Windows-1251; run with "
        "--from-code=cp1251"}},
      {"a byte-order mark takes no column",
       "\xef\xbb\xbfname,ki\xffnd\r\n",
       Charset::utf8,
       true,
       {"in.csv:1:8: byte 0xFF is not valid utf-8; the text looks like KOI8-R; run with "
        "--from-code=koi8-r"}},
      {"UTF-8 read as Windows-1251, its one undefined byte",
       header + "\xd0\x98\xd0\x9c,k,a,1,h\r\n",
       Charset::cp1251,
       true,
       {"in.csv:2:2: byte 0x98 is not valid cp1251; the text looks like UTF-8; run with --from-code=utf-8"}},
      {"a heading missing, after a blank line",
       "\r\nНазвание;Адрес;Цена;Время\r\n",
       Charset::utf8,
       true,
       {"in.csv:2:1: the header names no column 'kind'"}},
      {"nothing but empty rows", "\r\n,,\r\n", Charset::utf8, true, {"in.csv:1:1: no header"}},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.label);
    Imported got = import_csv("in.csv", bytes_of(c.csv), c.charset, c.utf8_terminal);
    EXPECT_EQ(got.errors, c.errors);
    // One refusal is enough to leave the catalogue empty.
    EXPECT_EQ(got.catalogue, "");
  }
}

// So many refusals are listed, then one line counts the rest; nothing is
// made.
TEST(ImportCsv, ListsTheFirstRefusalsAndCountsTheRest) {
  // The literals 200 and the counts of the rest hold for a kMostListed of 100; changing that
  // constant means changing them too.
  const struct {
    std::size_t refused;
    std::string last;
  } cases[] = {
      {kMostListed, "in.csv:200:7: the price is empty"},
      {kMostListed + 1, "in.csv: 1 more refusal, not listed"},
      {kMostListed + 50, "in.csv: 50 more refusals, not listed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    std::string csv = "name,kind,address,price,hours\r\n";
    for (std::size_t i = 0; i < c.refused; ++i) csv += "N,k,a,,h\r\nN,k,a,1,h\r\n";
    Imported got = import_csv("in.csv", bytes_of(csv), Charset::utf8, true);
    EXPECT_EQ(got.catalogue, "");
    // 100 refusals give 100 messages, while 101 and 150 both give 101, the last being the count.
    // The assertion stops the test here on a shorter list, which the indexing below would overrun.
    ASSERT_EQ(got.errors.size(), std::min(c.refused, kMostListed + 1));
    EXPECT_EQ(got.errors[kMostListed - 1], "in.csv:200:7: the price is empty");
    EXPECT_EQ(got.errors.back(), c.last);
  }
}

}  // namespace
}  // namespace exchange
