// The console streams of a UTF-8 terminal: code page 866 shown as UTF-8 on
// the way out, typed UTF-8 decoded to code page 866 on the way in; and the
// Windows console's typing, read in UTF-16 and decoded the same way. They
// are file streams on the terminal with one conversion each; the stream
// rules see code page 866 as from any other file.
#pragma once

#include <cstddef>

#include "console/cp866.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace console {

class Utf8TerminalOutput final : public textio::FileOutput {
 private:
  // Each byte leaves as its character in UTF-8, after the line breaks are
  // converted; a control byte as its picture, never raw.
  bool pass_on(const unsigned char* bytes, std::size_t length) override;
};

class Utf8TerminalInput final : public textio::FileInput {
 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  Utf8Decoder decoder_;
};

/// The typing of a console that gives it as UTF-16 (platform::types_unicode),
/// with '?' for what code page 866 lacks, as at a UTF-8 terminal.
class UnicodeConsoleInput final : public textio::FileInput {
 private:
  std::ptrdiff_t take(unsigned char* into, std::size_t room) override;
  Utf16Decoder decoder_;
};

}  // namespace console
