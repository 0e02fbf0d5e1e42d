// A whole run in process: the typed input, the catalogue and "poisk.dat"
// come from the fuzzer's bytes; the console is memory, and the files are
// in a scratch directory. The console, the report and the exit status
// must be those of the model of the run (tests/model/model_run.h), byte
// for byte; a difference is printed and ends the fuzzer.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "run/run.h"
#include "tests/model/model_run.h"
#include "textio/input_stream.h"
#include "textio/output_stream.h"

namespace {

// Room for the console of the longest catalogue the fuzzer makes; a
// console that fills only ends the run with status 1.
constexpr std::size_t kConsoleRoom = 1 << 22;

void write_file(const char* name, const std::uint8_t* bytes, std::size_t length) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || write(fd, bytes, length) != ssize_t(length)) __builtin_trap();
  close(fd);
}

std::optional<std::string> read_file(const char* name) {
  int fd = open(name, O_RDONLY);
  if (fd < 0) return {};
  std::string bytes;
  char block[4096];
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) bytes.append(block, std::size_t(got));
  close(fd);
  return bytes;
}

void print_bytes(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "%s (%zu bytes): \"", what, bytes.size());
  for (std::size_t i = 0; i < bytes.size() && i < 2000; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\%03o", c);
    }
  }
  std::fprintf(stderr, "\"%s\n", bytes.size() > 2000 ? "..." : "");
}

// Prints where the two texts part and the bytes around that place.
bool same(const char* what, std::string_view expected, std::string_view got) {
  if (expected == got) return true;
  std::size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  std::size_t from = at < 40 ? 0 : at - 40;
  std::fprintf(stderr, "%s differs from the model at byte %zu (lengths %zu expected, %zu got)\n", what, at,
               expected.size(), got.size());
  print_bytes("  expected, from there less 40", expected.substr(std::min(from, expected.size()), 80));
  print_bytes("  got, from there less 40", got.substr(std::min(from, got.size()), 80));
  return false;
}

// The run against the model on the same files; traps on any difference.
void check(const model::RunInput& input, std::string_view console, int status) {
  model::RunOutput expected = model::run(input);
  if (expected.undetermined) return;
  std::optional<std::string> report = read_file("res.cpp");
  bool agree = same("console", expected.console, console);
  if (expected.report.has_value() != report.has_value()) {
    std::fprintf(stderr, "report: expected %s, got %s\n", expected.report ? "a file" : "none",
                 report ? "a file" : "none");
    agree = false;
  } else if (report && !same("report", *expected.report, *report)) {
    agree = false;
  }
  if (expected.status != status) {
    std::fprintf(stderr, "status: expected %d, got %d\n", expected.status, status);
    agree = false;
  }
  if (agree) return;
  print_bytes("typed", input.typed);
  for (const auto& [name, bytes] : input.files) print_bytes(("file " + name).c_str(), bytes);
  __builtin_trap();
}

}  // namespace

char scratch[] = "/tmp/museums-fuzz-XXXXXX";

void remove_scratch() {
  for (const char* name : {"k", "poisk.dat", "res.cpp"}) unlink(name);
  rmdir(scratch);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) std::abort();
  std::atexit(remove_scratch);
  return 0;
}

// Bytes: a flag and a length for the typed line, the typed line, two bytes
// of catalogue length, the catalogue, and the rest is "poisk.dat".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t typed_length = std::min<std::size_t>(data[0] & 0x3F, size - 3);
  std::string_view typed = data[0] & 0x80
                               ? std::string_view(reinterpret_cast<const char*>(data + 1), typed_length)
                               : std::string_view("k\n");
  const std::uint8_t* rest = data + 1 + typed_length;
  std::size_t left = size - 1 - typed_length;
  std::size_t catalogue_length = std::min<std::size_t>(rest[0] | rest[1] << 8, left - 2);
  model::RunInput input{std::string(typed), {}};
  if (std::optional<std::string> older = read_file("res.cpp")) input.files["res.cpp"] = *older;
  write_file("k", rest + 2, catalogue_length);
  input.files["k"].assign(reinterpret_cast<const char*>(rest + 2), catalogue_length);
  if (data[0] & 0x40) {
    unlink("poisk.dat");
  } else {
    write_file("poisk.dat", rest + 2 + catalogue_length, left - 2 - catalogue_length);
    input.files["poisk.dat"].assign(reinterpret_cast<const char*>(rest + 2 + catalogue_length),
                                    left - 2 - catalogue_length);
  }
  textio::MemoryInput typed_in(typed);
  static std::vector<char> console_room(kConsoleRoom);
  textio::MemoryOutput console_out(console_room);
  typed_in.tie_to(&console_out);
  int status = catalogue::run_program(console::Console{console_out, typed_in});
  check(input, console_out.stored(), status);
  return 0;
}
