// What the catalogue check and the query check write alike: the place of
// a finding, the file's text as the user's terminal shows it, and the
// findings of a character set that the bytes show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "charsets/charset.h"
#include "check/traced_input.h"
#include "platform/i18n.h"

namespace catalogue {

inline constexpr char kUnreadToEnd[] =
    N_("cannot be read to its end; the run reads what comes before and fails");

/// Enough of a line to find the place by.
inline constexpr std::size_t kQuotedLength = 20;

/// Where a finding stands: no line for one of the whole file (line 0), no
/// column for one of a whole line. The file's name is shown in line, as a
/// control in it (a line break that would start a forged finding, an
/// escape that would steer the terminal) is shown as '?'.
std::string place(std::string_view file, Position at, bool with_column);

/// The file's text, code page 866, as the user's terminal shows it:
/// controls as '?', and in UTF-8 when utf8 says so.
std::string shown_text(std::string_view text, bool utf8);

/// The finding of a text that looks like another set than code page 866,
/// with the option that reads the file in that set: --from-code for a
/// catalogue, --names-code for a query file.
std::string looks_like(charsets::Charset set, std::string_view option);

}  // namespace catalogue
