// The records of a catalogue, exactly as a run reads them, as CSV, JSON or
// an xlsx workbook for spreadsheets, databases and scripts: one record per
// counted line, with the line of the file where it starts, the price as the
// fewest digits that read back to it and as the report shows it.
#pragma once

#include <cstddef>
#include <string>

#include "records/catalogue_file.h"

namespace exchange {

enum class ExportFormat { csv, json, xlsx };

struct Exported {
  std::string text;      // UTF-8, or the workbook's bytes
  std::size_t findings;  // what --check would find in the catalogue
};

/// The catalogue's records in the format: CSV with a header
/// (line,name,kind,address,price,price_shown,hours), or one JSON array of
/// objects with those keys, the price a number and the rest strings, or a
/// workbook of one sheet with those columns, the line and the price as
/// numbers; a
/// blank record after the data ended has no line.
[[nodiscard]] Exported export_records(const catalogue::CatalogueSource& source, ExportFormat format);

}  // namespace exchange
