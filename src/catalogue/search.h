// The name search: answers each line of "poisk.dat" in "res.cpp" with the
// museum's table row, a not-found line or a no-data line.
#pragma once

#include <span>

#include "catalogue/messages.h"
#include "catalogue/museum.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {

struct Run;

/// Opens "poisk.dat", answers every query in the report, closes it (the
/// old `poisk`).
Outcome answer_queries(Run& run);

struct NameIndex;

/// The search heading, then one answer per line of the open query stream;
/// out of memory, after the heading, when there is no index.
Outcome answer_queries_from(textio::InputStream& queries, textio::OutputStream& report,
                            const NameIndex* index);

}  // namespace catalogue
