// The name search (the old `poisk`): answers each line of the query file
// in the report with the museum's table row, a not-found line or a
// no-data line. Works on open streams; the files are the run's.
#pragma once

#include <cstdint>

#include "records/name_index.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {

/// The bounded line read's capacity for a query: at most 19 characters.
inline constexpr std::int16_t kQueryCapacity = 20;

/// The search heading, then one answer per line of the open query stream,
/// until its data ends or the report fails; false, after the heading, when
/// there is no index (its memory could not be had).
bool answer_queries(textio::InputStream& queries, textio::OutputStream& report, const NameIndex* index);

}  // namespace catalogue
