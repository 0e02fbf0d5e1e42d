/*
 * Compares the files of a run in pairs and tells whether two roles fall on one file. The two guard
 * functions work from names, make a FileRef for each role and return the first refusal that
 * applies, or an empty optional when none does. The three usable functions take handles of files
 * already open and answer with a plain bool. No state is kept between calls.
 */
#include "run/guards.h"

#include "console/same_file.h"
#include "platform/i18n.h"

namespace catalogue {

// The result points into the characters of name, so the string must outlive it.
console::FileRef read_file(const std::string& name) {
  return {name.c_str(), name == kStandardStream ? platform::standard_input() : platform::kNoFile};
}

console::FileRef written_file(const std::string& name) {
  return {name.c_str(), name == kStandardStream ? platform::standard_output() : platform::kNoFile};
}

std::optional<Refusal> guard_names(const RunFiles& files, const console::FileRef& catalogue,
                                   platform::Handle console_out) {
  using console::same_file;
  console::FileRef report = written_file(files.report);
  // The console is known by its handle alone, hence the null name.
  console::FileRef console{nullptr, console_out};
  // The report to NUL itself is a run for its console and its status
  // alone, as `> NUL` is; any other device name would be written as a
  // report that no file holds, or sent to a port.
  if (platform::device_name(report.name) == platform::DeviceName::reserved)
    return Refusal{Message::report_unusable, N_("is a device")};
  if (same_file(report, console)) return Refusal{Message::report_unusable, N_("is the console output")};
  if (same_file(catalogue, report)) return Refusal{Message::report_unusable, N_("is the catalogue")};
  if (same_file(read_file(files.queries), report)) {
    return Refusal{Message::report_unusable, N_("is the query file")};
  }
  // The report has passed its own tests by now, so this refusal blames the catalogue.
  if (same_file(catalogue, console)) {
    return Refusal{Message::catalogue_unreadable, N_("is the console output")};
  }
  return {};
}

std::optional<Refusal> guard_page(const RunFiles& files, const console::FileRef& catalogue,
                                  platform::Handle console_out) {
  using console::same_file;
  // Needs files.page to be set, as it is dereferenced untested.
  console::FileRef page = written_file(*files.page);
  // Stricter than the report's test: any value but none is refused, not reserved alone.
  if (platform::device_name(page.name) != platform::DeviceName::none)
    return Refusal{Message::report_unusable, N_("is a device")};
  if (same_file(page, {nullptr, console_out}))
    return Refusal{Message::report_unusable, N_("is the console output")};
  if (same_file(catalogue, page)) return Refusal{Message::report_unusable, N_("is the catalogue")};
  if (same_file(read_file(files.queries), page))
    return Refusal{Message::report_unusable, N_("is the query file")};
  // Equal names are refused on their text, before same_file is asked.
  if (*files.page == files.report || same_file(written_file(files.report), page))
    return Refusal{Message::report_unusable, N_("is the report")};
  return {};
}

bool page_usable(const std::string& page, platform::Handle report) {
  // A page to standard output passes without a comparison.
  return page == kStandardStream || !console::same_file({page.c_str()}, {nullptr, report});
}

bool catalogue_usable(platform::Handle catalogue, platform::Handle report) {
  return !console::same_open_file(catalogue, report);
}

bool queries_usable(platform::Handle queries, platform::Handle report, platform::Handle console_out,
                    platform::Handle typed_from) {
  // One match is enough for false, which does not tell the caller which file matched.
  return !console::same_open_file(queries, report) && !console::same_open_file(queries, console_out) &&
         !console::same_open_file(queries, typed_from);
}

}  // namespace catalogue
