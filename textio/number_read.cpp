/*
 * Runs the number-read template in the build's Extended arithmetic.
 */
#include "textio/number_read.h"

namespace textio {

void read_number(InputStream& s, float& target) { read_number_in<Extended>(s, target); }

}  // namespace textio
