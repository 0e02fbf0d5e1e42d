#include "console/same_file.h"

namespace console {

bool one_file(const std::optional<platform::FileIdentity>& a,
              const std::optional<platform::FileIdentity>& b) {
  using Known = platform::FileIdentity::Known;
  if (!a || !b || a->character_device || b->character_device) return false;
  if (a->known == Known::nothing || b->known == Known::nothing) return true;
  if (a->known == Known::file_only || b->known == Known::file_only) return a->file == b->file;
  return a == b;
}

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
