#include "run/run.h"

#include <gtest/gtest.h>

#include <string>

#include "records/reader.h"
#include "tests/temp_dir.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {
namespace {

using testing_support::TempDir;

// Columns 1-18, 19-31, 32-45, then the price and the hours.
constexpr char kCatalogue[] =
    "Toy Museum        toys         Elm 12        250 10-18\r\n"
    "Salt Mine Hall    mining       Quay 3         75.5 9-17\r\n";

// A run in this process on a console in memory, its files in a scratch
// folder: what the console showed, and the status.
struct InProcess {
  TempDir dir;
  RunFiles files;
  InProcess() {
    files.report = dir.file("res.cpp");
    files.report_named = true;
    files.queries = dir.file("poisk.dat");
  }
  int run(const std::string& typed = "") {
    textio::MemoryInput in(typed);
    textio::MemoryOutput out(room);
    int status = run_program({out, in}, files);
    out.flush();
    console = std::string(out.stored());
    return status;
  }
  char room[8192];
  std::string console;
};

// The whole run: the count shown twice, every record echoed, the table and
// the search's answers in the report.
TEST(RunProgram, ShowsTheCountAndTheEchoAndWritesTheReport) {
  InProcess p;
  p.dir.write("k.txt", kCatalogue);
  p.dir.write("poisk.dat", "Salt Mine Hall\r\nNo Such\r\n");
  p.files.catalogue = p.dir.file("k.txt");
  EXPECT_EQ(p.run(), 0);
  EXPECT_EQ(p.console, "2\r\n2\r\n\r\nToy MuseumtoysElm 1225010-18\r\nSalt Mine HallminingQuay 375.59-17");
  std::string report = p.dir.read("res.cpp");
  EXPECT_NE(report.find("Toy Museum"), std::string::npos);
  EXPECT_NE(report.find("Salt Mine Hall"), std::string::npos);
  EXPECT_NE(report.find("No Such"), std::string::npos);
}

// A failure ends the run with the old program's one message and status 1;
// a report named on the command line is emptied only once the catalogue
// has opened, so a mistyped name loses nothing.
TEST(RunProgram, EndsAFailureWithItsMessageAndKeepsTheReport) {
  struct Case {
    const char* what;
    std::string catalogue;  // the file's bytes; none for a missing file
    bool exists;
    std::string console;
    bool report_kept;
  } cases[] = {
      {"missing catalogue", "", false, "Fail to read file data", true},
      {"too many lines", std::string(std::size_t(kMostLines) + 1, '\n'), true, "Too many lines in file data",
       false},
      {"no query file", kCatalogue, true,
       "2\r\n2\r\n\r\nToy MuseumtoysElm 1225010-18\r\nSalt Mine HallminingQuay 375.59-17Fail", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InProcess p;
    if (c.exists) p.dir.write("k.txt", c.catalogue);
    p.dir.write("res.cpp", "the last report");
    p.files.catalogue = p.dir.file("k.txt");
    EXPECT_EQ(p.run(), 1);
    EXPECT_EQ(p.console, c.console);
    EXPECT_EQ(p.dir.read("res.cpp") == "the last report", c.report_kept);
  }
}

}  // namespace
}  // namespace catalogue
