/*
 * Peeks at the next character, flushing the tied output only before a possible refill.
 */
#include "textio/input_stream.h"

namespace textio {

int next_char(InputStream& s) {
  if (s.state != kGood) return kEndMarker;
  if (!has_buffered(s)) flush_tie(s);
  return peek_char(s);
}

}  // namespace textio
