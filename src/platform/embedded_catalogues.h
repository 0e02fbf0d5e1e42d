// The message catalogues built into the program where the system has no
// gettext: one per language of po/LINGUAS, compiled by msgfmt from its .po
// at build time (cmake/embed_catalogues.cmake writes the table).
#pragma once

#include <cstddef>
#include <span>

namespace platform {

struct EmbeddedCatalogue {
  const char* language;  // as in po/LINGUAS: "ru"
  std::span<const unsigned char> bytes;
};

/// Every catalogue built in; none when the build had no msgfmt.
std::span<const EmbeddedCatalogue> embedded_catalogues();

}  // namespace platform
