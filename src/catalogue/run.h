// One run of the program over the state that its stages share: the
// catalogue's name, typed or given, the report file, the stages in order,
// and the clean-up that ends it with an exit status.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "catalogue/allocation.h"
#include "catalogue/command_line.h"
#include "catalogue/messages.h"
#include "catalogue/museum.h"
#include "catalogue/name_index.h"
#include "console/console.h"
#include "platform/platform.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace catalogue {

/// The names a run works with. Without a catalogue, the user types its
/// name; the other two are the old program's unless the command line
/// chose others.
struct RunFiles {
  std::optional<std::string> catalogue;
  std::string report = kReportName;
  std::string queries = kQueryFileName;
};

/// What the stages share for one run; the old program kept it at module
/// level (`a`, `min`, `max`, `fin`, `fout`).
struct Run {
  Run(const console::Console& console, const RunFiles& files) : console(console), files(files) {}

  console::Console console;
  const RunFiles& files;
  Allocated<Museum> records;  // one per counted line
  std::size_t record_count = 0;
  std::span<Museum> table() const { return {records.get(), record_count}; }
  PriceBounds prices;
  // The rows, rendered once, and the names to search; none when the memory
  // for them could not be had, which only the search reports.
  std::optional<NameIndex> index;
  const NameIndex* index_if_built() const { return index ? &*index : nullptr; }
  textio::FileInput input;  // the catalogue, twice, then the queries
  textio::FileOutput report;
  // The catalogue as the count found it; the second pass must read the same.
  std::optional<platform::FileVersion> counted_catalogue;
  // A fault that did not end the run (a file that could not be read to its
  // end): the first one is what a run that would succeed ends with instead.
  Outcome first_failure;
};

/// Keeps the message unless an earlier one is kept.
void note_failure(Run& run, Message message);

/// The whole run on the console, then the clean-up; gives the exit status.
/// The screen clear is the caller's.
int run_program(const console::Console& console, const RunFiles& files = {});

/// The stages up to the end of the search, or up to a failure.
Outcome run_stages(Run& run);

/// The clean-up after the stages, whatever their outcome: the failure's
/// message, the console output flushed, the report closed, then the input;
/// gives the exit status. A noted failure, a report that could not be
/// written ("fail") or a console that could not be written turns 0 into 1.
int finish(Run& run, Outcome outcome);

}  // namespace catalogue
