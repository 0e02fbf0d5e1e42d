/*
 * Binds the rendering to Extended and writes exponents with a sign and at least two digits: -4
 * gives e-04, 38 gives e+38.
 */
#include "textio/real_render.h"

namespace textio {

void render_real(float x, RealText& text) { render_real_in<Extended>(x, text); }

char* rendering::write_exponent(int exponent, char* out) {
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 1000) *out++ = char('0' + magnitude / 1000 % 10);
  if (magnitude >= 100) *out++ = char('0' + magnitude / 100 % 10);
  *out++ = char('0' + magnitude / 10 % 10);
  *out++ = char('0' + magnitude % 10);
  return out;
}

}  // namespace textio
