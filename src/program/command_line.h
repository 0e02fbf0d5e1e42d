// The command line, read as GNU programs read theirs: short options that
// may be grouped, long options that may be abbreviated, option arguments
// attached or apart, operands anywhere, "--" ending the options.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "exchange/export.h"
#include "run/run_files.h"

namespace catalogue {

enum class Mode { run, help, version, check, export_records, import_records };

/// What the command line asks for. Names are as given, in the system's
/// own form; "-" is standard input (or, for -o with --export and
/// --import, standard output).
struct CommandLine {
  Mode mode = Mode::run;
  std::vector<std::string> catalogues;  // a run takes at most one; none means a typed name
  RunFiles files;                       // the report and the query file; the catalogue is set apart
  exchange::ExportFormat format = exchange::ExportFormat::csv;
  bool read_in_named = false;  // -f given: --import reads UTF-8 unless told otherwise
  bool queries_named = false;  // -q given: --check checks the query file
};

/// The first line of the message for a command line that makes no sense.
struct UsageError {
  std::string message;
};

/// Reads the arguments after the program's name. The first help or
/// version option decides, whatever else is given.
std::variant<CommandLine, UsageError> parse_command_line(std::span<const std::string> arguments);

}  // namespace catalogue
