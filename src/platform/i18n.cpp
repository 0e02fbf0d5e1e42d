// The patterns of the messages, on every system.
#include "platform/i18n.h"

#include <vector>

namespace platform {
namespace {

constexpr std::string_view kHole = "%s";

// The text around the holes, one part more than there are holes and so never empty: "a%sb%s" gives
// "a", "b" and "". The parts are views into the pattern's characters.
std::vector<std::string_view> fixed_parts(std::string_view pattern) {
  std::vector<std::string_view> parts;
  for (std::size_t hole; (hole = pattern.find(kHole)) != std::string_view::npos;) {
    parts.push_back(pattern.substr(0, hole));
    pattern.remove_prefix(hole + kHole.size());
  }
  parts.push_back(pattern);
  return parts;
}

}  // namespace

std::string filled(std::string_view pattern, std::span<const std::string_view> texts) {
  std::vector<std::string_view> parts = fixed_parts(pattern);
  std::string result(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) {
    // Part i comes after hole i, which takes texts[i - 1]; texts beyond the last hole go unused.
    if (i <= texts.size()) result.append(texts[i - 1]);
    result.append(parts[i]);
  }
  return result;
}

}  // namespace platform
