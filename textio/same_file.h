// Whether two names, or a name and the console output, denote one file:
// the guards that keep the report from being written over its own input
// or into the console output.
#pragma once

namespace textio {

/// True when both names denote one existing file.
bool same_file(const char* a, const char* b);

/// True when the named file is the one the console output goes to.
bool is_console_output(const char* name);

}  // namespace textio
