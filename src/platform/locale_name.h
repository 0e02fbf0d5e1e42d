// What a locale's name says of its character set, for a locale that the
// system cannot load: "language_TERRITORY.charset@modifier".
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace platform {

/// True when the name's character set is UTF-8, spelled as locale names
/// spell it: "UTF-8" or "utf8", in either case.
inline bool locale_name_says_utf8(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view charset = name.substr(dot + 1);
  charset = charset.substr(0, charset.find('@'));
  std::string lowered;
  for (char c : charset) lowered += char(std::tolower(static_cast<unsigned char>(c)));
  return lowered == "utf-8" || lowered == "utf8";
}

}  // namespace platform
