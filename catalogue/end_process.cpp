#include <cstdlib>

#include "catalogue/exit.h"

namespace museums {

// The only place the process ends. The whole-run fuzz target links its own
// definition, which returns to the fuzzer instead.
void end_process(int status) { std::exit(status); }

}  // namespace museums
