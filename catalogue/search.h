// The name search: answers each line of "poisk.dat" in "res.cpp" with the
// museum's table row, a not-found line or a no-data line.
#pragma once

#include <cstdint>

#include "catalogue/state.h"

namespace catalogue {

void poisk(const musei* p, std::int16_t n);

}  // namespace catalogue
