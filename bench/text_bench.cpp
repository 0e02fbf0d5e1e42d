// Per-value cost of the real rendering and the number read, against what a
// user would otherwise reach for, with the ratios printed after the run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "textio/number_read.h"
#include "textio/real_render.h"

namespace {

// Even, because the samples are added in pairs; the benchmarks wrap their counters at this length.
constexpr std::size_t kSamples = 4096;

// Prices and other finite floats of every magnitude, fixed by the seed.
const std::vector<float>& sample_floats() {
  static const std::vector<float> values = [] {
    std::mt19937 random(20261222);
    std::vector<float> out;
    std::uniform_real_distribution<float> price(0, 1000);
    // As bit patterns these are the non-negative finite floats: 0x7F7FFFFF is the largest, and
    // 0x7F800000 would already be infinity.
    std::uniform_int_distribution<std::uint32_t> bits(0, 0x7F7FFFFF);
    while (out.size() < kSamples) {
      // Prices take the even places and arbitrary magnitudes the odd ones; sample_texts relies on
      // this order.
      out.push_back(std::round(price(random) * 100) / 100);
      float any;
      std::uint32_t pattern = bits(random);
      std::memcpy(&any, &pattern, sizeof any);
      out.push_back(any);
    }
    return out;
  }();
  return values;
}

const std::vector<std::string>& sample_texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (float value : sample_floats()) {
      char text[32];
      // The size so far is the index of the value: an even one is a price and gets two decimals,
      // 12.5 becoming 12.50, while an odd one gets six significant digits.
      std::snprintf(text, sizeof text, out.size() % 2 ? "%.6g" : "%.2f", value);
      out.push_back(text);
    }
    return out;
  }();
  return texts;
}

void render_museums(benchmark::State& state) {
  textio::RealText text;
  std::size_t i = 0;
  for (auto _ : state) {
    textio::render_real(sample_floats()[i++ % kSamples], text);
    benchmark::DoNotOptimize(text);
  }
}

// The format rounds to six significant digits, and the cast only spells out the promotion that a
// variadic call makes anyway.
void render_snprintf(benchmark::State& state) {
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    std::snprintf(text, sizeof text, "%g", double(sample_floats()[i++ % kSamples]));
    benchmark::DoNotOptimize(text);
  }
}

// Without a precision, to_chars writes the shortest text that reads back as the same float, so its
// output can be longer than that of %g.
void render_to_chars(benchmark::State& state) {
  char text[64];
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = std::to_chars(text, text + sizeof text, sample_floats()[i++ % kSamples]);
    benchmark::DoNotOptimize(result);
  }
}

// The texts one per line, read in turn as a catalogue's prices are: the
// stream reads them from memory, so no system call is timed.
const std::string& sample_lines() {
  static const std::string lines = [] {
    std::string out;
    for (const std::string& text : sample_texts()) out += text + "\n";
    return out;
  }();
  return lines;
}

void read_museums(benchmark::State& state) {
  float value = 0;
  auto s = std::make_unique<textio::MemoryInput>(sample_lines());
  std::size_t i = 0;
  for (auto _ : state) {
    // Starts again at the first line after 4096 reads, before the stream can run dry. The
    // rebuilding is timed, but spread over those reads.
    if (i++ % kSamples == 0) s = std::make_unique<textio::MemoryInput>(sample_lines());
    textio::read_number(*s, value);
    benchmark::DoNotOptimize(value);
  }
}

void read_strtof(benchmark::State& state) {
  float value = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    value = std::strtof(sample_texts()[i++ % kSamples].c_str(), nullptr);
    benchmark::DoNotOptimize(value);
  }
}

// Each function's name becomes its benchmark's name, which main passes to print_ratio: rename both
// together.
BENCHMARK(render_museums);
BENCHMARK(render_snprintf);
BENCHMARK(render_to_chars);
BENCHMARK(read_museums);
BENCHMARK(read_strtof);

// Keeps each benchmark's time per iteration for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Runs that share a name overwrite each other, so the last one stays. The time is in the run's
    // own unit, nanoseconds unless a benchmark sets another.
    for (const Run& run : runs) nanoseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  std::map<std::string, double> nanoseconds;
};

// Divides our time by theirs, so 30 ns against 60 ns prints 0.50 and below 1 is faster. The target
// is only printed, not checked; at() throws for a name that did not run.
void print_ratio(const RatioReporter& r, const char* ours, const char* theirs, const char* target) {
  double a = r.nanoseconds.at(ours);
  double b = r.nanoseconds.at(theirs);
  std::printf("%-16s %8.1f ns   %-16s %8.1f ns   ratio %.2f   (target: %s)\n", ours, a, theirs, b, a / b,
              target);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A filter on the command line can leave out benchmarks that the table needs, so a run with
  // fewer than five names ends without ratios.
  if (reporter.nanoseconds.size() < 5) return 0;
  std::printf("\nper value, museums against the usual tools (ratio = museums / other):\n");
  print_ratio(reporter, "render_museums", "render_snprintf", "<= 1");
  print_ratio(reporter, "render_museums", "render_to_chars", "none");
  print_ratio(reporter, "read_museums", "read_strtof", "<= 2");
  benchmark::Shutdown();
}
