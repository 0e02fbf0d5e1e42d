// Random bit patterns through the real rendering, checked against the
// independent model of the double-extended steps.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/model/model_steps.h"
#include "textio/real_render.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, sizeof bits);
  if ((bits & 0x7F800000u) == 0x7F800000u) return 0;  // no infinity or NaN reaches it
  float x = std::bit_cast<float>(bits);
  textio::RealText text;
  textio::render_real(x, text);
  if (text.length > 15) __builtin_trap();
  std::string got(text.negative ? "-" : "");
  got.append(text.body, text.length);
  if (got != model::render(x)) __builtin_trap();
  return 0;
}
