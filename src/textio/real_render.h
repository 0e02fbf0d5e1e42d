// The real rendering: the exact text of a 32-bit real at the default
// format, six decimals with trailing zeros removed, or the exponent form for
// large and small magnitudes. Works in a fixed area; allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace textio {

/// Room for the longest rendering, with the rule's spare digits.
inline constexpr std::size_t kRealWorkArea = 60;

/// The sign part (a minus or nothing) and the body of a rendered real, as
/// render_real fills them; a plain aggregate, so that a record can keep one.
struct RealText {
  bool negative;
  std::uint8_t length;  // small, as a record keeps one for every museum
  char body[kRealWorkArea];
};
static_assert(kRealWorkArea <= UINT8_MAX);

/// The rendering in the program's arithmetic.
void render_real(float x, RealText& text);

/// The rendering in the given double-extended arithmetic; defined for
/// long double and arithmetic::PortableExtended, so that the two can be
/// compared in one program.
template <class Real>
void render_real_in(float x, RealText& text);

}  // namespace textio
