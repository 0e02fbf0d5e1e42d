#include "run/guards.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/temp_dir.h"

namespace catalogue {
namespace {

using console::same_file;
using testing_support::TempDir;

// An open file that a test stands a "-" for, as the shell opens one.
class Opened {
 public:
  explicit Opened(const std::string& name) : file_(platform::open_for_reading(name.c_str())) {}
  ~Opened() {
    if (file_ != platform::kNoFile) platform::close(file_);
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;
  platform::Handle file() const { return file_; }

 private:
  platform::Handle file_;
};

// "-" is the file open for it, whatever its name; a name is its file; no
// file is the same as none.
TEST(GuardedFiles, ADashIsTheFileOpenForIt) {
  TempDir dir;
  dir.write("k.txt", "catalogue");
  dir.write("other.txt", "other");
  Opened catalogue(dir.file("k.txt"));
  ASSERT_NE(catalogue.file(), platform::kNoFile);
  const std::string k = dir.file("k.txt");
  const std::string other = dir.file("other.txt");
  const std::string missing = dir.file("missing.txt");
  EXPECT_TRUE(same_file({"-", catalogue.file()}, {k.c_str()}));
  EXPECT_FALSE(same_file({"-", catalogue.file()}, {other.c_str()}));
  EXPECT_FALSE(same_file({missing.c_str()}, {missing.c_str()}));
  EXPECT_TRUE(same_file({k.c_str()}, {k.c_str()}));
#ifndef _WIN32
  Opened device("/dev/null");
  EXPECT_FALSE(same_file({"-", device.file()}, {"/dev/null"}));  // never a file that opening empties
#endif
}

// Before anything is emptied, in the order a person would look: the
// report first, then a catalogue that the console output would be.
TEST(GuardNames, RefuseTheReportOverAnInputAndACatalogueThatIsTheConsole) {
  TempDir dir;
  for (const char* name : {"k.txt", "q.dat", "r.rep"}) dir.write(name, name);
  const std::string k = dir.file("k.txt");
  const std::string q = dir.file("q.dat");
  const std::string r = dir.file("r.rep");
  Opened console_on_report(r);
  Opened console_on_catalogue(k);
  struct Case {
    const char* label;
    std::string report;
    std::string queries;
    platform::Handle console;
    std::optional<Message> refused;
    const char* reason;
  } cases[] = {
      {"all apart", r, q, platform::kNoFile, {}, nullptr},
      {"the report is the catalogue", k, q, platform::kNoFile, Message::report_unusable, "is the catalogue"},
      {"the report is the queries", q, q, platform::kNoFile, Message::report_unusable, "is the query file"},
      {"the console goes to the report", r, q, console_on_report.file(), Message::report_unusable,
       "is the console output"},
      {"the console goes to the catalogue", r, q, console_on_catalogue.file(), Message::catalogue_unreadable,
       "is the console output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RunFiles files;
    files.report = c.report;
    files.queries = c.queries;
    std::optional<Refusal> refusal = guard_names(files, {k.c_str()}, c.console);
    ASSERT_EQ(refusal.has_value(), c.refused.has_value());
    if (!refusal) continue;
    EXPECT_EQ(refusal->message, *c.refused);
    EXPECT_STREQ(refusal->reason, c.reason);
  }
}

// The page is renamed over its name at the end of the run: never over a
// file that the run reads or writes, nor the console output; "-" for both
// the page and the report would put the one into the other.
TEST(GuardPage, RefusesEveryFileOfTheRun) {
  TempDir dir;
  for (const char* name : {"k.txt", "q.dat", "r.rep", "p.html"}) dir.write(name, name);
  const std::string k = dir.file("k.txt");
  const std::string q = dir.file("q.dat");
  const std::string r = dir.file("r.rep");
  const std::string p = dir.file("p.html");
  Opened console_on_page(p);
  struct Case {
    const char* label;
    std::string page;
    std::string report;
    platform::Handle console;
    const char* reason;  // none where it is let through
  } cases[] = {
      {"all apart", p, r, platform::kNoFile, nullptr},
      {"a new page", dir.file("new.html"), r, platform::kNoFile, nullptr},
      {"the catalogue", k, r, platform::kNoFile, "is the catalogue"},
      {"the queries", q, r, platform::kNoFile, "is the query file"},
      {"the report", r, r, platform::kNoFile, "is the report"},
      {"both on standard output", "-", "-", platform::kNoFile, "is the report"},
      {"the console output", p, r, console_on_page.file(), "is the console output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RunFiles files;
    files.report = c.report;
    files.queries = q;
    files.page = c.page;
    std::optional<Refusal> refusal = guard_page(files, {k.c_str()}, c.console);
    ASSERT_EQ(refusal.has_value(), c.reason != nullptr);
    if (!refusal) continue;
    EXPECT_EQ(refusal->message, Message::report_unusable);
    EXPECT_STREQ(refusal->reason, c.reason);
  }
}

}  // namespace
}  // namespace catalogue
