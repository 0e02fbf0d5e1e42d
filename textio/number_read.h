// The number read: a decimal real scanned with one character of look-ahead,
// converted as it goes in double-extended arithmetic, stored as a float.
#pragma once

#include "textio/input_stream.h"

namespace textio {

// Leaves target unchanged when no number is read; flags tell why.
void read_number(InputStream& s, float& target);

}  // namespace textio
