// The three sticky state flags that input and output streams share.
#pragma once

#include <cstdint>

namespace textio {

enum class StreamState : std::uint8_t {
  good = 0,
  eof = 1,
  failed = 2,
  bad = 4,
};

constexpr StreamState operator|(StreamState a, StreamState b) {
  return StreamState(std::uint8_t(a) | std::uint8_t(b));
}

constexpr StreamState& operator|=(StreamState& a, StreamState b) { return a = a | b; }

/// True when any of the flags in `flags` is set in `state`.
constexpr bool has_any(StreamState state, StreamState flags) {
  return (std::uint8_t(state) & std::uint8_t(flags)) != 0;
}

/// The failure test: failed or bad.
constexpr bool is_failure(StreamState state) {
  return has_any(state, StreamState::failed | StreamState::bad);
}

constexpr bool is_eof(StreamState state) { return has_any(state, StreamState::eof); }

}  // namespace textio
