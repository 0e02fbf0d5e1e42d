#include "program/transfers.h"

#include <string>
#include <string_view>

#include "check/check.h"
#include "console/console.h"
#include "console/same_file.h"
#include "exchange/export.h"
#include "exchange/import.h"
#include "platform/i18n.h"
#include "platform/platform.h"
#include "program/options.h"
#include "records/reader.h"

namespace catalogue {
namespace {

// What an operand names: standard input held, or a file read whole.
bool read_operand(const std::string& name, std::string& bytes) {
  if (name == kStandardStream) return hold_catalogue_input(bytes);
  platform::Handle file = platform::open_for_reading_at_once(name.c_str());
  if (file == platform::kNoFile) return false;
  bool read = console::hold_input(file, bytes, kMostCatalogueBytes);
  platform::close(file);
  return read;
}

// The text to -o FILE, or to standard output for none or "-"; the input
// itself is never written over.
ExitStatus write_result(const CommandLine& line, std::string_view text) {
  const RunFiles& files = line.files;
  if (!files.report_named || files.report == kStandardStream) {
    bool utf8 = line.mode == Mode::export_records;  // the import's catalogue is code page 866
    return written_or_failed(utf8 ? console::write_utf8(text) : console::write_plain(text));
  }
  const std::string& input = line.catalogues.front();
  if (input != kStandardStream && console::same_file(input.c_str(), files.report.c_str())) {
    complain(files.report + ": " + _("is the file read"));
    return kFailed;
  }
  platform::Handle file = platform::open_for_writing(files.report.c_str());
  if (file == platform::kNoFile) {
    complain(files.report + ": " + _("cannot be written"));
    return kFailed;
  }
  bool written = platform::write_all(file, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  if (!platform::close(file) || !written) {
    complain(files.report + ": " + _("write error"));
    return kFailed;
  }
  return kDone;
}

// Before anything is read: a device's name, NUL's own among them, would
// take the text to a port or nowhere, with a status that says it was
// written; one who wants none of it redirects standard output instead.
bool refused_as_device(const CommandLine& line) {
  const RunFiles& files = line.files;
  if (!files.report_named || platform::device_name(files.report.c_str()) == platform::DeviceName::none)
    return false;
  complain(files.report + ": " + _("is a device"));
  return true;
}

}  // namespace

ExitStatus export_catalogue(const CommandLine& line) {
  if (refused_as_device(line)) return kFailed;
  const std::string& name = line.catalogues.front();
  CheckSource source{name, nullptr, line.files.read_in};
  std::string held;
  if (name == kStandardStream) {
    if (!hold_catalogue_input(held)) complain(std::string(kStandardStream) + ": " + _("read error"));
    source.held = &held;
  } else if (platform::Handle file = platform::open_for_reading_at_once(name.c_str());
             file == platform::kNoFile) {
    complain(name + ": " + _("cannot be opened"));
    return kFailed;
  } else {
    platform::close(file);
  }
  exchange::Exported exported = exchange::export_records(source, line.format);
  ExitStatus status = write_result(line, exported.text);
  if (status == kDone && exported.findings > 0) {
    // TRANSLATORS: %s is the number of findings, 2 or more; a language
    // whose noun changes with the number may give it as a count.
    const char* pattern = N_("%s findings; run museums --check to see where the run misreads it");
    if (exported.findings == 1)
      pattern = N_("%s finding; run museums --check to see where the run misreads it");
    complain(name + ": " + platform::filled(_(pattern), {std::to_string(exported.findings)}));
    return kFailed;
  }
  return status;
}

ExitStatus import_catalogue(const CommandLine& line) {
  if (refused_as_device(line)) return kFailed;
  const std::string& name = line.catalogues.front();
  std::string bytes;
  if (!read_operand(name, bytes)) {
    complain(name + ": " + _("cannot be read"));
    return kFailed;
  }
  charsets::Charset charset = line.read_in_named ? line.files.read_in : charsets::Charset::utf8;
  exchange::Imported imported = exchange::import_csv(name, bytes, charset);
  if (!imported.errors.empty()) {
    for (const std::string& error : imported.errors)
      console::write_plain(error + "\n", platform::standard_error());
    return kFailed;
  }
  return write_result(line, imported.catalogue);
}

}  // namespace catalogue
