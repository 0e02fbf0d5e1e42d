#include "records/html_page.h"

#include <string>
#include <string_view>

#include "charsets/cp866.h"
#include "charsets/unicode.h"

namespace catalogue {
namespace {

// Plain for the screen, at a phone's width too (a wide table scrolls in
// its own box, never the page), and for print on A4 with the header on
// each page and no row cut across two. Blanks inside a field are kept, as
// the report keeps them.
constexpr std::string_view kStyle =
    R"(body { font-family: sans-serif; margin: 1em; color: #000; background: #fff; }
.box { overflow-x: auto; max-width: 100%; }
table { border-collapse: collapse; }
caption { text-align: left; font-weight: bold; padding: 0 0 0.4em; overflow-wrap: anywhere; }
th, td { border: 1px solid #555; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
th { background: #eee; }
td { white-space: pre-wrap; }
.price { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
p { overflow-wrap: anywhere; }
thead { display: table-header-group; }
tr { break-inside: avoid; }
@page { size: A4; margin: 15mm; }
@media print { body { margin: 0; } .box { overflow: visible; } }
)";

// The report's title and headings, in its order of the fields.
constexpr std::string_view kTitle = "Музеи";
constexpr std::string_view kHeadings[] = {"Название", "Экспозиция", "Адрес", "Цена", "Время"};
static_assert(std::size(kHeadings) == kFieldCount);

// The pictures of the two bytes that the console leaves as they are, as
// code page 866 draws them: in a cell they would be mere blanks.
constexpr char32_t kLineFeedPicture = U'\u25D9';        // ◙
constexpr char32_t kCarriageReturnPicture = U'\u266A';  // ♪

void append_utf8(std::string& page, char32_t c) {
  unsigned char bytes[4];
  unsigned char* end = charsets::encode_utf8(c, bytes);
  page.append(reinterpret_cast<const char*>(bytes), std::size_t(end - bytes));
}

// The references for the characters that HTML reads as markup; false for
// any other.
bool append_reference(std::string& page, char32_t c) {
  switch (c) {
    case '<':
      page += "&lt;";
      return true;
    case '>':
      page += "&gt;";
      return true;
    case '&':
      page += "&amp;";
      return true;
    case '"':
      page += "&quot;";
      return true;
    case '\'':
      page += "&#39;";
      return true;
    default:
      return false;
  }
}

void append_cell(std::string& page, std::string_view cp866, bool price = false) {
  page += price ? "<td class=\"price\">" : "<td>";
  detail::append_text(page, cp866);
  page += "</td>";
}

void append_record(std::string& page, const Museum& record) {
  for (const FieldLayout& layout : kFieldTable) {
    if (layout.field == Field::price) {
      append_cell(page, price_shown(record), true);
    } else {
      append_cell(page, text_of(record, layout));
    }
  }
}

void append_headings(std::string& page, std::string_view before = {}) {
  page += "<thead><tr>";
  if (!before.empty()) page.append("<th>").append(before).append("</th>");
  for (std::string_view heading : kHeadings) page.append("<th>").append(heading).append("</th>");
  page += "</tr></thead>\n";
}

void append_table(std::string& page, const PageContent& content) {
  page += "<div class=\"box\"><table id=\"museums\">\n<caption>";
  page.append(kTitle).append(": ");
  detail::append_name(page, content.caption);
  page += "</caption>\n";
  append_headings(page);
  page += "<tbody>\n";
  for (const Museum& record : content.records) {
    page += "<tr>";
    append_record(page, record);
    page += "</tr>\n";
  }
  page += "</tbody>\n</table></div>\n";
}

std::string shown(float price) {
  Museum holder{};
  set_price(holder, price);
  return price_shown(holder);
}

// The summary as the report words it.
void append_prices(std::string& page, PriceBounds prices) {
  page.append("<p id=\"prices\">Min price: ").append(shown(prices.lowest));
  page.append("<br>\nMax price: ").append(shown(prices.highest)).append("</p>\n");
}

// One row for each record that answers a query, beside the query; one row
// with the report's words for a query that none answers.
void append_answer(std::string& page, const PageAnswer& answer, std::span<const Museum> records) {
  constexpr std::string_view kSpan = "<td colspan=\"5\">";
  std::string query;
  detail::append_text(query, answer.query);
  if (answer.query.empty()) {
    page.append("<tr><td></td>").append(kSpan).append("No data for search</td></tr>\n");
    return;
  }
  if (answer.records.empty()) {
    page.append("<tr><td>").append(query).append("</td>").append(kSpan).append("not found</td></tr>\n");
    return;
  }
  for (std::size_t at : answer.records) {
    page.append("<tr><td>").append(query).append("</td>");
    append_record(page, records[at]);
    page += "</tr>\n";
  }
}

void append_search(std::string& page, const PageContent& content) {
  page += "<div class=\"box\"><table id=\"search\">\n<caption>Search name</caption>\n";
  append_headings(page, "Запрос");
  page += "<tbody>\n";
  for (const PageAnswer& answer : *content.answers) append_answer(page, answer, content.records);
  page += "</tbody>\n</table></div>\n";
}

}  // namespace

namespace detail {

void append_text(std::string& page, std::string_view cp866) {
  for (char c : cp866) {
    auto byte = static_cast<unsigned char>(c);
    // Most text is printable ASCII that HTML reads as itself.
    if (byte >= 0x20 && byte < 0x7F && byte != '<' && byte != '>' && byte != '&' && byte != '"' &&
        byte != '\'') {
      page.push_back(c);
      continue;
    }
    if (append_reference(page, byte)) continue;
    if (byte == '\n' || byte == '\r') {
      append_utf8(page, byte == '\n' ? kLineFeedPicture : kCarriageReturnPicture);
      continue;
    }
    unsigned char bytes[charsets::kMostUtf8Bytes];
    unsigned char* end = charsets::put_utf8_shown(byte, bytes);
    page.append(reinterpret_cast<const char*>(bytes), std::size_t(end - bytes));
  }
}

void append_name(std::string& page, std::string_view utf8) {
  charsets::Utf8Sequence sequence;
  auto emit = [&page](char32_t c, bool malformed) {
    if (malformed) return append_utf8(page, U'\uFFFD');
    if (c >= 0x80) return append_utf8(page, c);
    // Below 0x80 code page 866 is ASCII: the same pictures and references.
    const char ascii = static_cast<char>(c);
    append_text(page, std::string_view(&ascii, 1));
  };
  for (char c : utf8) sequence.take(static_cast<unsigned char>(c), emit);
  sequence.finish(emit);
}

}  // namespace detail

std::string html_page(const PageContent& content) {
  // Room for the most that a record's row and an answer's take, but the
  // rare control bytes and references: the page grows once or not at all.
  constexpr std::size_t kRow = 2 * (sizeof(Museum) - sizeof(textio::RealText)) + 120;
  std::size_t answers = content.answers ? content.answers->size() : 0;
  std::string page;
  page.reserve(kStyle.size() + 2048 + (content.records.size() + answers) * kRow);
  page += "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  page.append(kTitle).append(": ");
  detail::append_name(page, content.caption);
  page.append("</title>\n<style>\n").append(kStyle).append("</style>\n</head>\n<body>\n");
  append_table(page, content);
  append_prices(page, content.prices);
  if (content.answers) append_search(page, content);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace catalogue
