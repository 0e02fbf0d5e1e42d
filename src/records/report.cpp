#include "records/report.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/row_store.h"
#include "textio/real_render.h"

namespace catalogue {
namespace {

using textio::OutputStream;

// Code page 866 box-drawing bytes.
constexpr char kDouble = '\xCD';       // ═
constexpr char kTopLeft = '\xD5';      // ╒
constexpr char kTopJoin = '\xD1';      // ╤
constexpr char kTopRight = '\xB8';     // ╕
constexpr char kRuleLeft = '\xC6';     // ╞
constexpr char kRuleJoin = '\xD8';     // ╪
constexpr char kRuleRight = '\xB5';    // ╡
constexpr char kBottomLeft = '\xD4';   // ╘
constexpr char kBottomJoin = '\xCF';   // ╧
constexpr char kBottomRight = '\xBE';  // ╛

// The left bar, then each column and the bar after it.
constexpr std::size_t kFrameLength = [] {
  std::size_t length = 1;
  for (const FieldLayout& layout : kFieldTable) length += std::size_t(layout.width) + 1;
  return length;
}();

using FrameLine = std::array<char, kFrameLength + 1>;

constexpr FrameLine border(char left, char join, char right) {
  FrameLine line{};
  std::size_t at = 0;
  line[at++] = left;
  // The ═ above and below a column are as many as its field width.
  for (const FieldLayout& layout : kFieldTable) {
    for (std::int16_t i = 0; i < layout.width; ++i) line[at++] = kDouble;
    line[at++] = join;
  }
  line[at - 1] = right;
  return line;
}

// ╒══════════╤═══════════╤═══════╤══════╤═══════════╕
constexpr FrameLine kTop = border(kTopLeft, kTopJoin, kTopRight);
// ╞══════════╪═══════════╪═══════╪══════╪═══════════╡
constexpr FrameLine kRule = border(kRuleLeft, kRuleJoin, kRuleRight);
// ╘══════════╧═══════════╧═══════╧══════╧═══════════╛
constexpr FrameLine kBottom = border(kBottomLeft, kBottomJoin, kBottomRight);

// "                      Музеи                        "
constexpr char kTitle[] = "                      \x8C\xE3\xA7\xA5\xA8                        ";
// "│ Название │ Экспозиция│ Адрес │ Цена │Время      │"
constexpr char kHeadings[] =
    "\xB3 \x8D\xA0\xA7\xA2\xA0\xAD\xA8\xA5 "
    "\xB3 \x9D\xAA\xE1\xAF\xAE\xA7\xA8\xE6\xA8\xEF"
    "\xB3 \x80\xA4\xE0\xA5\xE1 "
    "\xB3 \x96\xA5\xAD\xA0 "
    "\xB3\x82\xE0\xA5\xAC\xEF      \xB3";

static_assert(sizeof kTitle - 1 == kFrameLength && sizeof kHeadings - 1 == kFrameLength);

// The frame lines (the old `sh`): title, top border, headings, heading
// rule; the bottom border closes the table.
constexpr const char* kHeading[] = {kTitle, kTop.data(), kHeadings, kRule.data()};

}  // namespace

void write_heading(OutputStream& report) {
  for (const char* line : kHeading) {
    report.write_text(line);
    report.line_end();
  }
}

void write_table(OutputStream& report, const RowStore& rows, PriceBounds prices) {
  for (RowStore::Entry entry : rows) {
    report.write_in_line(entry.row.data(), entry.row.size());
    report.line_end();
  }
  report.write_text(kBottom.data());
  report.line_end();
  // The summary has no line end: it reaches the file with the search
  // section, when the buffer fills or at exit.
  report.write_text("\n\n\nMin price: ");
  report.write_real(prices.lowest);
  report.write_text("\nMax price: ");
  report.write_real(prices.highest);
}

}  // namespace catalogue
