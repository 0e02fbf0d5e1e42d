// The report table writer: the framed table of all museums in the report,
// then the lowest and the highest price.
#pragma once

#include "records/museum.h"
#include "records/row_store.h"
#include "textio/output_stream.h"

namespace catalogue {

/// The title and the top of the frame, down to the rule under the column
/// headings (the old `shapka`).
void write_heading(textio::OutputStream& report);

/// One row per museum, copied from the rows, the bottom of the frame, then
/// the price summary, which has no line end (the old `vivod`).
void write_table(textio::OutputStream& report, const RowStore& rows, PriceBounds prices);

}  // namespace catalogue
