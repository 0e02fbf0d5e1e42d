/*
 * Writes values with padding; integers and the line end come down to the same steps as texts.
 */
#include "textio/value_write.h"

namespace textio {
namespace {

constexpr char kFill = ' ';
constexpr std::size_t kIntDigits = 11;  // room for any 32-bit magnitude

}  // namespace

void write_value(OutputStream& s, const char* sign, std::size_t sign_length,
                 const char* body, std::size_t body_length) {
  if (is_failure(s.state)) return;
  std::int16_t width = s.width;
  // The width serves one value, even one too long to need padding; a failed stream returns earlier
  // and keeps it.
  s.width = 0;
  std::size_t length = sign_length + body_length;
  // Width 8 with "-" and "2.5" gives 4 blanks; width 3 gives none and cuts nothing.
  std::size_t fill = width > 0 && std::size_t(width) > length ? std::size_t(width) - length : 0;
  bool ok = put_fill(s, kFill, fill) && put_bytes(s, sign, sign_length) &&
            put_bytes(s, body, body_length);
  if (ok && s.unit_flush) flush_output(s);
}

void write_int(OutputStream& s, std::int16_t value) {
  std::int32_t wide = value;
  // Negating as unsigned cannot overflow: -32768 becomes 32768.
  std::uint32_t magnitude = wide < 0 ? 0u - std::uint32_t(wide) : std::uint32_t(wide);
  char digits[kIntDigits];
  char* start = digits + kIntDigits;
  // Digits fill from the end backwards, and the body runs once even for 0.
  do {
    *--start = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  write_value(s, "-", wide < 0 ? 1 : 0, start, std::size_t(digits + kIntDigits - start));
}

void line_end(OutputStream& s) {
  // A pending width pads the break too.
  write_char(s, '\n');
  flush_output(s);
}

}  // namespace textio
