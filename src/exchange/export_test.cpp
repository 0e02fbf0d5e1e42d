#include "exchange/export.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/counted_new.h"
#include "tests/fixed_columns_line.h"

namespace exchange {
namespace {

using testing_support::fixed_columns_line;

// What an export gives its sink, whole, with the pieces it came in.
struct Collected {
  Exported exported;
  std::string text;
  std::vector<std::string> pieces;
};

Collected collected(const catalogue::CatalogueSource& source, ExportFormat format) {
  Collected c{};
  c.exported = export_records(source, format, [&c](std::string_view piece) {
    c.text += piece;
    c.pieces.emplace_back(piece);
    return true;
  });
  return c;
}

// Every counted line is a record as the run reads it: after a misread
// price the run's blank ones, which have no line; the text in UTF-8, the
// price as the fewest digits that read back to it (a JSON number) and as
// the report shows it, and what would break either format quoted or
// escaped.
TEST(ExportRecords, GiveEveryRecordAsTheRunReadsIt) {
  const std::string held =
      fixed_columns_line("\"Quoted\", Hall", "\x8C\xE3\xA7\xA5\xA9", "Elm 12", "99.99 10-18") +
      fixed_columns_line("Salt Mine Hall", "mining", "Quay 3", "free 9-17") +
      fixed_columns_line("Railway Museum", "technology", "Station Sq. 1", "350 10-17");
  catalogue::CatalogueSource source{"k.txt", &held};
  Collected csv = collected(source, ExportFormat::csv);
  EXPECT_EQ(csv.exported.findings, 1u);
  EXPECT_EQ(csv.text,
            "line,name,kind,address,price,price_shown,hours\r\n"
            "1,\"\"\"Quoted\"\", Hall\",Музей,Elm 12,99.99,99.989998,10-18\r\n"
            "2,Salt Mine Hall,mining,Quay 3,0,0,\r\n"
            ",,,,0,0,\r\n");
  Collected json = collected(source, ExportFormat::json);
  EXPECT_EQ(json.exported.findings, 1u);
  EXPECT_EQ(json.text,
            "[\n"
            "{\"line\":1,\"name\":\"\\\"Quoted\\\", Hall\",\"kind\":\"Музей\",\"address\":\"Elm 12\","
            "\"price\":99.99,\"price_shown\":\"99.989998\",\"hours\":\"10-18\"},\n"
            "{\"line\":2,\"name\":\"Salt Mine Hall\",\"kind\":\"mining\",\"address\":\"Quay 3\","
            "\"price\":0,\"price_shown\":\"0\",\"hours\":\"\"},\n"
            "{\"line\":null,\"name\":\"\",\"kind\":\"\",\"address\":\"\",\"price\":0,"
            "\"price_shown\":\"0\",\"hours\":\"\"}\n"
            "]\n");
}

// The workbook's rows are the CSV's records, its entries stored, so that
// the sheet's cells stand in its bytes as written: the line and the price
// numbers, the price the shortest decimal that reads back as it, the
// report's text beside it; a blank record has no line and no text cells.
TEST(ExportRecords, GiveTheWorkbookTheCsvRecordsWithThePriceAsANumber) {
  const std::string held = fixed_columns_line("Zoo", "\x8C\xE3\xA7\xA5\xA9", "Elm 12", "99.99 10-18") +
                           fixed_columns_line("Salt Mine Hall", "mining", "Quay 3", "free 9-17") +
                           fixed_columns_line("Railway Museum", "technology", "Station Sq. 1", "350 10-17");
  catalogue::CatalogueSource source{"k.txt", &held};
  Collected xlsx = collected(source, ExportFormat::xlsx);
  EXPECT_EQ(xlsx.exported.findings, 1u);
  auto text = [](std::string_view cell, std::string_view text) {
    return "<c r=\"" + std::string(cell) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
           std::string(text) + "</t></is></c>";
  };
  for (const std::string& row : {
           "<row r=\"1\">" + std::string("<c r=\"A1\" s=\"1\""),
           "<row r=\"2\"><c r=\"A2\"><v>1</v></c>" + text("B2", "Zoo") + text("C2", "Музей") +
               text("D2", "Elm 12") + "<c r=\"E2\"><v>99.99</v></c>" + text("F2", "99.989998") +
               text("G2", "10-18") + "</row>",
           "<row r=\"4\"><c r=\"E4\"><v>0</v></c>" + text("F4", "0") + "</row></sheetData>",
       })
    EXPECT_NE(xlsx.text.find(row), std::string::npos) << row;
  EXPECT_NE(xlsx.text.find("<t xml:space=\"preserve\">price_shown</t>"), std::string::npos);
}

// A catalogue with no line is a header alone, or an empty array.
TEST(ExportRecords, OfAnEmptyCatalogueIsAHeaderOrAnEmptyArray) {
  const std::string held;
  catalogue::CatalogueSource source{"k.txt", &held};
  EXPECT_EQ(collected(source, ExportFormat::csv).text, "line,name,kind,address,price,price_shown,hours\r\n");
  EXPECT_EQ(collected(source, ExportFormat::json).text, "[\n]\n");
}

// Each format adds a record's text to the one piece being made, through a
// buffer that every field reuses: a catalogue eight times as long costs at
// most a few more doublings of the workbook, which is given whole, not an
// allocation a record.
TEST(ExportRecords, AllocateNothingForEachRecord) {
  for (ExportFormat format : {ExportFormat::csv, ExportFormat::json, ExportFormat::xlsx}) {
    auto allocations_for = [format](std::size_t records) {
      std::string held;
      for (std::size_t i = 0; i < records; ++i) {
        held +=
            fixed_columns_line("\x8C\xE3\xA7\xA5\xA9 \"" + std::to_string(i) + "\", " + std::string(12, 'a'),
                               "\x8C\xE3\xA7\xA5\xA9", "Elm 12", "99.99 10-18");
      }
      std::size_t before = testing_support::allocations_made;
      Exported exported = export_records({"k.txt", &held}, format, [](std::string_view) { return true; });
      EXPECT_EQ(exported.findings, 0u);
      return testing_support::allocations_made - before;
    };
    std::size_t few = allocations_for(1000);
    EXPECT_LE(allocations_for(8000), few + 12) << int(format) << ": " << few;
  }
}

// The text goes to the sink in pieces of whole records, the first when
// some 64 KiB are made, so that the export holds no more than a piece of
// a long catalogue; once the sink refuses a piece it is given no more.
TEST(ExportRecords, GiveTheTextInPiecesOfWholeRecords) {
  std::string held;
  for (int i = 0; i < 6000; ++i) held += fixed_columns_line("Museum " + std::to_string(i), "k", "a", "1 h");
  for (ExportFormat format : {ExportFormat::csv, ExportFormat::json}) {
    SCOPED_TRACE(int(format));
    Collected c = collected({"k.txt", &held}, format);
    ASSERT_GT(c.pieces.size(), 2u);
    for (std::size_t i = 0; i + 1 < c.pieces.size(); ++i) {
      EXPECT_GE(c.pieces[i].size(), std::size_t(64 * 1024));
      EXPECT_LT(c.pieces[i].size(), std::size_t(64 * 1024 + 512));
      EXPECT_TRUE(c.pieces[i].ends_with(format == ExportFormat::csv ? "\r\n" : "}")) << i;
    }
    std::size_t given = 0;
    Exported refused = export_records({"k.txt", &held}, format, [&given](std::string_view) {
      ++given;
      return false;
    });
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(given, 1u);
    EXPECT_EQ(refused.findings, 0u);
  }
}

}  // namespace
}  // namespace exchange
