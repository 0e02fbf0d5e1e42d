// --export and --import: the records of a catalogue out to CSV or JSON,
// and a CSV back to a catalogue, each to standard output or -o FILE.
#pragma once

#include "program/command_line.h"
#include "program/exit_status.h"

namespace catalogue {

/// The records as the run reads them; status 1, with a line on standard
/// error, when --check would find something in the catalogue.
[[nodiscard]] ExitStatus export_catalogue(const CommandLine& line);

/// The catalogue made from the CSV; nothing written, and each refused
/// record said on standard error, when any would not come back. utf8: the
/// locale's, in which a refusal quotes the CSV's text.
[[nodiscard]] ExitStatus import_catalogue(const CommandLine& line, bool utf8);

}  // namespace catalogue
