#include "program/transfers.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/same_file.h"
#include "exchange/csv_import.h"
#include "exchange/export.h"
#include "exchange/xlsx_import.h"
#include "platform/i18n.h"
#include "platform/platform.h"
#include "program/options.h"
#include "records/catalogue_file.h"
#include "run/guards.h"

namespace catalogue {
namespace {

// The text to -o FILE, or to standard output for none or "-"; the guard
// against writing over the input came before anything was read. The text
// comes from produce(sink), a piece at a time through the sink, which
// tells whether every piece was written.
template <class Produce>
[[nodiscard]] ExitStatus write_result(const CommandLine& line, Produce produce) {
  const RunFiles& files = line.files;
  if (!files.report_named || files.report == kStandardStream) {
    bool utf8 = line.mode == Mode::export_records;  // the import's catalogue is code page 866
    return written_or_failed(produce([utf8](std::string_view piece) {
      return utf8 ? console::write_utf8(piece) : console::write_plain(piece);
    }));
  }
  // Written whole in the old file's place or not at all, so that a full
  // disk leaves the old catalogue as it was, not cut short.
  platform::Replacement output = platform::open_replacement(files.report.c_str());
  if (output.file == platform::kNoFile) {
    console::complain(files.report, std::string(_("cannot be written")) + ": " + platform::last_error_text());
    return kFailed;
  }
  // Why the first write failed, as said then: the reading goes on after
  // it, and may leave the system's last error another.
  std::string reason;
  bool written = produce([&output, &reason](std::string_view piece) {
    if (platform::write_all(output.file, reinterpret_cast<const unsigned char*>(piece.data()), piece.size()))
      return true;
    reason = platform::last_error_text();
    return false;
  });
  if (!platform::finish_replacement(output, written)) {
    if (reason.empty()) reason = platform::last_error_text();
    console::complain(files.report, std::string(_("write error")) + ": " + reason);
    return kFailed;
  }
  return kDone;
}

// Before anything is read or emptied: the output must not be the file
// read, whether either is named or is the standard stream that "-", or no
// -o, stands for (`-o k.txt - < k.txt`, `k.txt >> k.txt`).
[[nodiscard]] bool output_is_input(const CommandLine& line) {
  const std::string& input = line.catalogues.front();
  console::FileRef read = read_file(input);
  if (!line.files.report_named || line.files.report == kStandardStream) {
    if (!console::same_file(read, written_file(kStandardStream))) return false;
    console::complain(input, _("is the console output"));
    return true;
  }
  if (!console::same_file(read, written_file(line.files.report))) return false;
  console::complain(line.files.report, _("is the file read"));
  return true;
}

// Before anything is read: a device's name, NUL's own among them, would
// take the text to a port or nowhere, with a status that says it was
// written; one who wants none of it redirects standard output instead.
[[nodiscard]] bool refused_as_device(const CommandLine& line) {
  const RunFiles& files = line.files;
  if (!files.report_named || platform::device_name(files.report.c_str()) == platform::DeviceName::none)
    return false;
  console::complain(files.report, _("is a device"));
  return true;
}

// A workbook's bytes would only garble a terminal, as gzip's would: it
// goes to a file or a pipe.
[[nodiscard]] bool workbook_to_terminal(const CommandLine& line) {
  return line.format == exchange::ExportFormat::xlsx &&
         (!line.files.report_named || line.files.report == kStandardStream) &&
         platform::is_terminal(platform::standard_output());
}

// A workbook read whole, as its directory stands at its end: false on a
// read error, or when it is larger than a catalogue's could be.
[[nodiscard]] bool read_workbook(platform::Handle file, std::vector<unsigned char>& bytes, bool& too_large) {
  too_large = false;
  std::size_t held = 0;
  for (;;) {
    bytes.resize(held + (std::size_t(1) << 16));
    std::ptrdiff_t got = platform::read(file, bytes.data() + held, bytes.size() - held);
    if (got < 0) return false;
    if (got == 0) break;
    held += std::size_t(got);
    if (held > exchange::kWorkbookMostBytes) {
      too_large = true;
      return false;
    }
  }
  bytes.resize(held);
  return true;
}

// The catalogue of the file in its format, the file read to its end.
exchange::Imported imported_from(const CommandLine& line, const std::string& name, platform::Handle file,
                                 bool utf8) {
  if (line.import_format == exchange::ImportFormat::xlsx) {
    std::vector<unsigned char> workbook;
    bool too_large = false;
    if (!read_workbook(file, workbook, too_large)) {
      exchange::Imported refused;
      if (too_large) {
        exchange::refuse(refused, name, 0, 0, _("larger than a catalogue's workbook could be"));
      } else {
        refused.read_failed = true;
      }
      return refused;
    }
    return exchange::import_xlsx(name, workbook, utf8);
  }
  charsets::Charset charset = line.read_in_named ? line.files.read_in : charsets::Charset::utf8;
  return exchange::import_csv(
      name, [file](unsigned char* into, std::size_t room) { return platform::read(file, into, room); },
      charset, utf8);
}

}  // namespace

ExitStatus export_catalogue(const CommandLine& line) {
  if (workbook_to_terminal(line)) {
    answer_usage_error(UsageError{N_("a workbook is not written to a terminal; give -o FILE"), {}});
    return kUsageError;
  }
  if (refused_as_device(line) || output_is_input(line)) return kFailed;
  const std::string& name = line.catalogues.front();
  CatalogueSource source{name, nullptr, line.files.read_in};
  std::string held;
  bool unread = false;  // what was read is written all the same, as for a named file
  if (name == kStandardStream) {
    unread = !hold_standard_input(held);
    if (unread) console::complain(kStandardStream, _("read error"));
    source.held = &held;
  } else if (platform::Handle file = platform::open_for_reading_at_once(name.c_str());
             file == platform::kNoFile) {
    console::complain(name, _("cannot be opened"));
    return kFailed;
  } else {
    platform::close(file);
  }
  std::size_t findings = 0;
  ExitStatus status = write_result(line, [&source, &line, &findings](const exchange::TextSink& sink) {
    exchange::Exported exported = exchange::export_records(source, line.format, sink);
    findings = exported.findings;
    return exported.written;
  });
  if (unread) return kFailed;
  if (status == kDone && findings > 0) {
    // TRANSLATORS: %s is the number of findings, 2 or more; a language
    // whose noun changes with the number may give it as a count.
    const char* pattern = N_("%s findings; run museums --check to see where the run misreads it");
    if (findings == 1) pattern = N_("%s finding; run museums --check to see where the run misreads it");
    console::complain(name, platform::filled(_(pattern), {std::to_string(findings)}));
    return kFailed;
  }
  return status;
}

ExitStatus import_catalogue(const CommandLine& line, bool utf8) {
  if (refused_as_device(line) || output_is_input(line)) return kFailed;
  const std::string& name = line.catalogues.front();
  platform::Handle file =
      name == kStandardStream ? platform::standard_input() : platform::open_for_reading_at_once(name.c_str());
  if (file == platform::kNoFile) {
    console::complain(name, _("cannot be read"));
    return kFailed;
  }
  exchange::Imported imported = imported_from(line, name, file, utf8);
  if (name != kStandardStream) platform::close(file);
  if (imported.read_failed) {
    console::complain(name, _("read error"));
    return kFailed;
  }
  if (!imported.errors.empty()) {
    // The name in it is shown in line already, the CSV's text as the check shows it.
    for (const std::string& error : imported.errors) {
      console::write_plain_in_line(error, platform::standard_error());
      console::write_plain("\n", platform::standard_error());
    }
    return kFailed;
  }
  return write_result(line,
                      [&imported](const auto& sink) { return sink(std::string_view(imported.catalogue)); });
}

}  // namespace catalogue
