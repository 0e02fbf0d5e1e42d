// The files a run works with, and the old program's names for the two it
// did not ask for: the one place where the defaults are written.
#pragma once

#include <optional>
#include <string>

#include "charsets/charset.h"

namespace catalogue {

inline constexpr char kReportName[] = "res.cpp";
inline constexpr char kQueryFileName[] = "poisk.dat";

/// Without a catalogue, the user types its name; the other two are the old
/// program's unless the command line chose others.
struct RunFiles {
  std::optional<std::string> catalogue;
  std::string report = kReportName;
  bool report_named = false;  // chosen on the command line, whatever its name
  std::string queries = kQueryFileName;
  charsets::Charset read_in = charsets::Charset::cp866;     // the catalogue's
  charsets::Charset queries_in = charsets::Charset::cp866;  // the query file's: -f's, unless it has its own
  charsets::Charset written_in = charsets::Charset::cp866;  // the report's, and a redirected console's
  bool ignore_case = false;         // -i: a query answered by every name equal to it ignoring case
  std::optional<std::string> page;  // --html: the report's content as a page too, in this file
};

/// The name that stands for standard input (and, where a file is written,
/// standard output).
inline constexpr char kStandardStream[] = "-";

}  // namespace catalogue
