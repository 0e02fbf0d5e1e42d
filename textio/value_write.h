// Writing values to an output stream: texts, characters, integers, the
// one-shot field width and the line end. The real write is in real_write.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textio/output_stream.h"

namespace textio {

// The steps every value write shares: nothing on a failed stream, the
// pending width taken and reset, blank fill before the sign, then the
// unit flush.
void write_value(OutputStream& s, const char* sign, std::size_t sign_length,
                 const char* body, std::size_t body_length);

// The common case: a good stream, no pending width, no unit flush, and
// room in the buffer. It gives the same bytes as write_value.
inline bool fits_plain(const OutputStream& s, std::size_t length) {
  return s.state == kGood && s.width == 0 && !s.unit_flush && length <= kOutputBlock - s.count;
}

// A text of known length, written as the text write writes it.
inline void write_bytes(OutputStream& s, const char* bytes, std::size_t length) {
  if (!fits_plain(s, length)) return write_value(s, "", 0, bytes, length);
  std::memcpy(s.buffer + s.count, bytes, length);
  s.count += length;
}

inline void write_text(OutputStream& s, const char* text) { write_bytes(s, text, std::strlen(text)); }

inline void write_char(OutputStream& s, char c) {
  if (!fits_plain(s, 1)) return write_value(s, "", 0, &c, 1);
  s.buffer[s.count++] = static_cast<unsigned char>(c);
}

void write_int(OutputStream& s, std::int16_t value);

inline void set_width(OutputStream& s, std::int16_t width) { s.width = width; }

// A line break, then a flush.
void line_end(OutputStream& s);

}  // namespace textio
