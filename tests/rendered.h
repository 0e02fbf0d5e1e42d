// A rendered real as the real write puts it out unpadded: the sign part,
// then the body.
#pragma once

#include <string>

#include "arithmetic/extended.h"
#include "textio/real_render.h"

namespace testing_support {

template <class Real = arithmetic::Extended>
std::string rendered(float x) {
  textio::RealText text;
  textio::render_real_in<Real>(x, text);
  std::string out(text.negative ? "-" : "");
  return out.append(text.body, text.length);
}

}  // namespace testing_support
