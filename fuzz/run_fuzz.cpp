// A whole run in process: the typed input, the catalogue and "poisk.dat"
// come from the fuzzer's bytes; the console is memory, and the files are
// in a scratch directory.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "run/run.h"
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
  write_file("k", rest + 2, catalogue_length);
  if (data[0] & 0x40) {
    unlink("poisk.dat");
  } else {
    write_file("poisk.dat", rest + 2 + catalogue_length, left - 2 - catalogue_length);
  }
  textio::MemoryInput typed_in(typed);
  static std::vector<char> console_room(kConsoleRoom);
  textio::MemoryOutput console_out(console_room);
  typed_in.tie_to(&console_out);
  catalogue::run_program(console::Console{console_out, typed_in});
  return 0;
}
