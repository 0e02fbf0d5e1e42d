// The run's guards: what keeps the report from being written over a file
// the run reads, and the console's own output from being read back as
// data.
#pragma once

#include <optional>
#include <string>

#include "console/same_file.h"
#include "platform/platform.h"
#include "run/messages.h"
#include "run/run_files.h"

namespace catalogue {

/// A guard's refusal: the run's message, and the reason for a person.
struct Refusal {
  Message message;
  const char* reason;  // in English, marked for translation (N_)
};

/// A file read, as the guards compare it: "-" is standard input.
[[nodiscard]] console::FileRef read_file(const std::string& name);

/// A file written: "-" is standard output.
[[nodiscard]] console::FileRef written_file(const std::string& name);

/// Before anything is opened or emptied: the report must not be a
/// device's name (but NUL's own, which drops it), the console output, the
/// catalogue or the query file, which opening it would empty; and a
/// catalogue that is the console output would be read back as data.
[[nodiscard]] std::optional<Refusal> guard_names(const RunFiles& files, const console::FileRef& catalogue,
                                                 platform::Handle console_out);

/// Before anything is opened or emptied, for a run with a page: the page
/// must not be a device's name, the console output, the catalogue, the
/// query file or the report, which its rename would put in their place.
[[nodiscard]] std::optional<Refusal> guard_page(const RunFiles& files, const console::FileRef& catalogue,
                                                platform::Handle console_out);

/// A page about to be written must not be the report: a name that pointed
/// at no file before the report existed may point at it.
[[nodiscard]] bool page_usable(const std::string& page, platform::Handle report);

/// A catalogue opened after the report was made must not be the report: a
/// name that pointed at no file before the report existed may point at it.
[[nodiscard]] bool catalogue_usable(platform::Handle catalogue, platform::Handle report);

/// Answers written into the queries would be read as queries, without end;
/// the console's own text read as queries would answer nothing asked; and
/// the console input that a typed run reads its name from has given its
/// first lines to the name (kNoFile for typed_from: a run that typed none).
[[nodiscard]] bool queries_usable(platform::Handle queries, platform::Handle report,
                                  platform::Handle console_out, platform::Handle typed_from);

}  // namespace catalogue
