/*
 * Compares files by platform identity, not by spelling. When the first lookup yields nothing, the
 * answer is false without a second lookup.
 */
#include "textio/same_file.h"

#include "platform/platform.h"
#include "textio/console.h"

namespace textio {

bool same_file(const char* a, const char* b) {
  auto first = platform::identity_of(a);
  return first && first == platform::identity_of(b);
}

bool is_console_output(const char* name) {
  auto named = platform::identity_of(name);
  return named && named == platform::identity_of(console_out.file);
}

}  // namespace textio
