// The messages on Windows, which has no gettext: the catalogues compiled
// from po/ are built into the program, and the user's interface language
// chooses one. A translation is given in UTF-8, the form of the program's
// texts that quote names here, which the console layer shows in code page
// 866 (console::shown_name); only a translation that code page 866 can
// show is used.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "platform/embedded_catalogues.h"
#include "platform/i18n.h"
#include "platform/mo_catalogue.h"

namespace platform {
namespace {

constexpr UINT kShownCodePage = 866;

std::optional<MoCatalogue> chosen;

// The language part of the user's interface language, as po/LINGUAS
// names it ("ru" for Russian in any country).
std::string interface_language() {
  wchar_t name[16] = {};
  LCID language = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
  if (GetLocaleInfoW(language, LOCALE_SISO639LANGNAME, name, int(std::size(name))) == 0) return {};
  std::string ascii;
  for (const wchar_t* c = name; *c != L'\0'; ++c) ascii += char(*c & 0x7f);
  return ascii;
}

std::wstring wide_of(const char* utf8) {
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(std::size_t(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, wide.data(), length);
  wide.pop_back();  // the terminating NUL, which the string keeps anyway
  return wide;
}

std::string utf8_of(const std::wstring& wide) {
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(std::size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, text.data(), length, nullptr, nullptr);
  text.pop_back();
  return text;
}

// Code page 866 has the Cyrillic letters but not the quotes and dashes of
// Russian print: they become the typewriter's.
std::wstring with_typewriter_punctuation(std::wstring text) {
  for (wchar_t& c : text) {
    if (c == L'\u00AB' || c == L'\u00BB') c = L'"';
    if (c == L'\u2013' || c == L'\u2014') c = L'-';
  }
  return text;
}

// The translation as code page 866 can show it; nothing when a letter of
// it is not there, and the English text is better than question marks.
std::optional<std::string> shown_in_866(const char* utf8) {
  std::wstring wide = with_typewriter_punctuation(wide_of(utf8));
  if (wide.empty()) return std::nullopt;
  BOOL lacking = FALSE;
  int length = WideCharToMultiByte(kShownCodePage, WC_NO_BEST_FIT_CHARS, wide.c_str(), int(wide.size()),
                                   nullptr, 0, nullptr, &lacking);
  if (length <= 0 || lacking) return std::nullopt;
  return utf8_of(wide);
}

}  // namespace

void adopt_user_language() {
  std::string language = interface_language();
  for (const EmbeddedCatalogue& catalogue : embedded_catalogues()) {
    if (language == catalogue.language) chosen.emplace(catalogue.bytes);
  }
}

// Each translation is made ready once, when first asked for.
const char* translated(const char* english) noexcept {
  if (!chosen) return english;
  const char* utf8 = chosen->find(english);
  if (utf8 == nullptr) return english;
  try {
    static std::map<std::string, std::optional<std::string>> shown;
    auto found = shown.find(english);
    if (found == shown.end()) found = shown.emplace(english, shown_in_866(utf8)).first;
    return found->second ? found->second->c_str() : english;
  } catch (...) {  // out of memory, as when "memory exhausted" is said: the English text
    return english;
  }
}

}  // namespace platform
