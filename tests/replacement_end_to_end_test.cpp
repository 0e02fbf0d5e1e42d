// The file of --export and --import -o, replaced whole or not at all: a
// full disk, a failed flush or rename leaves the old file byte for byte
// and no new file beside it; a success keeps the old file's permissions
// and the links to it; a FIFO or a device is written in place.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/labelled_case.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::StartsWith;

const std::string kToy = catalogue_line("Toy Museum", "toys", "Elm 12", "250", "10-18");
const std::string kToyCsv =
    "line,name,kind,address,price,price_shown,hours\r\n1,Toy Museum,toys,Elm 12,250,250,10-18\r\n";
const std::string kOld = "the old file, which a failure must keep\r\n";

// Every name in a folder: a new file left behind shows here.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// The run that most cases make: k.txt exported as CSV to output.
RunResult export_to(const TempDir& dir, const std::string& output) {
  return run_museums(dir, "", {.arguments = {"--export=csv", "-o", output, "k.txt"}});
}

// A catalogue whose export is some 100 KiB, past the limits below.
std::string large_catalogue() {
  std::string catalogue;
  for (int i = 0; i < 2000; ++i) catalogue += kToy;
  return catalogue;
}

std::string large_csv() {
  std::string csv = "name,kind,address,price,hours\r\n";
  for (int i = 0; i < 2000; ++i) csv += "Toy Museum,toys,Elm 12,250,10-18\r\n";
  return csv;
}

struct FailureCase : Labelled {
  const char* fault;  // a fault shim setting; null for the file-size limit alone
  std::vector<std::string> arguments;
  std::string errors;
};

class Replacement : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Replacement, FailingKeepsTheOldFileAndLeavesNoNewOne) {
  const FailureCase& c = GetParam();
  RunOptions options{.arguments = c.arguments};
  if (c.fault == nullptr) {
    if (windows_program())
      GTEST_SKIP() << "a file-size limit is a POSIX resource limit, and SIGXFSZ ends wine";
    options.file_size_limit = 8192;
  } else {
    auto faulty = fault_environment(c.fault);
    if (!faulty) GTEST_SKIP() << "no fault shim in this build";
    options.environment = *faulty;
  }
  TempDir dir;
  dir.write("big.txt", large_catalogue());
  dir.write("big.csv", large_csv());
  dir.write("out", kOld);
  std::set<std::string> before = names_in(dir.path());
  RunResult run = run_museums(dir, "", options);
  EXPECT_EQ(run.errors, c.errors);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.read("out"), kOld);
  EXPECT_EQ(names_in(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, Replacement,
                         ::testing::Values(FailureCase{{"export past a file-size limit"},
                                                       nullptr,
                                                       {"--export=csv", "-o", "out", "big.txt"},
                                                       "museums: out: write error: File too large\n"},
                                           FailureCase{{"import past a file-size limit"},
                                                       nullptr,
                                                       {"--import=csv", "-o", "out", "big.csv"},
                                                       "museums: out: write error: File too large\n"},
                                           FailureCase{{"a flush that fails"},
                                                       "MUSEUMS_FAULT_CALL=fsync",
                                                       {"--export=json", "-o", "out", "big.txt"},
                                                       "museums: out: write error: Input/output error\n"},
                                           FailureCase{{"a rename that fails"},
                                                       "MUSEUMS_FAULT_CALL=renameat",
                                                       {"--import=csv", "-o", "out", "big.csv"},
                                                       "museums: out: write error: Input/output error\n"}),
                         case_name<FailureCase>);

// The old file's permissions, not the umask's, and a missing file the
// umask's, as a file the program creates has.
TEST(Replace, KeepsThePermissions) {
  for (mode_t mode : {0640, 0604, 0600}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    dir.write("k.txt", kToy);
    dir.write("out.csv", kOld);
    ASSERT_EQ(chmod(dir.file("out.csv").c_str(), mode), 0);
    RunResult run = export_to(dir, "out.csv");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(dir.read("out.csv"), kToyCsv);
    if (!windows_program()) {
      EXPECT_EQ(mode_of(dir.file("out.csv")), mode);
    }
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"k.txt", "out.csv"}));
  }
  TempDir dir;
  dir.write("k.txt", kToy);
  RunResult run = export_to(dir, "new.csv");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(dir.read("new.csv"), kToyCsv);
  mode_t mask = umask(0);
  umask(mask);
  if (!windows_program()) {
    EXPECT_EQ(mode_of(dir.file("new.csv")), 0666 & ~mask);
  }
}

