#include "records/row_store.h"

#include <cstring>

namespace catalogue {
namespace {

constexpr char kBar = '\xB3';  // │ in code page 866

static_assert(layout_of(Field::name).width < sizeof(Museum::name) &&
                  layout_of(Field::kind).width < sizeof(Museum::kind) &&
                  layout_of(Field::address).width < sizeof(Museum::address) &&
                  layout_of(Field::price).width <= textio::kRealWorkArea &&
                  layout_of(Field::hours).width < sizeof(Museum::hours),
              "kLongestRow takes every field as wider than its column");

// A field right-aligned in its width, never cut, its sign (a minus or
// nothing) before its text, then the bar after it. Room is the most the
// text can hold: the blanks and the text are stored in pieces of a fixed
// size, which the compiler turns into a few moves where a copy of the exact
// length is a call; what they store past the field is overwritten by what
// follows it, and past the row stays within kRowRoom.
template <std::size_t Room>
char* put_field(char* out, bool negative, const char* text, std::size_t length, std::int16_t width) {
  std::size_t used = (negative ? 1 : 0) + length;
  std::size_t fill = std::size_t(width) > used ? std::size_t(width) - used : 0;
  std::memset(out, ' ', kWidestColumn);
  out += fill;
  *out = '-';  // stored either way, kept only when the price is negative
  out += negative ? 1 : 0;
  std::memcpy(out, text, Room);
  out += length;
  *out++ = kBar;
  return out;
}

static_assert(kFieldCount == 5, "build_row puts the five fields");

template <std::size_t Size>
char* put_text(char* out, const char (&text)[Size], std::int16_t width) {
  return put_field<Size - 1>(out, false, text, std::strlen(text), width);
}

}  // namespace

std::size_t build_row(const Museum& r, char* out) {
  const textio::RealText& price = r.price_text;
  char* at = out;
  *at++ = kBar;
  at = put_text(at, r.name, layout_of(Field::name).width);
  at = put_text(at, r.kind, layout_of(Field::kind).width);
  at = put_text(at, r.address, layout_of(Field::address).width);
  at = put_field<textio::kRealWorkArea>(at, price.negative, price.body, price.length,
                                        layout_of(Field::price).width);
  at = put_text(at, r.hours, layout_of(Field::hours).width);
  return std::size_t(at - out);
}

}  // namespace catalogue
