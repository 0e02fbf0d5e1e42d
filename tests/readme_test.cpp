// The README's first run stays true: its console and report blocks are
// what the program writes for the sample in examples/, as a UTF-8 terminal
// shows them (the console block with the typed name echoed after the prompt).
// The packages it names are those of packages.txt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp866.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

using ::testing::StartsWith;

const std::filesystem::path kSource = MUSEUMS_SOURCE_DIR;

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The fenced blocks of the section, in order, without their fences.
std::vector<std::string> blocks_of(const std::string& text, const std::string& heading) {
  std::vector<std::string> blocks;
  std::size_t at = text.find(heading);
  std::size_t section_end = text.find("\n## ", at + heading.size());
  while (at != std::string::npos) {
    std::size_t open = text.find("\n```\n", at);
    if (open == std::string::npos || open > section_end) break;
    std::size_t close = text.find("\n```\n", open + 5);
    blocks.push_back(text.substr(open + 5, close - open - 4));
    at = close + 5;
  }
  return blocks;
}

// Code page 866 with CR LF as a UTF-8 terminal shows it.
std::string as_shown(const std::string& dos) {
  std::string out;
  for (char c : dos) {
    if (c == '\r') continue;
    unsigned char utf8[console::kMostUtf8Bytes];
    out.append(reinterpret_cast<char*>(utf8),
               std::size_t(console::put_utf8(static_cast<unsigned char>(c), utf8) - utf8));
  }
  return out;
}

TEST(Readme, FirstRunShowsWhatTheProgramWrites) {
  std::vector<std::string> blocks =
      blocks_of(file_text(kSource / "README.md"), "## A first run, step by step");
  ASSERT_GE(blocks.size(), 2u);
  TempDir dir;
  for (const char* name : {"katalog.txt", "poisk.dat"})
    dir.write(name, file_text(kSource / "examples" / name));
  RunResult run = run_museums(dir, "katalog.txt\n");
  EXPECT_EQ(run.status, 0);
  ASSERT_THAT(run.console, StartsWith(kPrompt));
  EXPECT_EQ(blocks[0], kPrompt + "katalog.txt\n" + as_shown(run.console.substr(kPrompt.size())) + "\n");
  ASSERT_TRUE(run.report);
  EXPECT_EQ(blocks[1], as_shown(*run.report) + "\n");
}

// The groups of packages.txt, "GROUP: PACKAGE ...", each group's packages
// one blank apart.
std::map<std::string, std::string> package_groups() {
  std::map<std::string, std::string> groups;
  std::istringstream list(file_text(kSource / "packages.txt"));
  for (std::string line; std::getline(list, line);) {
    std::size_t colon = line.find(':');
    if (line.starts_with('#') || colon == std::string::npos) continue;
    std::istringstream words(line.substr(colon + 1));
    std::string& packages = groups[line.substr(0, colon)];
    for (std::string word; words >> word;) packages += (packages.empty() ? "" : " ") + word;
  }
  return groups;
}

// The words in the first place where TEXT reads BEFORE, then words up to
// a backquote, then AFTER (which starts with that backquote); none if none.
std::optional<std::string> filled_in(const std::string& text, const std::string& before,
                                     const std::string& after) {
  for (std::size_t at = text.find(before); at != std::string::npos; at = text.find(before, at + 1)) {
    std::size_t start = at + before.size(), end = text.find('`', start);
    if (end != std::string::npos && text.compare(end, after.size(), after) == 0)
      return text.substr(start, end - start);
  }
  return std::nullopt;
}

// What the README says a fresh machine and the two commands need is a group
// of packages.txt, word for word, wherever its lines are wrapped.
TEST(Readme, NamesThePackagesOfTheTwoCommandsAsTheListDoes) {
  struct Sentence {
    const char* group;
    const char* before;
    const char* after;
  };
  const Sentence sentences[] = {
      {"start", "A fresh Debian machine needs `", "` before them"},
      {"run", "`make run` needs the Debian packages `", "`"},
      {"test", "`make test` needs `", "` besides"},
      {"gmp", "`", "` adds a check of the arithmetic model"},
  };
  std::string readme = file_text(kSource / "README.md");
  std::replace(readme.begin(), readme.end(), '\n', ' ');
  std::map<std::string, std::string> groups = package_groups();
  for (const Sentence& sentence : sentences) {
    SCOPED_TRACE(std::string(sentence.before) + "..." + sentence.after);
    std::optional<std::string> packages = filled_in(readme, sentence.before, sentence.after);
    ASSERT_TRUE(packages) << "not in the README";
    EXPECT_EQ(*packages, groups[sentence.group]);
  }
}

// A further command's note "make COMMAND  # ...; needs [also] PACKAGE..."
// names packages of its group; the group may hold more (GoogleTest's source,
// file) than the note shows.
TEST(Readme, FurtherCommandsNeedPackagesOfTheirGroup) {
  const std::map<std::string, std::string> group_of = {
      {"test-arm", "arm"},        {"test-windows", "windows"},
      {"windows", "windows"},     {"package", "package"},
      {"fuzz", "fuzz"},           {"bench", "bench"},
      {"test-fresh", "fresh"},    {"check-format", "checks"},
      {"check-layers", "checks"}, {"tidy", "checks"}};
  std::map<std::string, std::string> groups = package_groups();
  std::istringstream readme(file_text(kSource / "README.md"));
  std::set<std::string> noted;
  for (std::string line; std::getline(readme, line);) {
    std::size_t note = line.rfind("; needs ");
    if (!line.starts_with("make ") || note == std::string::npos) continue;
    SCOPED_TRACE(line);
    std::string command = line.substr(5, line.find(' ', 5) - 5);
    ASSERT_TRUE(group_of.contains(command)) << "a command whose group this test does not know";
    noted.insert(command);
    std::string group = " " + groups[group_of.at(command)] + " ";
    std::istringstream packages(line.substr(note + 8));
    for (std::string package; packages >> package;) {
      if (package == "also") continue;
      EXPECT_NE(group.find(" " + package + " "), std::string::npos) << package << " is not in its group";
    }
  }
  for (const auto& [command, group] : group_of)
    EXPECT_TRUE(noted.contains(command)) << "no note for make " << command;
}

}  // namespace
}  // namespace testing_support
