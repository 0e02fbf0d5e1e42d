// Writing values to an output stream: texts, characters, integers, the
// one-shot field width and the line end. The real write is in real_write.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textio/output_stream.h"

namespace textio {

// The steps every value write shares: nothing on a failed stream, the
// pending width taken and reset, blank fill before the sign, then the
// unit flush.
void write_value(OutputStream& s, const char* sign, std::size_t sign_length,
                 const char* body, std::size_t body_length);

void write_text(OutputStream& s, const char* text);
void write_char(OutputStream& s, char c);
void write_int(OutputStream& s, std::int16_t value);

inline void set_width(OutputStream& s, std::int16_t width) { s.width = width; }

// A line break, then a flush.
void line_end(OutputStream& s);

}  // namespace textio
