// The three sticky state flags shared by input and output streams.
#pragma once

namespace textio {

enum StreamState : int {
  kGood = 0,
  kEof = 1,
  kFailed = 2,
  kBad = 4,
};

inline bool is_failure(int state) { return (state & (kFailed | kBad)) != 0; }
inline bool is_eof(int state) { return (state & kEof) != 0; }

}  // namespace textio
