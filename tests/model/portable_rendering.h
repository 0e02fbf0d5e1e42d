// The rendering with the portable arithmetic forced, built beside the
// x87 one so that a sweep can compare the two in one process.
#pragma once

#include <string>

namespace sweep {

std::string portable_rendering(float x);

}  // namespace sweep
