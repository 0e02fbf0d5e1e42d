// The console streams of a UTF-8 terminal: code page 866 shown as UTF-8 on
// the way out, typed UTF-8 decoded to code page 866 on the way in; and the
// Windows console's typing, read in UTF-16 and decoded the same way. They
// are file streams with one conversion each; the stream rules see code
// page 866 as from any other file. The output serves a report in UTF-8 too.
#pragma once

#include <cstddef>

#include "charsets/charset.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace console {

/// Code page 866 written as UTF-8: to a UTF-8 terminal, or to a file when
/// the user asks for UTF-8.
class Utf8Output final : public textio::FileOutput {
 public:
  /// At a terminal, a control byte leaves as its picture, never raw.
  explicit Utf8Output(bool controls_as_pictures) : controls_as_pictures_(controls_as_pictures) {}

 private:
  // Each byte leaves as its character in UTF-8, after the line breaks are
  // converted.
  bool pass_on(const unsigned char* bytes, std::size_t length) override;
  bool controls_as_pictures_;
};

class Utf8TerminalInput final : public textio::FileInput {
 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  charsets::Utf8Decoder decoder_;
};

/// The typing of a console that gives it as UTF-16 (platform::types_unicode),
/// with '?' for what code page 866 lacks, as at a UTF-8 terminal.
class UnicodeConsoleInput final : public textio::FileInput {
 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  charsets::Utf16Decoder decoder_;
};

}  // namespace console
