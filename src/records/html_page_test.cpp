#include "records/html_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/museum_for_tests.h"

namespace catalogue {
namespace {

using for_tests::museum;

std::string text(std::string_view cp866) {
  std::string page;
  detail::append_text(page, cp866);
  return page;
}

std::string name(std::string_view utf8) {
  std::string page;
  detail::append_name(page, utf8);
  return page;
}

// Markup as references, every byte as the console in UTF-8 shows it: a
// control byte as its picture, the line break and CR too, which a cell
// would take for blanks.
TEST(HtmlPageText, EscapedAndShownAsTheConsoleShowsIt) {
  struct Case {
    std::string_view cp866;
    std::string_view shown;
  };
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"A&B \"q\" 'a'", "A&amp;B &quot;q&quot; &#39;a&#39;"},
      {"&lt;", "&amp;lt;"},
      {"\x01\x1B\x7F\t", "\u263A\u2190\u2302\u25CB"},
      {"\r\n", "\u266A\u25D9"},
      {"\x8C\xE3\xA7\xA5\xA8 \xB3\xCD\xFF\xF0", "Музеи │═\u00A0Ё"},
      {"  two  blanks ", "  two  blanks "},
  };
  for (const Case& c : cases) EXPECT_EQ(text(c.cp866), c.shown) << c.cp866;
}

// The catalogue's name as given: UTF-8 kept, what is not well formed one
// U+FFFD for each maximal subpart, controls as pictures, markup escaped.
TEST(HtmlPageName, ShownAsWellFormedEscapedText) {
  struct Case {
    std::string_view utf8;
    std::string_view shown;
  };
  const Case cases[] = {
      {"каталог.txt", "каталог.txt"},
      {"a<b>&\"c'.txt", "a&lt;b&gt;&amp;&quot;c&#39;.txt"},
      {"\xFF.txt", "\uFFFD.txt"},
      {"\xE2\x82.txt", "\uFFFD.txt"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"a\x1B[2J", "a\u2190[2J"},
      {"\x8C", "\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(name(c.utf8), c.shown) << c.utf8;
}

std::size_t count(const std::string& page, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = page.find(what); at != std::string::npos; at = page.find(what, at + 1)) ++n;
  return n;
}

// The records in table order, a row each, the report's price text right
// aligned; the summary; each query with its rows, or the report's words.
TEST(HtmlPage, HoldsWhatTheReportHolds) {
  std::vector<Museum> records = {museum("Toy Museum", "toys", "Elm 12", 250, "10-18"),
                                 museum("Zoo", "nature", "Univ. 1", 99.99f, "11-18"),
                                 museum("toy museum", "toys", "Elm 14", 75.5f, "9-17")};
  std::vector<PageAnswer> answers = {{"Zoo", {1}}, {"", {}}, {"Nothing", {}}, {"TOY MUSEUM", {0, 2}}};
  std::string page = html_page({"k.txt", records, {75.5f, 250}, answers});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n", 0), 0u);
  EXPECT_NE(page.find("<title>Музеи: k.txt</title>"), std::string::npos);
  EXPECT_NE(page.find("<caption>Музеи: k.txt</caption>\n<thead><tr><th>Название</th><th>Экспозиция</th>"
                      "<th>Адрес</th><th>Цена</th><th>Время</th></tr></thead>\n<tbody>\n"
                      "<tr><td>Toy Museum</td><td>toys</td><td>Elm 12</td><td class=\"price\">250</td>"
                      "<td>10-18</td></tr>\n<tr><td>Zoo</td><td>nature</td><td>Univ. 1</td>"
                      "<td class=\"price\">99.989998</td><td>11-18</td></tr>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<p id=\"prices\">Min price: 75.5<br>\nMax price: 250</p>"), std::string::npos);
  EXPECT_NE(page.find("<tbody>\n<tr><td>Zoo</td><td>Zoo</td><td>nature</td>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td></td><td colspan=\"5\">No data for search</td></tr>\n"
                      "<tr><td>Nothing</td><td colspan=\"5\">not found</td></tr>\n"
                      "<tr><td>TOY MUSEUM</td><td>Toy Museum</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>TOY MUSEUM</td><td>toy museum</td><td>toys</td><td>Elm 14</td>"),
            std::string::npos);
  EXPECT_EQ(count(page, "<tr>"), 2 + 3 + 5u);  // the headings, the records, the answers' rows
  EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

// A run that searched nothing has no search in its report, nor on its
// page; one whose query file was empty has the heading alone.
TEST(HtmlPage, SearchOnlyWhereTheReportHasOne) {
  std::vector<Museum> records = {museum("A", "b", "c", 1, "d")};
  EXPECT_EQ(html_page({"k", records, {1, 1}, std::nullopt}).find("Search name"), std::string::npos);
  std::string searched = html_page({"k", records, {1, 1}, std::span<const PageAnswer>{}});
  EXPECT_NE(searched.find("<caption>Search name</caption>"), std::string::npos);
  EXPECT_EQ(count(searched, "<tr>"), 3u);
}

// No text from the catalogue or the query file makes an element.
TEST(HtmlPage, NoTextOfTheFilesBecomesMarkup) {
  std::vector<Museum> records = {museum("<script>x", "<b>", "\"'&", 1, "</td></tr>")};
  std::vector<PageAnswer> answers = {{"<script>", {}}, {"<script>x", {0}}};
  std::string page = html_page({"<script>.txt", records, {1, 1}, answers});
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  EXPECT_EQ(count(page, "</td></tr>"), 3u);  // the record, the answer not found, the answer found
}

}  // namespace
}  // namespace catalogue
