#include "platform/device_names.h"

#include <algorithm>

namespace platform::detail {
namespace {

bool same_letters(std::string_view text, std::string_view upper) {
  return std::equal(text.begin(), text.end(), upper.begin(), upper.end(), [](char c, char letter) {
    return (c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) == letter;
  });
}

// The digit of COMn and LPTn: 1 to 9, or the superscripts ¹ ² ³, which
// Windows takes for 1, 2 and 3 (Latin-1's, in UTF-8).
bool is_port_number(std::string_view digit) {
  if (digit.size() == 1) return digit[0] >= '1' && digit[0] <= '9';
  return digit == "\u00B9" || digit == "\u00B2" || digit == "\u00B3";
}

bool is_device(std::string_view base) {
  for (std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (same_letters(base, device)) return true;
  }
  if (base.size() < 4) return false;
  std::string_view port = base.substr(0, 3);
  return (same_letters(port, "COM") || same_letters(port, "LPT")) && is_port_number(base.substr(3));
}

// The part of the path that names the file itself.
std::string_view last_part(std::string_view path) {
  std::size_t folder = path.find_last_of("\\/");
  if (folder != std::string_view::npos) return path.substr(folder + 1);
  bool drive = path.size() >= 2 && path[1] == ':' &&
               ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  return drive ? path.substr(2) : path;
}

}  // namespace

DeviceName windows_device_name(std::string_view path) {
  if (path.starts_with("\\\\?\\")) return DeviceName::none;
  std::string_view part = last_part(path);
  std::string_view base = part.substr(0, part.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (!is_device(base)) return DeviceName::none;
  return path == base && same_letters(base, "NUL") ? DeviceName::bare_null : DeviceName::reserved;
}

}  // namespace platform::detail
