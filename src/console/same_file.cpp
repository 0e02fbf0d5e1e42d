/*
 * Compares files by the identity the system gives them, leaning towards "the same" where that
 * identity is incomplete.
 */
#include "console/same_file.h"

namespace console {

bool one_file(const std::optional<platform::FileIdentity>& a,
              const std::optional<platform::FileIdentity>& b) {
  using Known = platform::FileIdentity::Known;
  if (!a || !b || a->character_device || b->character_device) return false;
  // Devices and absent files are ruled out above, so an unknown identity matches only what may be
  // a disk file.
  if (a->known == Known::nothing || b->known == Known::nothing) return true;
  // Without a volume on one side, the file numbers alone decide.
  if (a->known == Known::file_only || b->known == Known::file_only) return a->file == b->file;
  return a == b;
}

std::optional<platform::FileIdentity> identity_of(const FileRef& file) {
  if (file.open != platform::kNoFile) return platform::identity_of(file.open);
  if (file.name == nullptr) return {};
  return platform::identity_of(file.name);
}

bool same_file(const FileRef& a, const FileRef& b) { return one_file(identity_of(a), identity_of(b)); }

bool same_open_file(platform::Handle a, platform::Handle b) { return same_file({nullptr, a}, {nullptr, b}); }

}  // namespace console
