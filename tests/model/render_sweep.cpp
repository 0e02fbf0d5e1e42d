// Renders every finite 32-bit float, both signs, with the program and with
// the model (or, given "portable", with the portable arithmetic forced), on
// all cores, and reports the count, the mismatches and the time. Not part
// of the test suite: it runs for a long while.
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/model/model_steps.h"
#include "tests/model/portable_rendering.h"
#include "textio/real_render.h"

namespace {

constexpr std::uint64_t kPatterns = std::uint64_t(1) << 32;
constexpr std::uint64_t kChunk = std::uint64_t(1) << 20;

std::atomic<std::uint64_t> next_chunk{0};
std::atomic<std::uint64_t> compared{0};
std::atomic<std::uint64_t> mismatches{0};
std::string (*reference)(float) = model::render;

void compare_chunks() {
  textio::RealText text;
  for (;;) {
    std::uint64_t start = next_chunk.fetch_add(kChunk);
    if (start >= kPatterns) return;
    std::uint64_t local = 0;
    for (std::uint64_t bits = start; bits < start + kChunk; ++bits) {
      if ((bits & 0x7F800000u) == 0x7F800000u) continue;
      float x = std::bit_cast<float>(std::uint32_t(bits));
      textio::render_real(x, text);
      std::string got(text.negative ? "-" : "");
      got.append(text.body, text.length);
      if (got != reference(x) && mismatches.fetch_add(1) < 20) {
        std::printf("mismatch 0x%08x: program %s, reference %s\n", unsigned(bits), got.c_str(),
                    reference(x).c_str());
      }
      ++local;
    }
    compared += local;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool portable = argc > 1 && std::string(argv[1]) == "portable";
  if (portable) reference = sweep::portable_rendering;
  std::printf("program against %s\n", portable ? "the portable arithmetic" : "the model");
  auto start = std::chrono::steady_clock::now();
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back(compare_chunks);
  for (std::thread& worker : workers) worker.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("compared %llu finite values on %u threads in %.1f s: %llu mismatches\n",
              (unsigned long long)compared.load(), threads, seconds,
              (unsigned long long)mismatches.load());
  return mismatches == 0 ? 0 : 1;
}
