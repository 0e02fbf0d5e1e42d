// The report table writer: the framed table of all museums in "res.cpp",
// then the lowest and the highest price.
#pragma once

#include <cstdint>

#include "catalogue/state.h"

namespace catalogue {

// The five frame lines: title, top border, headings, heading rule, bottom.
extern const char* const sh[5];

void shapka();
void vivod(const musei* a, std::int16_t n);

// One table row without its line end: bars and the five fields.
void write_row(textio::OutputStream& out, const musei& r);

}  // namespace catalogue