// A link is kept, and the file it names is replaced in its own folder; a
// link that names no file is refused, as a rename would put the file in
// the link's place. Another name of the file (a hard link) keeps the old
// text.
TEST(Replace, KeepsALinkAndReplacesTheFileItNames) {
  if (windows_program()) GTEST_SKIP() << "POSIX links";
  TempDir dir;
  dir.write("k.txt", kToy);
  std::filesystem::create_directory(dir.file("shelf"));
  dir.write("shelf/out.csv", kOld);
  ASSERT_EQ(symlink("shelf/out.csv", dir.file("link.csv").c_str()), 0);
  ASSERT_EQ(link(dir.file("shelf/out.csv").c_str(), dir.file("other.csv").c_str()), 0);
  RunResult run = export_to(dir, "link.csv");
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.csv")));
  EXPECT_EQ(dir.read("shelf/out.csv"), kToyCsv);
  EXPECT_EQ(dir.read("other.csv"), kOld);
  EXPECT_EQ(names_in(dir.file("shelf")), std::set<std::string>{"out.csv"});
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"k.txt", "shelf", "link.csv", "other.csv"}));

  ASSERT_EQ(symlink("shelf/none.csv", dir.file("dangling.csv").c_str()), 0);
  RunResult dangling = export_to(dir, "dangling.csv");
  EXPECT_EQ(dangling.status, 1);
  EXPECT_EQ(dangling.errors, "museums: dangling.csv: cannot be written: No such file or directory\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("dangling.csv")));
  EXPECT_EQ(names_in(dir.file("shelf")), std::set<std::string>{"out.csv"});
}

// A rename would put a file in the device's place: it is written to.
TEST(Replace, NotForAFifoOrADeviceWrittenInPlace) {
  if (windows_program()) GTEST_SKIP() << "Windows refuses a device's name as an output (WindowsDevices)";
  TempDir dir;
  dir.write("k.txt", kToy);
  RunResult to_stdout = export_to(dir, "/dev/stdout");
  EXPECT_EQ(to_stdout.console, kToyCsv);
  EXPECT_EQ(to_stdout.status, 0) << to_stdout.errors;
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"k.txt"});

  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
  std::string received;
  pid_t reader = fork();
  if (reader == 0) {
    int fd = open(dir.file("pipe").c_str(), O_RDONLY);
    int out = open(dir.file("received").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char block[4096];
    for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) {
      if (write(out, block, std::size_t(got)) != got) _exit(1);
    }
    _exit(0);
  }
  RunResult to_fifo = export_to(dir, "pipe");
  int status = 0;
  waitpid(reader, &status, 0);
  EXPECT_EQ(to_fifo.status, 0) << to_fifo.errors;
  EXPECT_EQ(dir.read("received"), kToyCsv);
  EXPECT_EQ(std::filesystem::status(dir.file("pipe")).type(), std::filesystem::file_type::fifo);
}

// Refused at the open on POSIX and on Windows; under wine, which opens it
// for root, at ReplaceFileW, after the new file is written: it is removed.
TEST(Replace, NeverAReadOnlyFile) {
  if (!windows_program() && geteuid() == 0) GTEST_SKIP() << "root writes a read-only file";
  TempDir dir;
  dir.write("k.txt", kToy);
  dir.write("out.csv", kOld);
  ASSERT_EQ(chmod(dir.file("out.csv").c_str(), 0444), 0);
  RunResult run = export_to(dir, "out.csv");
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, StartsWith("museums: out.csv: "));
  EXPECT_EQ(dir.read("out.csv"), kOld);
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"k.txt", "out.csv"}));
}

// Another run writing the file at once holds it: nothing is replaced.
TEST(Replace, NeverWhileAnotherRunWritesTheFile) {
  if (windows_program()) GTEST_SKIP() << "the lock is flock's, which wine does not share";
  TempDir dir;
  dir.write("k.txt", kToy);
  dir.write("out.csv", kOld);
  int held = open(dir.file("out.csv").c_str(), O_WRONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  RunResult run = export_to(dir, "out.csv");
  close(held);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "museums: out.csv: cannot be written: is being written by another run\n");
  EXPECT_EQ(dir.read("out.csv"), kOld);
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"k.txt", "out.csv"}));
}

// In a sticky directory that all may write, as /tmp, another user's file
// or link is not replaced, nor is a file through another user's link.
TEST(Replace, NeverWhatAnotherUserPlantedInASharedDirectory) {
  if (windows_program()) GTEST_SKIP() << "a sticky directory is a POSIX rule";
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's file needs root";
  constexpr uid_t kOtherUser = 12345;
  struct Case {
    const char* label;
    const char* output;
    void (*plant)(const TempDir& dir);
  } cases[] = {
      {"another user's file", "out.csv",
       [](const TempDir& d) { ASSERT_EQ(chown(d.file("out.csv").c_str(), kOtherUser, kOtherUser), 0); }},
      {"another user's link", "link.csv",
       [](const TempDir& d) {
         ASSERT_EQ(symlink("out.csv", d.file("link.csv").c_str()), 0);
         ASSERT_EQ(lchown(d.file("link.csv").c_str(), kOtherUser, kOtherUser), 0);
       }},
      {"the user's link to another user's file in a shared folder", "mine/link.csv",
       [](const TempDir& d) {
         std::filesystem::create_directory(d.file("mine"));
         ASSERT_EQ(symlink("../out.csv", d.file("mine/link.csv").c_str()), 0);
         ASSERT_EQ(chown(d.file("out.csv").c_str(), kOtherUser, kOtherUser), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 01777), 0);
    dir.write("k.txt", kToy);
    dir.write("out.csv", kOld);
    c.plant(dir);
    std::set<std::string> before = names_in(dir.path());
    RunResult run = export_to(dir, c.output);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, std::string("museums: ") + c.output + ": cannot be written: Permission denied\n");
    EXPECT_EQ(dir.read("out.csv"), kOld);
    EXPECT_EQ(names_in(dir.path()), before);
  }
}

}  // namespace
}  // namespace testing_support
