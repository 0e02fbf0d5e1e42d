// The real write: a float's rendering put out by the value-writing steps.
#pragma once

#include "textio/output_stream.h"

namespace textio {

void write_real(OutputStream& s, float x);

}  // namespace textio
