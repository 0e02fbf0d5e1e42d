// The report table writer: the framed table of all museums in the report,
// then the lowest and the highest price.
#pragma once

#include <span>

#include "records/museum.h"
#include "textio/output_stream.h"

namespace catalogue {

/// The title and the top of the frame, down to the rule under the column
/// headings (the old `shapka`).
void write_heading(textio::OutputStream& report);

class NameIndex;

/// One row per museum, the bottom of the frame, then the price summary,
/// which has no line end (the old `vivod`). The rows are copied from the
/// index when there is one, and built afresh when its memory could not be
/// had.
void write_table(textio::OutputStream& report, std::span<const Museum> table, PriceBounds prices,
                 const NameIndex* rendered);
}  // namespace catalogue
