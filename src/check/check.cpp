/*
 * Runs the two checks and reduces each to one of three results. A catalogue's findings come back
 * as text with a count: the text is written at once, and the count helps to decide between clean
 * and found. A failed write ends the check with not_written, whatever was found before it. In the
 * query check the catalogue goes first, because the same pass that finds its faults collects the
 * names the queries are matched against.
 */
#include "check/check.h"

#include "check/catalogue_check.h"
#include "check/finding_text.h"
#include "check/query_check.h"
#include "console/console.h"
#include "console/file_names.h"
#include "platform/i18n.h"
#include "records/catalogue_file.h"

namespace catalogue {
namespace {

using console::said;

constexpr char kStandardInput[] = "-";

// Standard input held for a catalogue named "-"; one that cannot be read
// to its end is a finding of its own. False when that could not be written.
bool hold_if_standard(CatalogueSource& source, std::string& held, std::size_t& findings) {
  if (source.name != kStandardInput) return true;
  // The source only points at the caller's string, which must therefore outlive the reading of the
  // source.
  source.held = &held;
  if (hold_standard_input(held)) return true;
  ++findings;
  // True even after a broken read, once the message is written, so the caller goes on to check the
  // part that was read.
  return console::write_plain(console::place(kStandardInput) + said(kUnreadToEnd) + "\n");
}

// Every record's name, in order, to tell a query that matches none and
// the name it meant.
class NameCollector final : public CheckedSink {
 public:
  explicit NameCollector(CatalogueNames& names) : names_(names) {}
  void keep(std::size_t, const Museum& record) override {
    names_.exact.emplace(record.name);
    names_.suggester.add(record.name);
  }

 private:
  CatalogueNames& names_;
};

}  // namespace

CheckResult check_queries(const std::string& queries, const std::string* catalogue, bool utf8,
                          charsets::Charset catalogue_charset, charsets::Charset queries_charset,
                          bool ignore_case) {
  CatalogueNames names;
  names.ignore_case = ignore_case;
  std::size_t catalogue_findings = 0;
  if (catalogue != nullptr) {
    CatalogueSource source{*catalogue, nullptr, catalogue_charset};
    std::string held;
    if (!hold_if_standard(source, held, catalogue_findings)) return CheckResult::not_written;
    std::size_t count = 0;
    NameCollector collector(names);
    if (!console::write_plain(findings_of(source, utf8, count, &collector))) return CheckResult::not_written;
    catalogue_findings += count;
  }
  // Null tells a run without a catalogue from one whose catalogue holds no names.
  QueryFindings found =
      check_query_file(queries, queries_charset, utf8, catalogue != nullptr ? &names : nullptr);
  if (!found.opened) {
    bool written = console::write_plain(console::place(queries) +
                                        said(N_("cannot be opened; the run says \"Fail\"")) + "\n");
    return written ? CheckResult::found : CheckResult::not_written;
  }
  if (!console::write_plain(found.findings + found.information)) return CheckResult::not_written;
  // Standard input cut short but otherwise without findings makes catalogue_findings 1 + 0, so the
  // result is found even when the queries have none.
  return found.findings.empty() && catalogue_findings == 0 ? CheckResult::clean : CheckResult::found;
}

CheckResult check_catalogues(std::span<const std::string> names, bool utf8, charsets::Charset charset) {
  bool found = false;
  std::string held;
  for (const std::string& name : names) {
    CatalogueSource source{name, nullptr, charset};
    std::size_t unread = 0;
    if (!hold_if_standard(source, held, unread)) return CheckResult::not_written;
    found = found || unread > 0;
    std::size_t count = 0;
    std::string findings = findings_of(source, utf8, count);
    if (!console::write_plain(findings)) return CheckResult::not_written;
    // Once true it stays true: counts of 0, 2 and 0 give found, and the catalogues after the
    // second are still checked.
    found = found || count > 0;
  }
  return found ? CheckResult::found : CheckResult::clean;
}

}  // namespace catalogue
