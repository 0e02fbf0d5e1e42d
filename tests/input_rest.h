// What stays unconsumed in an input stream, read to its end.
#pragma once

#include <string>

#include "textio/input_stream.h"

namespace testing_support {

inline std::string rest_of(textio::InputStream& s) {
  std::string rest;
  for (int c = textio::peek_char(s); c != textio::kEndMarker; c = textio::peek_char(s)) {
    rest.push_back(char(c));
    textio::consume_char(s);
  }
  return rest;
}

}  // namespace testing_support
