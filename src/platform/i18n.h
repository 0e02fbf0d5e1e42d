// The program's own messages in the user's language: the help, the
// command line's errors and the complaints on standard error; never the
// old program's console texts or the report, which stay its bytes.
//
// A text is marked where it is written, so that xgettext finds it for
// po/museums.pot (make pot): _("text") gives its translation there and
// then; N_("text") only marks a text kept in a table, whose translation
// _ gives where it is written. A text with a part that changes (a name,
// a number) is marked whole, with "%s" for each part, and filled in
// after the translation: filled(_("extra operand '%s'"), {name}).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace platform {

/// Takes the user's language for messages, once, at the start: on POSIX
/// the locale's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as gettext reads
/// them), with the catalogues in MUSEUMS_LOCALEDIR, else beside the
/// program as installed, else in the directory the build names; on
/// Windows the user's interface language. It sets no locale category but
/// the messages': the character set and the numbers are left as they were.
void adopt_user_language();

/// The text in the user's language: on POSIX in the character set of the
/// user's locale, as gettext gives it; on Windows in UTF-8, as names are
/// there, for console::shown_name to show. The text itself when there is
/// no translation, or where the console cannot show it.
const char* translated(const char* english) noexcept;

/// The pattern with each "%s" replaced by the next of the texts in turn;
/// a "%s" for which no text is left is dropped.
std::string filled(std::string_view pattern, std::span<const std::string_view> texts);
inline std::string filled(std::string_view pattern, std::initializer_list<std::string_view> texts) {
  return filled(pattern, std::span(texts.begin(), texts.size()));
}

}  // namespace platform

// gettext's own markers, the names that xgettext and translators know; `_`
// is reserved only as a name of the global namespace, which a macro is not.
#define _(text) ::platform::translated(text)  // NOLINT(bugprone-reserved-identifier)
#define N_(text) text
