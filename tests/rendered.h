// A rendered real as the real write puts it out unpadded: the sign part,
// then the body; as the program renders it, or by the steps alone.
#pragma once

#include <string>

#include "arithmetic/extended.h"
#include "textio/real_render.h"

namespace testing_support {

inline std::string shown(const textio::RealText& text) {
  std::string out(text.negative ? "-" : "");
  return out.append(text.body, text.length);
}

// As the program renders it.
inline std::string rendered(float x) {
  textio::RealText text;
  textio::render_real(x, text);
  return shown(text);
}

// By the rendering's steps alone, in the given arithmetic.
template <class Real>
std::string rendered_in(float x) {
  textio::RealText text;
  textio::render_real_in<Real>(x, text);
  return shown(text);
}

}  // namespace testing_support
