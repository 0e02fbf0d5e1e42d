// The real rendering: the exact text of a 32-bit real at the default
// format, six decimals with trailing zeros removed, or the exponent form for
// large and small magnitudes. Works in a fixed area; allocates nothing.
#pragma once

#include <cstddef>

namespace textio {

/// Room for the longest rendering, with the rule's spare digits.
inline constexpr std::size_t kRealWorkArea = 60;

/// The sign part (a minus or nothing) and the body of a rendered real.
struct RealText {
  bool negative = false;
  std::size_t length = 0;
  char body[kRealWorkArea];
};

/// The rendering in the program's arithmetic.
void render_real(float x, RealText& text);

/// The rendering in the given double-extended arithmetic; defined for
/// long double and arithmetic::PortableExtended, so that the two can be
/// compared in one program.
template <class Real>
void render_real_in(float x, RealText& text);

}  // namespace textio
