// The real rendering: the exact text of a 32-bit real at the default
// format, six decimals with trailing zeros removed, or the exponent form for
// large and small magnitudes. Works in a fixed area; allocates nothing.
#pragma once

#include <cstddef>

namespace textio {

inline constexpr std::size_t kRealWorkArea = 60;

struct RealText {
  bool negative = false;
  std::size_t length = 0;
  char body[kRealWorkArea];
};

void render_real(float x, RealText& text);

}  // namespace textio
