// The catalogue check: each catalogue read as a run would read it, with
// the reader's own code, and every place that the run would misread said
// in the form FILE:LINE: message, or FILE:LINE:COLUMN: message.
#pragma once

#include <span>
#include <string>

namespace catalogue {

/// Checks each catalogue in turn and writes the findings on standard
/// output, one line each; quoted catalogue text is shown in UTF-8 when
/// utf8 says so. Gives 0 when there are none, 1 when there are, 2 when
/// they could not be written.
int check_catalogues(std::span<const std::string> names, bool utf8);

}  // namespace catalogue
