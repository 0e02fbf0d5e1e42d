#include "records/report.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "records/name_index.h"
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

constexpr std::size_t kFrameLength = 51;
static_assert(layout_of(Field::name).width < sizeof(Museum::name) &&
                  layout_of(Field::kind).width < sizeof(Museum::kind) &&
                  layout_of(Field::address).width < sizeof(Museum::address) &&
                  layout_of(Field::price).width <= textio::kRealWorkArea &&
                  layout_of(Field::hours).width < sizeof(Museum::hours),
              "kLongestRow takes every field as wider than its column");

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
    write_text(report, line);
    line_end(report);
  }
}

namespace {

// A field right-aligned in its width, never cut, then the bar after it.
char* put_field(char* out, const char* text, std::size_t length, std::int16_t width) {
  std::size_t fill = std::size_t(width) > length ? std::size_t(width) - length : 0;
  std::memset(out, ' ', fill);
  std::memcpy(out + fill, text, length);
  out += fill + length;
  *out++ = kBar;
  return out;
}

}  // namespace

std::size_t build_row(const Museum& r, char* out) {
  char* at = out;
  *at++ = kBar;
  for (const FieldLayout& layout : kFieldTable) {
    if (layout.field != Field::price) {
      const char* text = text_of(r, layout);
      at = put_field(at, text, std::strlen(text), layout.width);
      continue;
    }
    const textio::RealText& price = r.price_text;
    char signed_price[1 + textio::kRealWorkArea] = {'-'};
    std::memcpy(signed_price + 1, price.body, price.length);
    at = price.negative ? put_field(at, signed_price, price.length + 1, layout.width)
                        : put_field(at, price.body, price.length, layout.width);
  }
  return std::size_t(at - out);
}

void write_table(OutputStream& report, std::span<const Museum> table, PriceBounds prices,
                 const NameIndex* rendered) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (rendered != nullptr) {
      std::string_view row = rendered->row(i);
      write_bytes(report, row.data(), row.size());
    } else {
      char row[kLongestRow];
      write_bytes(report, row, build_row(table[i], row));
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
