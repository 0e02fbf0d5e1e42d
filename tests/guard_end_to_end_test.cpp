// Files that are each other, or the console output, or that change between
// the two reads of the catalogue: each is refused or reported, and nothing
// that the user keeps is emptied.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/catalogue_folder.h"
#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::EndsWith;

const std::string kToy = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
const std::string kToyEcho = "k.txt1\r\n1\r\n\r\nToy MuseumtoysElm 1225010-18";

// The search would read its own answers, each longer than its query, until
// the disk is full; the forms that link before the run must empty nothing.
TEST(QueryFile, ThatIsTheReportIsRefused) {
  struct Case {
    const char* label;
    bool hard;         // a hard link, else a symbolic one
    const char* link;  // made to point at the other
    const char* target;
    const char* console_end;  // after the typed name
    int status;
  } cases[] = {
      {"poisk.dat -> res.cpp", false, "poisk.dat", "res.cpp", "fail", 1},
      {"res.cpp -> poisk.dat", false, "res.cpp", "poisk.dat", "fail", 1},
      {"hard link", true, "res.cpp", "poisk.dat", "fail", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("k.txt", kToy);
    dir.write(c.target, "Toy Museum\r\n");
    int made = c.hard ? link(dir.file(c.target).c_str(), dir.file(c.link).c_str())
                      : symlink(c.target, dir.file(c.link).c_str());
    ASSERT_EQ(made, 0);
    RunResult run = run_museums(dir, "k.txt\n", {.timeout_seconds = 10});
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.console, kPrompt + "k.txt" + c.console_end);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(dir.read(c.target), "Toy Museum\r\n");
  }
}

