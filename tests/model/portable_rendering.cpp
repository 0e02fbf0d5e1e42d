// Compiled with the textio namespace renamed and the portable type forced.
#include "tests/model/portable_rendering.h"

#include "textio/real_render.h"

namespace sweep {

std::string portable_rendering(float x) {
  textio::RealText text;
  textio::render_real(x, text);
  std::string out(text.negative ? "-" : "");
  return out.append(text.body, text.length);
}

}  // namespace sweep
