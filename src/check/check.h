// The catalogue check: each catalogue read as a run would read it, with
// the reader's own code, and every place that the run would misread said
// in the form FILE:LINE: message, or FILE:LINE:COLUMN: message.
#pragma once

#include <span>
#include <string>

namespace catalogue {

enum class CheckResult { clean, found, not_written };

/// Checks each catalogue in turn and writes the findings on standard
/// output, one line each; quoted catalogue text is shown in UTF-8 when
/// utf8 says so.
CheckResult check_catalogues(std::span<const std::string> names, bool utf8);

}  // namespace catalogue
