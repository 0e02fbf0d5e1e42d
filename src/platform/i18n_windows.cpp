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

#include "charsets/cp866.h"
#include "charsets/unicode.h"
#include "platform/embedded_catalogues.h"
#include "platform/i18n.h"
#include "platform/mo_catalogue.h"

namespace platform {
namespace {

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

// Code page 866 has the Cyrillic letters but not the quotes and dashes of
// Russian print: they become the typewriter's.
char32_t with_typewriter_punctuation(char32_t c) {
  if (c == U'\u00AB' || c == U'\u00BB') return U'"';
  if (c == U'\u2013' || c == U'\u2014') return U'-';
  return c;
}

// The translation as code page 866 can show it, by the program's own
// table of it; nothing when a letter of it is not there, and the English
// text is better than question marks, or when it is no UTF-8.
std::optional<std::string> shown_in_866(const char* utf8) {
  std::string shown;
  bool showable = true;
  auto put = [&shown, &showable](char32_t c, bool malformed) {
    c = with_typewriter_punctuation(c);
    showable = showable && !malformed && charsets::cp866_of(c) >= 0;
    shown += charsets::utf8_of(c);
  };
  charsets::Utf8Sequence sequence;
  for (const char* at = utf8; *at != '\0'; ++at) sequence.take(static_cast<unsigned char>(*at), put);
  sequence.finish(put);
  if (shown.empty() || !showable) return std::nullopt;
  return shown;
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