// A link to a report not made yet: the report is made by the run, and then
// the query file is it.
// The typed run has read its name from the console input: as the query
// file it would answer what was left. A named catalogue leaves the console
// input to the queries.
TEST(QueryFile, ThatIsTheTypedConsoleInputIsRefused) {
  if (windows_program()) GTEST_SKIP() << "/dev/stdin is a POSIX name";
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::string console_end;
    int status;
  } cases[] = {
      {"typed", {"-q", "/dev/stdin"}, "Toy MuseumtoysElm 1225010-18Fail", 1},
      {"named catalogue", {"-q", "/dev/stdin", "k.txt"}, "Toy MuseumtoysElm 1225010-18", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("k.txt", kToy);
    RunResult run = run_museums(dir, "k.txt\nToy Museum\n", {.arguments = c.arguments});
    EXPECT_THAT(run.console, EndsWith(c.console_end));
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(QueryFile, ThatBecameTheReportFailsAsAMissingOne) {
  TempDir dir;
  dir.write("k.txt", kToy);
  ASSERT_EQ(symlink("res.cpp", dir.file("poisk.dat").c_str()), 0);
  RunResult run = run_museums(dir, "k.txt\n", {.timeout_seconds = 10});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.console, kPrompt + kToyEcho + "Fail");
  EXPECT_EQ(run.status, 1);
  ASSERT_TRUE(run.report);
  EXPECT_NE(run.report->find("Max price: 250"), std::string::npos);
  EXPECT_EQ(run.report->find("Search name"), std::string::npos);
}

// museums >> katalog.txt, museums >> poisk.dat: the console's own text
// would be read back as data.
TEST(ConsoleOutput, AppendedToAnInputFileIsNotReadAsData) {
  struct Case {
    const char* label;
    const char* console_file;
    std::string console_end;  // appended to the file, after the prompt
    bool report_emptied;
  } cases[] = {
      {"catalogue", "k.txt", "k.txtFail to read file data", false},
      {"query file", "poisk.dat", kToyEcho + "Fail", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CatalogueFolder dir(kToy, "Toy Museum\r\n");
    dir.write("res.cpp", "older report");
    std::string before = dir.read(c.console_file);
    RunResult run =
        run_museums(dir, "k.txt\n", {.console_path = dir.file(c.console_file), .append_console = true});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read(c.console_file), before + kPrompt + c.console_end);
    EXPECT_EQ(run.report != "older report", c.report_emptied);
  }
}

// "-" is the file that the shell opened for it: a guard that compared only
// names let `-o k.txt - < k.txt` write the report over the catalogue. Each
// form is refused as the same files named are, before anything is emptied;
// output that is an input read by name is the console output, as in a run.
TEST(StandardStreams, ThatAreAFileReadOrWrittenAreRefusedAsByName) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    const char* input;                 // standard input, a file of the folder, or none
    const char* console;               // standard output appended to this file, or none
    std::vector<std::string> by_name;  // the same files named; none: the errors below
    const char* errors;                // none: the named form's
  } cases[] = {
      {"-o k.txt - < k.txt", {"-o", "k.txt", "-"}, "k.txt", nullptr, {"-o", "k.txt", "k.txt"}, nullptr},
      {"-o q.dat -q - k.txt < q.dat",
       {"-o", "q.dat", "-q", "-", "k.txt"},
       "q.dat",
       nullptr,
       {"-o", "q.dat", "-q", "q.dat", "k.txt"},
       nullptr},
      {"- < k.txt >> k.txt", {"-"}, "k.txt", "k.txt", {"k.txt"}, "museums: -: is the console output\n"},
      {"--export=csv -o k.txt - < k.txt",
       {"--export=csv", "-o", "k.txt", "-"},
       "k.txt",
       nullptr,
       {"--export=csv", "-o", "k.txt", "k.txt"},
       nullptr},
      {"--import=csv -o k.csv - < k.csv",
       {"--import=csv", "-o", "k.csv", "-"},
       "k.csv",
       nullptr,
       {"--import=csv", "-o", "k.csv", "k.csv"},
       nullptr},
      {"--export=csv k.txt >> k.txt",
       {"--export=csv", "k.txt"},
       nullptr,
       "k.txt",
       {},
       "museums: k.txt: is the console output\n"},
      {"--import=csv k.csv >> k.csv",
       {"--import=csv", "k.csv"},
       nullptr,
       "k.csv",
       {},
       "museums: k.csv: is the console output\n"},
      {"--check k.txt >> k.txt",
       {"--check", "k.txt"},
       nullptr,
       "k.txt",
       {},
       "museums: k.txt: is the console output\n"},
      {"--check -q q.dat >> q.dat",
       {"--check", "-q", "q.dat"},
       nullptr,
       "q.dat",
       {},
       "museums: q.dat: is the console output\n"},
      {"--check - < k.txt >> k.txt",
       {"--check", "-"},
       "k.txt",
       "k.txt",
       {},
       "museums: -: is the console output\n"},
      {"--export=csv -o - - < k.txt >> k.txt",
       {"--export=csv", "-o", "-", "-"},
       "k.txt",
       "k.txt",
       {},
       "museums: -: is the console output\n"},
  };
  auto run_in = [](const TempDir& dir, const Case& c, const std::vector<std::string>& arguments) {
    dir.write("k.txt", kToy);
    dir.write("q.dat", "Toy Museum\r\n");
    dir.write("k.csv", "name,kind,address,price,hours\r\nToy Museum,toys,Elm 12,250,10-18\r\n");
    RunOptions options{.arguments = arguments};
    if (c.input) options.input_path = dir.file(c.input);
    if (c.console) options.console_path = dir.file(c.console);
    options.append_console = c.console != nullptr;
    return run_museums(dir, "", options);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    RunResult run = run_in(dir, c, c.arguments);
    EXPECT_EQ(run.status, 1);
    if (c.errors) {
      EXPECT_EQ(run.errors, c.errors);
    }
    if (c.by_name.empty()) {
      EXPECT_EQ(dir.read("k.txt"), kToy);
      EXPECT_EQ(dir.read("q.dat"), "Toy Museum\r\n");
      EXPECT_THAT(dir.read("k.csv"), ::testing::StartsWith("name,kind"));
      EXPECT_EQ(dir.read("k.csv").find("Toy Museum", 40), std::string::npos);
      continue;
    }
    TempDir named_dir;
    RunResult named = run_in(named_dir, c, c.by_name);
    EXPECT_EQ(run.console, named.console);
    if (!c.errors) {
      EXPECT_EQ(run.errors, named.errors);
    }
    EXPECT_EQ(run.status, named.status);
    for (const char* file : {"k.txt", "q.dat", "k.csv"})
      EXPECT_EQ(dir.read(file), named_dir.read(file)) << file;
    EXPECT_EQ(dir.read("q.dat"), "Toy Museum\r\n");
  }
}

// "-o -" is standard output in a run too, as for --export, never a file
// named "-": the console output, refused as such, unless it is a device.
TEST(Report, NamedDashIsStandardOutput) {
  CatalogueFolder dir(kToy);
  RunResult to_file = run_museums(dir, "", {.arguments = {"-o", "-", "k.txt"}});
  EXPECT_EQ(to_file.status, 1);
  EXPECT_EQ(to_file.errors, "museums: -: is the console output\n");
  EXPECT_FALSE(dir.exists("-"));
  if (windows_program()) return;  // /dev/null is a POSIX name
  RunResult to_device =
      run_museums(dir, "", {.console_path = "/dev/null", .arguments = {"-o", "-", "k.txt"}});
  EXPECT_EQ(to_device.status, 0);
  EXPECT_FALSE(dir.exists("-"));
}

