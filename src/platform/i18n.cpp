// The patterns of the messages, on every system.
#include "platform/i18n.h"

namespace platform {
namespace {

constexpr std::string_view kHole = "%s";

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
    if (i <= texts.size()) result.append(texts[i - 1]);
    result.append(parts[i]);
  }
  return result;
}

std::optional<std::vector<std::string_view>> holes_in(std::string_view pattern, std::string_view text) {
  std::vector<std::string_view> parts = fixed_parts(pattern);
  std::string_view first = parts.front();
  std::string_view last = parts.back();
  if (parts.size() == 1) {
    if (text != pattern) return std::nullopt;
    return std::vector<std::string_view>{};
  }
  if (text.size() < first.size() + last.size() || !text.starts_with(first) || !text.ends_with(last)) {
    return std::nullopt;
  }
  std::string_view rest = text.substr(first.size(), text.size() - first.size() - last.size());
  std::vector<std::string_view> holes(parts.size() - 1);
  for (std::size_t i = parts.size() - 2; i > 0; --i) {
    std::size_t at = rest.rfind(parts[i]);
    if (at == std::string_view::npos) return std::nullopt;
    holes[i] = rest.substr(at + parts[i].size());
    rest = rest.substr(0, at);
  }
  holes[0] = rest;
  return holes;
}

}  // namespace platform
