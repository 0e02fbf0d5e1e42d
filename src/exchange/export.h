// The records of a catalogue, exactly as a run reads them, as CSV, JSON or
// an xlsx workbook for spreadsheets, databases and scripts: one record per
// counted line, with the line of the file where it starts, the price as the
// fewest digits that read back to it and as the report shows it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "records/catalogue_file.h"

namespace exchange {

enum class ExportFormat { csv, json, xlsx };

/// Where the export's text goes, a piece at a time: UTF-8 cut only at a
/// record's end, so never within a character, or the workbook's bytes
/// whole. False when a piece could not be written; nothing more is given
/// then.
using TextSink = std::function<bool(std::string_view)>;

struct Exported {
  std::size_t findings;  // what --check would find in the catalogue
  bool written;          // whether the sink took every piece
};

/// The catalogue's records in the format, to the sink as they are read:
/// CSV with a header (line,name,kind,address,price,price_shown,hours), or
/// one JSON array of objects with those keys, the price a number and the
/// rest strings, or a workbook of one sheet with those columns, the line
/// and the price as numbers; a blank record after the data ended has no
/// line.
[[nodiscard]] Exported export_records(const catalogue::CatalogueSource& source, ExportFormat format,
                                      const TextSink& sink);

}  // namespace exchange
