// The catalogue file reader: counts the lines, then reads one museum per
// line from fixed columns, echoing each and folding its price into the
// bounds.
#pragma once

#include <cstdint>

#include "catalogue/state.h"

namespace catalogue {

// Largest count that the signed 16-bit line count holds.
inline constexpr std::int16_t kMostLines = 32767;

std::int16_t number(const char* filename);
void vvod(musei* a, std::int16_t n, float& max, float& min, const char* filename);

// Strips the blank 0x20 from both ends, in place.
void filtr(char* stroka);

}  // namespace catalogue
