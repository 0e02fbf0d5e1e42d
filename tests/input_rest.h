// What stays unconsumed in an input stream, read to its end.
#pragma once

#include <string>

#include "textio/input_stream.h"

namespace testing_support {

inline std::string rest_of(textio::InputStream& s) {
  std::string rest;
  for (int c = s.peek_char(); c != textio::kEndMarker; c = s.peek_char()) {
    rest.push_back(char(c));
    s.consume_char();
  }
  return rest;
}

}  // namespace testing_support
