// A whole run in process: the typed input, the catalogue and "poisk.dat"
// come from the fuzzer's bytes; the stages run in a scratch directory.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "catalogue/exit.h"
#include "catalogue/run.h"
#include "catalogue/state.h"
#include "textio/console.h"

namespace {

struct RunEnded {
  int status;
};

void write_file(const char* name, const std::uint8_t* bytes, std::size_t length) {
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0 || write(fd, bytes, length) != ssize_t(length)) __builtin_trap();
  close(fd);
}

int memory_file(const std::string& bytes) {
  int fd = memfd_create("typed", 0);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) __builtin_trap();
  lseek(fd, 0, SEEK_SET);
  return fd;
}

// The state at process start; the clean-up of the last run has closed fin
// and fout.
void reset_state(int typed_fd, int console_fd) {
  catalogue::a.assign(catalogue::kInitialTableSize, catalogue::musei{});
  catalogue::min = catalogue::max = 0;
  catalogue::first_failure = nullptr;
  textio::attach_output(textio::console_out, console_fd, false);
  textio::attach_input(textio::console_in, typed_fd);
  textio::console_in.tie = &textio::console_out;
}

void return_to_the_fuzzer(int status) { throw RunEnded{status}; }

}  // namespace

char scratch[] = "/tmp/museums-fuzz-XXXXXX";

void remove_scratch() {
  for (const char* name : {"k", "poisk.dat", "res.cpp"}) unlink(name);
  rmdir(scratch);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) std::abort();
  catalogue::set_exit_hook(return_to_the_fuzzer);
  std::atexit(remove_scratch);
  return 0;
}

// Bytes: a flag and a length for the typed line, the typed line, two bytes
// of catalogue length, the catalogue, and the rest is "poisk.dat".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::size_t typed_length = std::min<std::size_t>(data[0] & 0x3F, size - 3);
  std::string typed = data[0] & 0x80 ? std::string(reinterpret_cast<const char*>(data + 1), typed_length)
                                      : std::string("k\n");
  const std::uint8_t* rest = data + 1 + typed_length;
  std::size_t left = size - 1 - typed_length;
  std::size_t catalogue_length = std::min<std::size_t>(rest[0] | rest[1] << 8, left - 2);
  write_file("k", rest + 2, catalogue_length);
  if (data[0] & 0x40) {
    unlink("poisk.dat");
  } else {
    write_file("poisk.dat", rest + 2 + catalogue_length, left - 2 - catalogue_length);
  }
  int typed_fd = memory_file(typed);
  int console_fd = open("/dev/null", O_WRONLY);
  reset_state(typed_fd, console_fd);
  try {
    catalogue::run();
    catalogue::exit_after_cleanup(EXIT_SUCCESS);
  } catch (const RunEnded&) {
  }
  close(typed_fd);
  close(console_fd);
  return 0;
}
