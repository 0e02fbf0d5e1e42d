// The --check command: each catalogue, or a query file with or without
// its catalogue, checked, and the findings written on standard output,
// one line each.
#pragma once

#include <span>
#include <string>

#include "charsets/charset.h"

namespace catalogue {

enum class CheckResult { clean, found, not_written };

/// Checks each catalogue in turn ("-" standard input, read once) and
/// writes the findings on standard output, one line each.
[[nodiscard]] CheckResult check_catalogues(std::span<const std::string> names, bool utf8,
                                           charsets::Charset charset);

/// Checks a query file as the search reads it, and with a catalogue, whose
/// own findings come first, lists the queries that match no museum of it
/// (information: they leave the status alone), each with the name it most
/// likely meant; ignoring case, as -i makes the run, a name alike matches.
/// Each is read in its own set.
[[nodiscard]] CheckResult check_queries(const std::string& queries, const std::string* catalogue, bool utf8,
                                        charsets::Charset catalogue_charset,
                                        charsets::Charset queries_charset, bool ignore_case);

}  // namespace catalogue
