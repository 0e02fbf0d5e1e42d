// The number read: a decimal real scanned with one character of look-ahead,
// converted as it goes in double-extended arithmetic, stored as a float.
#pragma once

#include "textio/input_stream.h"

namespace textio {

/// The characters that the number read skips before a number: the blank
/// and the control characters from tab to CR, line breaks among them.
inline bool skipped_before_number(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/// Leaves target unchanged when no number is read; the state tells why.
void read_number(InputStream& s, float& target);

/// The number read in the given double-extended arithmetic; defined for
/// long double and arithmetic::PortableExtended, so that the two can be
/// compared in one program.
template <class Real>
void read_number_in(InputStream& s, float& target);

}  // namespace textio
