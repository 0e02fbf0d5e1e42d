#include "records/catalogue_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/temp_dir.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

using testing_support::TempDir;

// Columns 1-18, 19-31, 32-45, then the price and the hours.
constexpr char kCatalogue[] =
    "Toy Museum        toys         Elm 12        250 10-18\r\n"
    "Salt Mine Hall    mining       Quay 3         75.5 9-17\r\n";

// Every call a sink is given, in order, as a line of text.
class Recorder {
 public:
  void begin_field(Field field) { calls.push_back("begin " + std::string(layout_of(field).label)); }
  void end_field(const Museum& r, Field field, std::size_t length) {
    const FieldLayout& layout = layout_of(field);
    std::string text = field == Field::price ? price_shown(r) : std::string(text_of(r, layout));
    calls.push_back("end " + std::string(layout.label) + " " + text + " " + std::to_string(length));
  }
  void keep(const Museum& r) { calls.push_back("keep " + std::string(r.name)); }
  std::vector<std::string> calls;
};

// Both passes of a held catalogue, the second handing every field to each
// sink of a tee in turn; the reads go on past the data's end and give a
// blank record for every line counted beyond it.
TEST(CatalogueFile, CountsThenHandsEachFieldToEverySink) {
  const std::string held = kCatalogue;
  CatalogueSource source{"-", &held};
  CatalogueFile file(source);
  CatalogueInput in;
  ASSERT_EQ(file.open(in), CatalogueFault::none);
  std::int16_t lines = 0;
  ASSERT_EQ(file.count(in, lines), CatalogueFault::none);
  EXPECT_EQ(lines, 2);
  ASSERT_EQ(file.close(in), CatalogueFault::none);
  ASSERT_EQ(file.open(in), CatalogueFault::none);
  EXPECT_EQ(file.compare_with_count(in), CatalogueFault::none);
  Recorder first, second;
  Tee both(first, second);
  file.read(in, 3, both);
  const std::vector<std::string> want = {
      "begin name",
      "end name Toy Museum 10",
      "begin kind",
      "end kind toys 4",
      "begin address",
      "end address Elm 12 6",
      "begin price",
      "end price 250 3",
      "begin hours",
      "end hours 10-18 5",
      "keep Toy Museum",
      "begin name",
      "end name Salt Mine Hall 14",
      "begin kind",
      "end kind mining 6",
      "begin address",
      "end address Quay 3 6",
      "begin price",
      "end price 75.5 4",
      "begin hours",
      "end hours 9-17 4",
      "keep Salt Mine Hall",
      "begin name",
      "end name  0",
      "begin kind",
      "end kind  0",
      "begin address",
      "end address  0",
      "begin price",
      "end price 0 1",
      "begin hours",
      "end hours  0",
      "keep ",
  };
  EXPECT_EQ(first.calls, want);
  EXPECT_EQ(second.calls, want);
}

// The echo and the price bounds as the run writes and folds them.
TEST(CatalogueFile, EchoesAndFoldsAsTheRunDoes) {
  const std::string held = kCatalogue;
  CatalogueSource source{"-", &held};
  CatalogueFile file(source);
  CatalogueInput in;
  ASSERT_EQ(file.open(in), CatalogueFault::none);
  char room[512];
  textio::MemoryOutput out(room);
  PriceBounds bounds;
  Echo echo(out);
  PriceFold prices(bounds);
  Tee sink(echo, prices);
  file.read(in, 2, sink);
  out.flush();
  EXPECT_EQ(out.stored(), "\r\nToy MuseumtoysElm 1225010-18\r\nSalt Mine HallminingQuay 375.59-17");
  EXPECT_EQ(bounds.lowest, 75.5f);
  EXPECT_EQ(bounds.highest, 250.0f);
}

// Each pass decodes afresh: a byte-order mark is dropped at the start of
// both, so the second reads what the first counted.
TEST(CatalogueFile, DecodesEachPassFromItsStart) {
  const std::string held = "\xEF\xBB\xBF" + std::string(kCatalogue);
  CatalogueSource source{"-", &held, charsets::Charset::utf8};
  CatalogueFile file(source);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    CatalogueInput in;
    ASSERT_EQ(file.open(in), CatalogueFault::none);
    Recorder recorder;
    file.read(in, 1, recorder);
    EXPECT_EQ(recorder.calls.at(1), "end name Toy Museum 10");
  }
}

// A file by name: only an ordinary one opens, and one written between the
// passes is told from the one counted.
TEST(CatalogueFile, OpensOnlyOrdinaryFilesAndTellsAChangedOne) {
  TempDir dir;
  dir.write("k.txt", kCatalogue);
  CatalogueInput in;
  CatalogueSource folder{dir.path()};
  EXPECT_EQ(CatalogueFile(folder).open(in), CatalogueFault::not_opened);
  CatalogueSource missing{dir.file("none.txt")};
  EXPECT_EQ(CatalogueFile(missing).open(in), CatalogueFault::not_opened);

  CatalogueSource named{dir.file("k.txt")};
  CatalogueFile file(named);
  std::int16_t lines = 0;
  ASSERT_EQ(file.open(in), CatalogueFault::none);
  ASSERT_EQ(file.count(in, lines), CatalogueFault::none);
  ASSERT_EQ(file.close(in), CatalogueFault::none);
  ASSERT_EQ(file.open(in), CatalogueFault::none);
  EXPECT_EQ(file.compare_with_count(in), CatalogueFault::none);
  ASSERT_EQ(file.close(in), CatalogueFault::none);
  dir.write("k.txt", std::string(kCatalogue) + "Railway Museum\r\n");
  ASSERT_EQ(file.open(in), CatalogueFault::none);
  EXPECT_EQ(file.compare_with_count(in), CatalogueFault::changed);
  ASSERT_EQ(file.close(in), CatalogueFault::none);
}

// More lines than the count holds are a fault of the count, not a count.
TEST(CatalogueFile, RefusesMoreLinesThanTheCountHolds) {
  const std::string held(std::size_t(kMostLines) + 1, '\n');
  CatalogueSource source{"-", &held};
  CatalogueFile file(source);
  CatalogueInput in;
  ASSERT_EQ(file.open(in), CatalogueFault::none);
  std::int16_t lines = 1;
  EXPECT_EQ(file.count(in, lines), CatalogueFault::too_many_lines);
  EXPECT_EQ(lines, 0);
}

}  // namespace
}  // namespace catalogue
