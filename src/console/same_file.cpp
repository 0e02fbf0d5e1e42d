#include "console/same_file.h"

#include <optional>

namespace console {
namespace {

bool one_file(const std::optional<platform::FileIdentity>& a,
              const std::optional<platform::FileIdentity>& b) {
  return a && !a->character_device && a == b;
}

}  // namespace

bool same_file(const char* a, const char* b) {
  return one_file(platform::identity_of(a), platform::identity_of(b));
}

bool is_open_file(const char* name, platform::Handle file) {
  if (file == platform::kNoFile) return false;
  return one_file(platform::identity_of(name), platform::identity_of(file));
}

bool same_open_file(platform::Handle a, platform::Handle b) {
  if (a == platform::kNoFile || b == platform::kNoFile) return false;
  return one_file(platform::identity_of(a), platform::identity_of(b));
}

}  // namespace console
