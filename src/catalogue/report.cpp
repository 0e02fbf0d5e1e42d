/*
 * Lays out the report's table in two ways that must give the same bytes: field by field through an
 * output stream, or as a whole row in a caller's buffer. One list of column widths drives the
 * borders and both ways of making a row. The heading goes out first, then the rows, the bottom
 * border and the price summary; given an index of rendered rows, the table copies them instead of
 * formatting again.
 */
#include "catalogue/report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "catalogue/name_index.h"
#include "textio/real_render.h"

namespace catalogue {
namespace {

using textio::OutputStream;

// Code page 866 box-drawing bytes.
constexpr char kBar = '\xB3';          // │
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

// Name, exposition, address, price, time: the ═ above and below each
// column, the characters between its heading bars and its field width.
constexpr std::int16_t kWidths[] = {10, 11, 7, 6, 11};
// Five columns and six bars: 10 + 11 + 7 + 6 + 11 = 45, and 45 + 6 = 51. A changed width must be
// matched here and in the title and headings.
constexpr std::size_t kFrameLength = 51;
static_assert(kWidths[0] < sizeof(Museum::name) && kWidths[1] < sizeof(Museum::kind) &&
                  kWidths[2] < sizeof(Museum::address) && kWidths[3] <= textio::kRealWorkArea &&
                  kWidths[4] < sizeof(Museum::hours),
              "kLongestRow takes every field as wider than its column");

using FrameLine = std::array<char, kFrameLength + 1>;

// The array starts zeroed and is one byte longer than the drawing, so its last byte stays NUL and
// data() can be written as a C string.
constexpr FrameLine border(char left, char join, char right) {
  FrameLine line{};
  std::size_t at = 0;
  line[at++] = left;
  for (std::int16_t width : kWidths) {
    for (std::int16_t i = 0; i < width; ++i) line[at++] = kDouble;
    line[at++] = join;
  }
  // The loop puts a join after the last column too; the right corner replaces it.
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

void write_field(OutputStream& out, const char* text, std::int16_t width) {
  set_width(out, width);
  write_text(out, text);
}

// The frame lines (the old `sh`): title, top border, headings, heading
// rule; the bottom border closes the table.
constexpr const char* kHeading[] = {kTitle, kTop.data(), kHeadings, kRule.data()};

}  // namespace

void write_heading(OutputStream& report) {
  for (const char* line : kHeading) {
    write_text(report, line);
    line_end(report);
  }
}

// Each width is set just before its own field, so the bars stay unpadded. The line end is left to
// the caller. A change to the columns or their order must be made in build_row too.
void write_row(OutputStream& out, const Museum& r) {
  write_char(out, kBar);
  write_field(out, r.name, kWidths[0]);
  write_char(out, kBar);
  write_field(out, r.kind, kWidths[1]);
  write_char(out, kBar);
  write_field(out, r.address, kWidths[2]);
  write_char(out, kBar);
  set_width(out, kWidths[3]);
  write_real(out, r.price);
  write_char(out, kBar);
  write_field(out, r.hours, kWidths[4]);
  write_char(out, kBar);
}

namespace {

// A field right-aligned in its width, never cut, then the bar after it.
char* put_field(char* out, const char* text, std::size_t length, std::int16_t width) {
  // Sizes are unsigned, so the comparison must guard the subtraction: 17 characters in a width of
  // 10 get no blanks, while 6 in 11 get 5.
  std::size_t fill = std::size_t(width) > length ? std::size_t(width) - length : 0;
  std::memset(out, ' ', fill);
  std::memcpy(out + fill, text, length);
  out += fill + length;
  *out++ = kBar;
  return out;
}

}  // namespace

// The caller provides room for the longest row. No NUL is written, so the returned length alone
// tells where the row ends.
std::size_t build_row(const Museum& r, char* out) {
  char* at = out;
  *at++ = kBar;
  at = put_field(at, r.name, std::strlen(r.name), kWidths[0]);
  at = put_field(at, r.kind, std::strlen(r.kind), kWidths[1]);
  at = put_field(at, r.address, std::strlen(r.address), kWidths[2]);
  textio::RealText price;
  textio::render_real(r.price, price);
  // The sign is kept apart from the rendered body, so it is joined on before padding; the blanks
  // then come before it, two of them for -1.5 in a width of 6.
  char signed_price[1 + textio::kRealWorkArea] = {'-'};
  std::memcpy(signed_price + 1, price.body, price.length);
  at = price.negative ? put_field(at, signed_price, price.length + 1, kWidths[3])
                      : put_field(at, price.body, price.length, kWidths[3]);
  at = put_field(at, r.hours, std::strlen(r.hours), kWidths[4]);
  return std::size_t(at - out);
}

void write_table(OutputStream& report, std::span<const Museum> table, PriceBounds prices,
                 const NameIndex* rendered) {
  // Row i of the index must belong to table[i]; nothing here compares them. An empty table still
  // gets its bottom border and summary.
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (rendered != nullptr) {
      std::string_view row = row_of(*rendered, i);
      write_bytes(report, row.data(), row.size());
    } else {
      write_row(report, table[i]);
    }
    line_end(report);
  }
  write_text(report, kBottom.data());
  line_end(report);
  // The summary has no line end: it reaches the file with the search
  // section, when the buffer fills or at exit.
  write_text(report, "\n\n\nMin price: ");
  write_real(report, prices.lowest);
  write_text(report, "\nMax price: ");
  write_real(report, prices.highest);
}

}  // namespace catalogue
