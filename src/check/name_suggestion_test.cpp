/*
 * Holds the suggester to its rules in two ways: a table of hand-picked names and queries, and
 * random queries whose answers are worked out again by brute force. Both give the names to a
 * suggester in order, since order settles ties, and compare its answer as a string, empty for
 * none. The brute force folds case, measures each name in full and keeps the first nearest.
 */
#include "check/name_suggestion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "charsets/case_fold.h"

namespace catalogue {
namespace {

struct Case {
  const char* label;
  std::vector<std::string> names;  // in catalogue order
  std::string query;
  std::string meant;  // empty for none
};

// Builds a new suggester for each call, so no row sees another's names. The answer comes as a
// view, so it is copied before the local suggester goes.
std::string meant_by(const std::vector<std::string>& names, const std::string& query) {
  NameSuggester suggester;
  for (const std::string& name : names) suggester.add(name);
  std::optional<std::string_view> meant = suggester.meant(query);
  return meant ? std::string(*meant) : "";
}

TEST(NameSuggester, MeansTheNameAlikeIgnoringCaseElseTheNearest) {
  // Short queries bear fewer edits: one edit is too many for "Zo", as 2 * 1 reaches its 2
  // characters, but not for "Zoo1", as 2 is below 4.
  const Case cases[] = {
      {"case", {"Zoo", "Toy Museum"}, "toy museum", "Toy Museum"},
      {"Cyrillic case, Yo as Ye",
       {"\xF0\xAB\xAA\xA0"},
       "\x85\x8B\x8A\x80",
       "\xF0\xAB\xAA\xA0"},  // Ёлка, ЕЛКА
      {"the first alike", {"TOY MUSEUM", "Toy Museum"}, "toy museum", "TOY MUSEUM"},
      {"alike before one edit", {"Toy Musem", "TOY MUSEUM"}, "Toy Museum", "TOY MUSEUM"},
      {"a letter left out", {"Salt Mine Hall"}, "Salt Mine Hal", "Salt Mine Hall"},
      {"two swaps, two edits", {"Toy Museum"}, "Tyo Msueum", "Toy Museum"},
      {"three edits", {"Toy Museum"}, "Joy Mu5eu", ""},
      {"case costs nothing", {"Toy Museum"}, "TOY MUSEU", "Toy Museum"},
      {"the nearer before the earlier", {"Museum XY", "Museum A"}, "Museum AB", "Museum A"},
      {"the earlier of as near", {"Museum AC", "Museum AB"}, "Museum AD", "Museum AC"},
      {"a Cyrillic letter left out",
       {"\x9D\xE0\xAC\xA8\xE2\xA0\xA6"},
       "\x9D\xE0\xAC\xA8\xE2\xA6",
       "\x9D\xE0\xAC\xA8\xE2\xA0\xA6"},  // Эрмитаж, Эрмитж
      {"19 characters for 18", {"Zoological Museum1"}, "Zoological Museum12", "Zoological Museum1"},
      {"two edits of two characters", {"xy"}, "ab", ""},
      {"one edit of two characters", {"Zoo"}, "Zo", ""},
      {"one edit of four", {"Zoo"}, "Zoo1", "Zoo"},
      {"no names", {}, "Zoo", ""},
      {"longer than any query", {std::string(39, 'a')}, std::string(40, 'a'), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(meant_by(c.names, c.query), c.meant);
  }
}

// Every edit distance of optimal string alignment in full, for the
// suggester's index to be held to.
int full_edits(const std::string& a, const std::string& b) {
  // d[i][j] is the fewest edits between the first i characters of a and the first j of b; row and
  // column 0 stand for the empty string.
  std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = int(i);
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = int(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] =
          std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours swapped cost one edit, not two: "Tyo" against "Toy" takes d[1][1] + 1 = 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// Names of few letters, and queries made of them by up to three random
// edits, so that many names lie near each query: the suggester's answer is
// the pass over every name's.
TEST(NameSuggester, MeansWhatAPassOverEveryNameMeans) {
  // The fixed seed gives the same draws on every run, so a failure can be repeated.
  std::mt19937 dice(20261226);
  const std::string letters = "abAB\x80\xA0\xF0\xA5";  // А, а, Ё, е among them
  auto letter = [&] { return letters[dice() % letters.size()]; };
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    std::string name;
    for (std::size_t n = 1 + dice() % 7; n > 0; --n) name += letter();
    names.push_back(name);
  }
  NameSuggester suggester;
  for (const std::string& name : names) suggester.add(name);
  for (int i = 0; i < 1000; ++i) {
    std::string query = names[dice() % names.size()];
    // An erasure may empty the query, and the next draw would then divide by its size of zero.
    for (int edits = int(dice() % 4); edits > 0 && !query.empty(); --edits) {
      std::size_t at = dice() % query.size();
      switch (dice() % 4) {
        case 0:
          query.erase(at, 1);
          break;
        case 1:
          query.insert(at, 1, letter());
          break;
        case 2:
          query[at] = letter();
          break;
        default:
          // The last character has no right neighbour, so this edit then changes nothing.
          if (at + 1 < query.size()) std::swap(query[at], query[at + 1]);
          break;
      }
    }
    if (query.empty()) continue;
    SCOPED_TRACE(query);
    std::string expected;
    // One more than the edits allowed, so a name three or more away is never taken.
    int best = 3;
    for (const std::string& name : names) {
      int edits = full_edits(charsets::folded(query), charsets::folded(name));
      // Strictly less, so the earlier of equally near names stays.
      if (edits < best) {
        best = edits;
        expected = name;
      }
    }
    // A name alike but for case is exempt, however short the query. Two edits need at least five
    // characters: 4 >= 4 clears the answer, 4 >= 5 does not.
    if (best > 0 && 2 * std::size_t(best) >= query.size()) expected.clear();
    std::optional<std::string_view> meant = suggester.meant(query);
    EXPECT_EQ(meant ? std::string(*meant) : "", expected);
  }
}

}  // namespace
}  // namespace catalogue
