// Renders every finite 32-bit float, both signs, with the program and with
// the model (or, given "portable", with the program's steps in the x87 and
// in the portable arithmetic), on all cores, and reports the count, the
// mismatches and the time. Not part of the test suite: it runs for minutes.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/model/model_steps.h"
#include "tests/rendered.h"

namespace {

constexpr std::uint64_t kPatterns = std::uint64_t(1) << 32;
constexpr std::uint64_t kChunk = std::uint64_t(1) << 20;

std::atomic<std::uint64_t> next_chunk{0};
std::atomic<std::uint64_t> compared{0};
std::atomic<std::uint64_t> mismatches{0};

using Rendering = std::string (*)(float);

void compare_chunks(Rendering program, Rendering reference) {
  for (;;) {
    std::uint64_t start = next_chunk.fetch_add(kChunk);
    if (start >= kPatterns) return;
    std::uint64_t local = 0;
    for (std::uint64_t bits = start; bits < start + kChunk; ++bits) {
      if ((bits & 0x7F800000u) == 0x7F800000u) continue;
      float x = std::bit_cast<float>(std::uint32_t(bits));
      std::string got = program(x);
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
  if (portable && !arithmetic::kLongDoubleIsX87) {
    std::printf("no x87 here to compare the portable arithmetic with\n");
    return 1;
  }
  Rendering program = testing_support::rendered;
  Rendering reference = model::render;
  if (portable) {
    program = testing_support::rendered_in<long double>;
    reference = testing_support::rendered_in<arithmetic::PortableExtended>;
  }
  std::printf("%s\n", portable ? "x87 against the portable arithmetic" : "program against the model");
  auto start = std::chrono::steady_clock::now();
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back(compare_chunks, program, reference);
  for (std::thread& worker : workers) worker.join();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("compared %llu finite values on %u threads in %.1f s: %llu mismatches\n",
              (unsigned long long)compared.load(), threads, seconds, (unsigned long long)mismatches.load());
  return mismatches == 0 ? 0 : 1;
}
