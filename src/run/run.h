// One run of the program: the catalogue's name, typed or given, the report
// file, the stages in order over the files it owns and guards, and the
// clean-up that ends it with an exit status.
#pragma once

#include "console/console.h"
#include "run/run_files.h"

namespace catalogue {

/// The whole run on the console, then the clean-up; gives the exit status:
/// 0 after a complete run, 1 after a failure, whose message the console
/// shows. The screen clear is the caller's.
[[nodiscard]] int run_program(const console::Console& console, const RunFiles& files = {});

}  // namespace catalogue
