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

bool same_open_file(platform::Handle a, platform::Handle b) {
  if (a == platform::kNoFile || b == platform::kNoFile) return false;
  auto first = platform::identity_of(a);
  return first && first == platform::identity_of(b);
}

}  // namespace console
