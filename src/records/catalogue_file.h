// A catalogue as a run reads it, in two passes: by name or as standard
// input held in memory, each pass through a decoder of its own (but a
// count that needs none), the first counting the lines, the second
// reading the records into a sink, and refused when the file is no longer
// the one counted. The run, the check and the export read a catalogue
// only through this; failures are values, and what they are called is
// the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "charsets/charset.h"
#include "platform/platform.h"
#include "records/reader.h"
#include "textio/input_stream.h"

namespace catalogue {

/// The stream of one pass: the file, or the bytes held for it. The check
/// traces what it hands on.
class CatalogueInput : public textio::FileInput {
 public:
  CatalogueInput() = default;
  ~CatalogueInput() override = default;
  /// The conversion of the pass; a tracing stream keeps its substitutions.
  virtual void decode_with(charsets::CharsetDecoder* decoder) { InputStream::decode_with(decoder); }
  /// Reads these bytes, which the caller holds, from their start, instead
  /// of a file.
  void hold(std::string_view bytes) {
    reset();
    held_ = bytes;
  }

 protected:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;

 private:
  std::optional<std::string_view> held_;
};

/// What a catalogue's pass may meet.
enum class CatalogueFault {
  none,
  not_opened,      // the file is missing, unreadable, or not an ordinary file
  too_many_lines,  // more than kMostLines, as the count reads them
  changed,         // the second pass finds another file than the one counted
  unread,          // a read error: the pass read what came before it
};

/// A catalogue named, or standard input held ("-" on the command line).
struct CatalogueSource {
  std::string name;
  const std::string* held = nullptr;  // the bytes of standard input, for "-"
  charsets::Charset charset = charsets::Charset::cp866;
};

class CatalogueFile {
 public:
  explicit CatalogueFile(const CatalogueSource& source) : source_(source) {}
  CatalogueFile(const CatalogueFile&) = delete;
  CatalogueFile& operator=(const CatalogueFile&) = delete;

  const std::string& name() const { return source_.name; }
  bool held() const { return source_.held != nullptr; }

  /// Opens the next pass on in, through a fresh decoder. A pass that only
  /// counts, with no one to hear of a substitution, takes the bytes as
  /// they are where they count as their characters do
  /// (charsets::counts_as_its_bytes): the decoding would change no count.
  [[nodiscard]] CatalogueFault open(CatalogueInput& in, bool count_only = false);
  /// The first pass, on the stream just opened: the count of lines; the
  /// file's version is kept for the second.
  [[nodiscard]] CatalogueFault count(CatalogueInput& in, std::int16_t& lines);
  /// On the second pass: `changed` when the file opened is no longer the
  /// one counted (emptied, written or replaced since), whose records are
  /// not the counted ones. The run reads what it finds; the check stops.
  [[nodiscard]] CatalogueFault compare_with_count(const CatalogueInput& in) const;
  /// The second pass: count records, each handed to the sink as it is read.
  template <class Sink>
  void read(CatalogueInput& in, std::size_t count, Sink& sink) {
    read_records(in, count, sink);
  }
  /// Ends a pass: `unread` when a read error ended it early.
  [[nodiscard]] CatalogueFault close(CatalogueInput& in) const;

 private:
  const CatalogueSource& source_;
  std::unique_ptr<charsets::CharsetDecoder> decoder_;
  std::optional<platform::FileVersion> counted_;
};

/// Standard input held whole for a catalogue named "-", read twice; false
/// on a read error. What a full hold leaves unread the count never reaches:
/// it stops at a Ctrl-Z before it, or finds too many lines.
[[nodiscard]] bool hold_standard_input(std::string& into);

}  // namespace catalogue
