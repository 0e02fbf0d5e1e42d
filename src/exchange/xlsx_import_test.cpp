#include "exchange/xlsx_import.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/xlsx.h"

namespace exchange {
namespace {

std::span<const unsigned char> bytes_of(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

constexpr std::array<std::string_view, 5> kHeader = {"name", "kind", "address", "price", "hours"};

// A sheet's rows are the lines and its cells the fields: a price held as
// a number is stored as the fewest digits that read back to its value,
// whatever the spreadsheet kept of it; a cell left out is an empty one.
TEST(ImportXlsx, TakesASheetsRowsAsTheTableImportTakesLines) {
  XlsxSheet sheet(kHeader);
  for (std::string_view cell : {"Toy", "toys", "Elm 12"}) sheet.text(cell);
  sheet.number("99.98999999999999");
  sheet.text("10-18");
  sheet.end_row();
  sheet.text("Salt");
  sheet.skip();
  sheet.text("Quay 3");
  sheet.number("75.5");
  sheet.text("9-17");
  sheet.end_row();
  std::string workbook = std::move(sheet).workbook();
  Imported got = import_xlsx("k.xlsx", bytes_of(workbook), true);
  EXPECT_EQ(got.errors, std::vector<std::string>{});
  EXPECT_EQ(got.catalogue,
            "Toy               toys         Elm 12        99.99 10-18\r\n"
            "Salt                           Quay 3        75.5 9-17\r\n");
}

// A refusal stands at its row and column; a file that is no workbook is
// refused as a whole, with nothing made.
TEST(ImportXlsx, RefusesAtTheCellOrAsAWhole) {
  XlsxSheet sheet(kHeader);
  for (std::string_view cell : {"Toy", "toys", "Elm 12"}) sheet.text(cell);
  sheet.text("250 rub.");
  sheet.text("10-18");
  sheet.end_row();
  std::string workbook = std::move(sheet).workbook();
  Imported got = import_xlsx("k.xlsx", bytes_of(workbook), true);
  ASSERT_EQ(got.errors.size(), 1u);
  EXPECT_EQ(got.errors[0].rfind("k.xlsx:2:4: ", 0), 0u) << got.errors[0];
  EXPECT_EQ(got.catalogue, "");
  Imported none = import_xlsx("k.xlsx", bytes_of("name,kind,address,price,hours\r\n"), true);
  ASSERT_EQ(none.errors.size(), 1u);
  EXPECT_EQ(none.errors[0].rfind("k.xlsx: ", 0), 0u) << none.errors[0];
  EXPECT_EQ(none.catalogue, "");
}

}  // namespace
}  // namespace exchange
