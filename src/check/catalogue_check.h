// The catalogue check: a catalogue read as a run reads it, through the
// run's own record loop, and every place that the run would misread said
// in the form FILE:LINE: message, or FILE:LINE:COLUMN: message; the
// records, as the run reads them, to a sink beside.
#pragma once

#include <cstddef>
#include <string>

#include "records/catalogue_file.h"
#include "records/museum.h"

namespace catalogue {

/// Where the check hands each record as the run reads it, with the line
/// of the file where it starts; 0 for the blank records after the data
/// has ended or a price was misread.
class CheckedSink {
 public:
  virtual void keep(std::size_t line, const Museum& record) = 0;

 protected:
  ~CheckedSink() = default;
};

/// The findings for one catalogue, a line each, and how many; with a sink,
/// every record as the run would read it too, one per counted line.
/// Quoted catalogue text is in UTF-8 when utf8 says so.
std::string findings_of(const CatalogueSource& source, bool utf8, std::size_t& count,
                        CheckedSink* records = nullptr);

}  // namespace catalogue
