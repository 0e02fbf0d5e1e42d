#include "console/same_file.h"

namespace console {

bool same_file(const char* a, const char* b) {
  auto first = platform::identity_of(a);
  return first && first == platform::identity_of(b);
}

bool is_open_file(const char* name, platform::Handle file) {
  if (file == platform::kNoFile) return false;
  auto named = platform::identity_of(name);
  return named && named == platform::identity_of(file);
}

}  // namespace console
