// The README's first run stays true: its console and report blocks are
// what the program writes for the sample in examples/, as a UTF-8 terminal
// shows them (the console block with the typed name echoed after the prompt).
// The packages it names are those of packages.txt.
// The line count's rule, as the README and the manual state it, is the
// program's; the manual's example run begins as the sample's does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "charsets/cp866.h"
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
    unsigned char utf8[charsets::kMostUtf8Bytes];
    out.append(reinterpret_cast<char*>(utf8),
               std::size_t(charsets::put_utf8(static_cast<unsigned char>(c), utf8) - utf8));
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

// The README's batch loop, run as a shell runs it in a folder that has
// no poisk.dat: a report beside each catalogue, and no catalogue said to
// have failed.
TEST(Readme, BatchLoopMakesEveryReportWithoutAQueryFile) {
  if (windows_program()) GTEST_SKIP() << "the loop is the shell's; the Windows one is cmd's";
  std::vector<std::string> blocks = blocks_of(file_text(kSource / "README.md"), "## Batch use");
  ASSERT_FALSE(blocks.empty());
  std::size_t loop = blocks[0].find("for f in old/*.txt;");
  ASSERT_NE(loop, std::string::npos);
  TempDir dir;
  std::filesystem::create_directory(dir.file("old"));
  for (const char* name : {"old/a.txt", "old/b.txt"})
    dir.write(name, file_text(kSource / "examples" / "katalog.txt"));
#ifdef MUSEUMS_EMULATOR
  const std::string program = MUSEUMS_EMULATOR " '" MUSEUMS_BINARY "'";
#else
  const std::string program = "'" MUSEUMS_BINARY "'";
#endif
  dir.write("loop.sh", "museums() { " + program + " \"$@\"; }\n" +
                           blocks[0].substr(loop, blocks[0].find('\n', loop) - loop) + "\n");
  std::optional<std::string> said = output_of("cd '" + dir.path() + "' && bash loop.sh");
  ASSERT_TRUE(said);
  EXPECT_EQ(*said, "");
  for (const char* name : {"old/a.rep", "old/b.rep"}) {
    ASSERT_TRUE(dir.exists(name)) << name;
    EXPECT_THAT(dir.read(name), ::testing::HasSubstr("Max price: 500"));
  }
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

// A roff text line as a terminal shows it: \[uXXXX] as its letter (each a
// letter of code page 866, as the records' are), \- as a hyphen, \& as
// nothing.
std::string as_formatted(const std::string& roff) {
  std::string out;
  for (std::size_t i = 0; i < roff.size(); ++i) {
    if (roff.compare(i, 3, "\\[u") == 0) {
      std::size_t end = roff.find(']', i);
      char32_t c = char32_t(std::stoul(roff.substr(i + 3, end - i - 3), nullptr, 16));
      unsigned char utf8[charsets::kMostUtf8Bytes];
      int byte = charsets::cp866_of(c);
      out.append(reinterpret_cast<char*>(utf8),
                 std::size_t(charsets::put_utf8(static_cast<unsigned char>(byte), utf8) - utf8));
      i = end;
    } else if (roff.compare(i, 2, "\\-") == 0) {
      out += '-';
      ++i;
    } else if (roff.compare(i, 2, "\\&") == 0) {
      ++i;
    } else {
      out += roff[i];
    }
  }
  return out;
}

// The example run of each manual, Linux's and the Windows zip's.
TEST(Manual, ExampleRunBeginsAsTheSampleRuns) {
  TempDir dir;
  for (const char* name : {"katalog.txt", "poisk.dat"})
    dir.write(name, file_text(kSource / "examples" / name));
  RunResult run = run_museums(dir, "katalog.txt\n");
  std::string sample = kPrompt + "katalog.txt\n" + as_shown(run.console.substr(kPrompt.size()));
  for (const char* page : {"museums.1", "museums-windows.1"}) {
    SCOPED_TRACE(page);
    std::string manual = file_text(kSource / "docs" / page);
    std::size_t start = manual.find("enter file name \\- katalog.txt\n");
    std::size_t end = manual.find("\\&...\n", start);
    ASSERT_NE(start, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    std::string shown;
    std::istringstream lines(manual.substr(start, end - start));
    for (std::string line; std::getline(lines, line);) {
      if (!line.starts_with(".")) shown += as_formatted(line) + "\n";
    }
    EXPECT_GT(shown.size(), 60u);
    EXPECT_EQ(sample.substr(0, shown.size()), shown);
  }
}

// The text of a section of a manual, to the next section.
std::string section_of(const std::string& manual, const std::string& heading) {
  std::size_t start = manual.find("\n.SH " + heading + "\n");
  if (start == std::string::npos) return {};
  std::size_t end = manual.find("\n.SH ", start + 1);
  return manual.substr(start, end - start);
}

// What a section names: each match of the pattern, once.
std::set<std::string> named(const std::string& text, const std::string& pattern) {
  std::set<std::string> names;
  std::regex name(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it) {
    names.insert(it->str(1));
  }
  return names;
}

// The Windows zip's manual is its own, and speaks of the same program:
// the same long options, the same messages and the same statuses.
TEST(Manual, WindowsManualNamesWhatTheLinuxOneNames) {
  std::string linux_manual = file_text(kSource / "docs" / "museums.1");
  std::string windows_manual = file_text(kSource / "docs" / "museums-windows.1");
  const std::pair<const char*, const char*> lists[] = {
      {"OPTIONS", "(\\\\-\\\\-[a-z]+)"},
      {"DIAGNOSTICS", "\\n\\.TP\\n\\.B ([^\\n]+)"},
      {"\"EXIT STATUS\"", "\\n\\.TP\\n\\.B ([^\\n]+)"},
  };
  for (const auto& [heading, pattern] : lists) {
    SCOPED_TRACE(heading);
    std::set<std::string> in_linux = named(section_of(linux_manual, heading), pattern);
    EXPECT_FALSE(in_linux.empty());
    EXPECT_EQ(named(section_of(windows_manual, heading), pattern), in_linux);
  }
  for (const char* windows_only : {"chcp 866", "PowerShell", "cmd"}) {
    EXPECT_NE(windows_manual.find(windows_only), std::string::npos) << windows_only;
  }
  for (const char* linux_only : {"iconv", "LANG=", "LC_ALL", "/usr/share"}) {
    EXPECT_EQ(windows_manual.find(linux_only), std::string::npos) << linux_only;
  }
}

// The sections of a manual in order, each from its .SH line to the next.
std::vector<std::string> sections_of(const std::string& manual) {
  std::vector<std::string> sections;
  for (std::size_t at = manual.find("\n.SH "); at != std::string::npos;) {
    std::size_t next = manual.find("\n.SH ", at + 1);
    sections.push_back(manual.substr(at, next - at));
    at = next;
  }
  return sections;
}

// The options a section names, long and short, in the roff of either
// writer, fonts dropped: the English page's macros or po4a's escapes.
std::set<std::string> options_in(const std::string& section) {
  std::string text = std::regex_replace(section, std::regex("\\\\f[BIRP]"), "");
  return named(text, "(?:^|[^A-Za-z0-9\\-])(\\\\-(?:\\\\-)?[a-z]+(?:\\\\-[a-z]+)*)");
}

// The tags of a section's items, as a reader sees them: ".B fail" and
// po4a's "\fBfail\fP" alike.
std::set<std::string> tags_in(const std::string& section) {
  std::set<std::string> tags;
  for (std::string tag : named(section, "\\n\\.TP *\\n([^\\n]+)")) {
    if (tag.starts_with(".B ")) tag.erase(0, 3);
    tags.insert(std::regex_replace(tag, std::regex("\\\\f[BIRP]"), ""));
  }
  return tags;
}

// Each translated manual that the build made (po4a, from po/man/) is the
// English one's: the same sections in the same order, the same options in
// the options' section, the same messages and statuses as its items.
TEST(Manual, TranslationsNameWhatTheEnglishOnesName) {
#ifndef MUSEUMS_TRANSLATED_MANUALS
  NEED(false, "no translated manual was made: po4a (Debian: po4a) is missing");
#else
  for (const char* page : {"museums.1", "museums-windows.1"}) {
    SCOPED_TRACE(page);
    std::vector<std::string> english = sections_of(file_text(kSource / "docs" / page));
    std::vector<std::string> russian =
        sections_of(file_text(std::filesystem::path(MUSEUMS_TRANSLATED_MANUALS) / "ru" / page));
    ASSERT_EQ(russian.size(), english.size());
    for (std::size_t i = 0; i < english.size(); ++i) {
      SCOPED_TRACE(english[i].substr(1, english[i].find('\n', 1) - 1));
      if (english[i].starts_with("\n.SH OPTIONS\n")) {
        EXPECT_GT(options_in(english[i]).size(), 10u);
        EXPECT_EQ(options_in(russian[i]), options_in(english[i]));
      }
      if (english[i].starts_with("\n.SH DIAGNOSTICS\n") ||
          english[i].starts_with("\n.SH \"EXIT STATUS\"\n")) {
        EXPECT_FALSE(tags_in(english[i]).empty());
        EXPECT_EQ(tags_in(russian[i]), tags_in(english[i]));
      }
    }
  }
#endif
}

// The count that the run shows first for a catalogue of one line of that
// many characters.
int count_of_a_line(std::size_t characters) {
  TempDir dir;
  dir.write("k.txt", std::string(characters, 'x') + "\r\n");
  RunResult run = run_museums(dir, "", {.arguments = {"k.txt"}});
  return std::stoi(run.console.substr(0, run.console.find('\r')));
}

TEST(Readme, LongLinesCountAsTheProgramCountsThem) {
  const std::regex rule(
      "a line counts once, and once more for every ([0-9]+) characters it holds "
      "\\(a line of ([0-9]+) characters counts once, one of ([0-9]+) twice\\)");
  for (const char* document : {"README.md", "docs/museums.1", "docs/museums-windows.1"}) {
    SCOPED_TRACE(document);
    std::string text = file_text(kSource / document);
    text = std::regex_replace(text, std::regex("\n *"), " ");
    std::smatch stated;
    ASSERT_TRUE(std::regex_search(text, stated, rule)) << "the rule of the line count is not stated";
    std::size_t every = std::stoul(stated[1]);
    EXPECT_EQ(count_of_a_line(std::stoul(stated[2])), 1);
    EXPECT_EQ(count_of_a_line(std::stoul(stated[3])), 2);
    EXPECT_EQ(count_of_a_line(2 * every - 1), 2);
    EXPECT_EQ(count_of_a_line(2 * every), 3);
  }
}

}  // namespace
}  // namespace testing_support
