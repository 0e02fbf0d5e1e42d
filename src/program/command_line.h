// The command line, read as GNU programs read theirs: short options that
// may be grouped, long options that may be abbreviated, option arguments
// attached or apart, operands anywhere, "--" ending the options.
#pragma once

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "exchange/export.h"
#include "exchange/import.h"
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
  exchange::ImportFormat import_format = exchange::ImportFormat::csv;
  bool read_in_named = false;  // -f given: --import reads UTF-8 unless told otherwise
  bool queries_named = false;  // -q given: --check checks the query file
};

/// The first line of the message for a command line that makes no sense:
/// its pattern in English, marked for translation (N_), with "%s" for each
/// part that it quotes as given, and those parts, in the system's name
/// form. It is translated whole where it is shown, so that no argument
/// that looks like a message can be taken for a part of one.
struct UsageError {
  const char* pattern;
  std::vector<std::string> parts;
};

/// Reads the arguments after the program's name. The first help or
/// version option decides, whatever else is given.
[[nodiscard]] std::variant<CommandLine, UsageError> parse_command_line(
    std::span<const std::string> arguments);

}  // namespace catalogue