// The second pass must read the catalogue that the first pass counted.
// A device is no file that opening empties or that is read back: the
// report, the query file and the console may all be /dev/null.
TEST(Devices, AreNeverTheSameFile) {
  if (windows_program()) GTEST_SKIP() << "/dev/null is a POSIX name";
  const std::vector<std::string> cases[] = {
      {"-o", "/dev/null", "k.txt"},
      {"-q", "/dev/null", "k.txt"},
      {"-o", "/dev/null", "-q", "/dev/null", "k.txt"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[1] + " " + arguments[arguments.size() - 2]);
    CatalogueFolder dir(kToy);
    RunResult run = run_museums(dir, "", {.console_path = "/dev/null", .arguments = arguments});
    EXPECT_EQ(run.status, 0);
  }
}

// A link to a report that did not exist yet: once the report is made, the
// catalogue would be the report the run writes.
TEST(Catalogue, ThatBecameTheReportIsNotRead) {
  if (windows_program()) GTEST_SKIP() << "a symbolic link needs rights that wine's user lacks";
  struct Case {
    const char* label;
    const char* report;
    std::vector<std::string> arguments;
    const char* typed;
  } cases[] = {
      {"named", "made.rep", {"-o", "made.rep", "c.lnk"}, ""},
      {"typed", "res.cpp", {}, "c.lnk\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ASSERT_EQ(symlink(c.report, dir.file("c.lnk").c_str()), 0);
    dir.write("poisk.dat", "");
    RunResult run = run_museums(dir, c.typed, {.arguments = c.arguments});
    EXPECT_THAT(run.console, EndsWith("Fail to read file data"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.read(c.report), "");
  }
}

TEST(Catalogue, ChangedBetweenTheTwoPassesIsNoSuccess) {
  struct Case {
    const char* label;
    std::string replacement;
    std::string console;  // after the prompt
  } cases[] = {
      {"emptied", "", "k.txt1\r\n1\r\n\r\n0Fail to read file data"},
      {"grown", kToy + catalogue_line("Salt Mine Hall", "mining", "Quay 3", "75.5", "9-17"),
       kToyEcho + "Fail to read file data"},
      {"same size, other text", catalogue_line("Toy Museum", "dolls", "Elm 12", "250", "10-18"),
       "k.txt1\r\n1\r\n\r\nToy MuseumdollsElm 1225010-18Fail to read file data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto options = under_fault("MUSEUMS_FAULT_REPLACE=k.txt:2:new.txt");
    if (!options) GTEST_SKIP() << "the fault shim cannot be used in this build";
    CatalogueFolder dir(kToy);
    dir.write("new.txt", c.replacement);
    RunResult run = run_museums(dir, "k.txt\n", *options);
    EXPECT_EQ(run.console, kPrompt + c.console);
    EXPECT_EQ(run.status, 1);
  }
}

TEST(Catalogue, UnchangedBetweenThePassesIsASuccess) {
  auto options = under_fault("MUSEUMS_FAULT_REPLACE=k.txt:3:missing.txt");
  if (!options) GTEST_SKIP() << "the fault shim cannot be used in this build";
  CatalogueFolder dir(kToy);
  RunResult run = run_museums(dir, "k.txt\n", *options);
  EXPECT_EQ(run.console, kPrompt + kToyEcho);
  EXPECT_EQ(run.status, 0);
}

// Two runs at once in one directory would each empty the report and write
// at their own offsets, both reporting success over a corrupt report.
TEST(Report, HeldByAnotherRunIsNotEmptied) {
  if (windows_program()) {
    GTEST_SKIP() << "the lock is taken here by a Linux process, which wine's share modes do not see";
  }
  CatalogueFolder dir(kToy);
  dir.write("res.cpp", "the other run's report");
  int other_run = open(dir.file("res.cpp").c_str(), O_WRONLY);
  ASSERT_GE(other_run, 0);
  ASSERT_EQ(flock(other_run, LOCK_EX), 0);
  RunResult held = run_museums(dir, "k.txt\n");
  close(other_run);
  EXPECT_EQ(held.console, kPrompt + "k.txtfail");
  EXPECT_EQ(held.status, 1);
  EXPECT_EQ(held.report, "the other run's report");
  RunResult free = run_museums(dir, "k.txt\n");
  EXPECT_EQ(free.console, kPrompt + kToyEcho);
  EXPECT_EQ(free.status, 0);
}

// In a sticky directory that all may write, as /tmp, another user can
// plant "res.cpp": a link to a file of the user's, a FIFO that hangs the
// run, a file of their own. Refused as the kernel's protected_symlinks,
// protected_fifos and protected_regular would, whatever the machine's
// setting; the user's own and the directory owner's are written.
TEST(Report, PlantedInASharedDirectoryIsRefused) {
  if (windows_program()) GTEST_SKIP() << "a sticky directory is a POSIX rule";
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's file needs root";
  constexpr uid_t kOtherUser = 12345;
  struct Case {
    const char* label;
    void (*plant)(const TempDir& dir);
    const char* report_in;  // where the report goes; null when refused
  } cases[] = {
      {"another user's link",
       [](const TempDir& d) {
         ASSERT_EQ(symlink("kept.txt", d.file("res.cpp").c_str()), 0);
         ASSERT_EQ(lchown(d.file("res.cpp").c_str(), kOtherUser, kOtherUser), 0);
       },
       nullptr},
      {"another user's FIFO",
       [](const TempDir& d) {
         ASSERT_EQ(mkfifo(d.file("res.cpp").c_str(), 0666), 0);
         ASSERT_EQ(chown(d.file("res.cpp").c_str(), kOtherUser, kOtherUser), 0);
       },
       nullptr},
      {"another user's file",
       [](const TempDir& d) {
         d.write("res.cpp", "planted");
         ASSERT_EQ(chown(d.file("res.cpp").c_str(), kOtherUser, kOtherUser), 0);
       },
       nullptr},
      {"the user's own link",
       [](const TempDir& d) { ASSERT_EQ(symlink("kept.txt", d.file("res.cpp").c_str()), 0); }, "kept.txt"},
      {"the user's own file", [](const TempDir& d) { d.write("res.cpp", "older report"); }, "res.cpp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CatalogueFolder dir(kToy);
    ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
    dir.write("kept.txt", "the user's own file");
    c.plant(dir);
    RunResult run = run_museums(dir, "k.txt\n", {.timeout_seconds = 5});
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.console, kPrompt + (c.report_in == nullptr ? "k.txtfail" : kToyEcho));
    EXPECT_EQ(run.status, c.report_in == nullptr ? 1 : 0);
    if (c.report_in == nullptr) {
      EXPECT_EQ(dir.read("kept.txt"), "the user's own file");
    } else {
      EXPECT_THAT(dir.read(c.report_in),
                  EndsWith("Max price: 250\r\n\r\n Search name\r\n\r\n No data for search"));
    }
  }
}

// Another user's link anywhere on a name, in a sticky directory that all
// may write, is not followed: not to write a report in their folder, nor
// to read what the link points at. The user's own links are.
TEST(Names, ThroughAnotherUsersLinkInASharedDirectoryAreRefused) {
  if (windows_program()) GTEST_SKIP() << "a sticky directory is a POSIX rule";
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  constexpr uid_t kOtherUser = 12345;
  struct Case {
    const char* label;
    const char* link;  // in the shared directory, to the folder "theirs"
    bool planted;
    std::vector<std::string> arguments;
    const char* console_end;
  } cases[] = {
      {"report through a planted folder link", "reports", true, {"-o", "reports/important", "k.txt"}, "fail"},
      {"report through the user's own link",
       "reports",
       false,
       {"-o", "reports/important", "k.txt"},
       "Toy MuseumtoysElm 1225010-18"},
      {"catalogue through a planted link",
       "shelf",
       true,
       {"-o", "r.rep", "shelf/k.txt"},
       "Fail to read file data"},
      {"queries through a planted link",
       "shelf",
       true,
       {"-o", "r.rep", "-q", "shelf/q.dat", "k.txt"},
       "Toy MuseumtoysElm 1225010-18Fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CatalogueFolder dir(kToy);
    ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
    std::filesystem::create_directory(dir.file("theirs"));
    dir.write("theirs/important", "their own file");
    dir.write("theirs/k.txt", kToy);
    dir.write("theirs/q.dat", "Toy Museum\r\n");
    ASSERT_EQ(symlink("theirs", dir.file(c.link).c_str()), 0);
    if (c.planted) {
      ASSERT_EQ(lchown(dir.file(c.link).c_str(), kOtherUser, kOtherUser), 0);
    }
    RunResult run = run_museums(dir, "", {.arguments = c.arguments});
    EXPECT_THAT(run.console, EndsWith(c.console_end));
    EXPECT_EQ(run.status, c.planted ? 1 : 0);
    EXPECT_EQ(dir.read("theirs/important") == "their own file", c.planted);
  }
}

}  // namespace
}  // namespace testing_support
