/*
 * Renders a float into a local RealText and hands sign and body to write_value.
 */
#include "textio/real_write.h"

#include "textio/real_render.h"
#include "textio/value_write.h"

namespace textio {

void write_real(OutputStream& s, float x) {
  // Saves rendering a value that write_value would drop.
  if (is_failure(s.state)) return;
  RealText text;
  render_real(x, text);
  write_value(s, "-", text.negative ? 1 : 0, text.body, text.length);
}

}  // namespace textio
