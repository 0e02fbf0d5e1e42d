// The catalogue check: each catalogue read as a run would read it, with
// the reader's own code, and every place that the run would misread said
// in the form FILE:LINE: message, or FILE:LINE:COLUMN: message.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "charsets/charset.h"
#include "records/museum.h"

namespace catalogue {

/// A catalogue to check: its name, the bytes of standard input held for
/// "-", and the character set it is read in.
struct CheckSource {
  std::string name;
  const std::string* held = nullptr;
  charsets::Charset charset = charsets::Charset::cp866;
};

/// A record as the run reads it, with the line of the file where it
/// starts; 0 for the blank records after the data has ended or a price
/// was misread.
struct CheckedRecord {
  std::size_t line;
  Museum record;
};

/// The findings for one catalogue, a line each, and how many; with
/// records, every record as the run would read it too. Quoted catalogue
/// text is in UTF-8 when utf8 says so.
std::string findings_of(const CheckSource& source, bool utf8, std::size_t& count,
                        std::vector<CheckedRecord>* records = nullptr);

enum class CheckResult { clean, found, not_written };

/// Checks each catalogue in turn ("-" standard input, read once) and
/// writes the findings on standard output, one line each.
CheckResult check_catalogues(std::span<const std::string> names, bool utf8, charsets::Charset charset);

/// Checks a query file as the search reads it, and with a catalogue, whose
/// own findings come first, lists the queries that match no museum of it
/// (information: they leave the status alone).
CheckResult check_queries(const std::string& queries, const std::string* catalogue, bool utf8,
                          charsets::Charset charset);

/// Standard input held for a catalogue named "-"; false on a read error.
bool hold_catalogue_input(std::string& into);

}  // namespace catalogue
