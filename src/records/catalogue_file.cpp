/*
 * Feeds a catalogue's bytes, from a named file or from memory, to its passes through the decoder
 * set at open. A full run is open, count, close, then open, compare_with_count, read, close;
 * counted_ carries the file's version from the first pass to the second. Held bytes have no
 * version to compare and nothing to close.
 */
#include "records/catalogue_file.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"

namespace catalogue {

std::ptrdiff_t CatalogueInput::take(unsigned char* into, std::size_t room) {
  if (!held_) return FileInput::take(into, room);
  // Each call drops what it copied from the view: 10 bytes held and room for 4 give 4, 4, 2, then
  // 0.
  return through_decoder(into, room, [this](unsigned char* to, std::size_t most) {
    std::size_t length = std::min(most, held_->size());
    std::memcpy(to, held_->data(), length);
    held_->remove_prefix(length);
    return std::ptrdiff_t(length);
  });
}

CatalogueFault CatalogueFile::open(CatalogueInput& in, bool count_only) {
  // One for each pass, since a decoder keeps what it has seen.
  decoder_ = count_only && charsets::counts_as_its_bytes(source_.charset)
                 ? nullptr
                 : charsets::decoder_for(source_.charset);
  // The stream gets a bare pointer; decoder_ keeps ownership, so this object must outlive the
  // pass, and the next open replaces the decoder.
  in.decode_with(decoder_.get());
  if (held()) {
    in.hold(*source_.held);
    return CatalogueFault::none;
  }
  // Read twice, so only an ordinary file, and never waited for.
  in.open_regular(source_.name.c_str());
  return is_failure(in.state()) ? CatalogueFault::not_opened : CatalogueFault::none;
}

CatalogueFault CatalogueFile::count(CatalogueInput& in, std::int16_t& lines) {
  // Taken before the lines are read, so that a write during the count can still show as a change.
  if (!held()) counted_ = platform::version_of(in.file());
  std::optional<std::int16_t> counted = count_lines(in);
  lines = counted.value_or(0);
  return counted ? CatalogueFault::none : CatalogueFault::too_many_lines;
}

CatalogueFault CatalogueFile::compare_with_count(const CatalogueInput& in) const {
  if (held()) return CatalogueFault::none;
  std::optional<platform::FileVersion> now = platform::version_of(in.file());
  // A version that cannot be had now counts as changed, even if counted_ is empty too.
  return now && now == counted_ ? CatalogueFault::none : CatalogueFault::changed;
}

CatalogueFault CatalogueFile::close(CatalogueInput& in) const {
  if (held()) return CatalogueFault::none;
  // Asked before closing, so the answer does not depend on what close does to the stream's state.
  bool unread = in.read_error();
  in.close();
  return unread ? CatalogueFault::unread : CatalogueFault::none;
}

bool hold_standard_input(std::string& into) {
  return console::hold_input(platform::standard_input(), into, kMostCatalogueBytes);
}

}  // namespace catalogue
