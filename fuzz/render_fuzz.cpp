// Random bit patterns through the real rendering, checked against the
// independent model of the double-extended steps.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/model/model_steps.h"
#include "tests/rendered.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits;
  std::memcpy(&bits, data, sizeof bits);
  if ((bits & 0x7F800000u) == 0x7F800000u) return 0;  // no infinity or NaN reaches it
  float x = std::bit_cast<float>(bits);
  std::string got = testing_support::rendered(x);
  if (got.size() > 16) __builtin_trap();  // a sign and at most 15 characters of body
  if (got != model::render(x)) __builtin_trap();
  return 0;
}
