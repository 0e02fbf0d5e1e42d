// The colours of a cleared console screen, apart from the console API so
// that the choice can be tested anywhere.
#pragma once

#include <cstdint>

namespace platform {

// Bit 7 of a text attribute made the old screen's characters blink.
inline constexpr std::uint16_t kBlink = 0x80;

/// The attribute a screen clear fills with: the one found at the cursor,
/// without blinking.
constexpr std::uint16_t screen_clear_attribute(std::uint16_t at_cursor) {
  return static_cast<std::uint16_t>(at_cursor & ~kBlink);
}

}  // namespace platform
