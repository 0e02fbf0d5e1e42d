// Faults for the end-to-end tests, put under the program with LD_PRELOAD:
// a read error, an interrupted close, an allocation that fails, a file
// replaced between two opens, a slow open, a flush or a rename that
// fails. Each is
// chosen by an environment setting (see tests/program_run.h); without one
// the calls pass straight through.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);

namespace {

constexpr int kTracked = 1024;

enum Fault : unsigned char { kNone, kReadError, kCloseInterrupted };
Fault faults[kTracked];
long unread_before_fault[kTracked];  // a read error's bytes read first
int opens_of_read_target = 0;
int opens_of_replace_target = 0;
int opens_of_slow_target = 0;

template <class Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool names(const char* path, const char* setting) {
  const char* base = std::strrchr(path, '/');
  return std::strcmp(base != nullptr ? base + 1 : path, setting) == 0;
}

// A setting name:n, or name:n:rest: true at the n-th open of a file of
// that name, rest then holding what follows.
bool is_nth_open(const char* setting, const char* path, int& opens, char (&rest)[256]) {
  char name[256] = {};
  int n = 0;
  rest[0] = '\0';
  if (setting == nullptr || std::sscanf(setting, "%255[^:]:%d:%255s", name, &n, rest) < 2) return false;
  return names(path, name) && ++opens == n;
}

// MUSEUMS_FAULT_READ=name:n, or name:n:bytes for the read after that many
// bytes, midway through the file.
bool read_fails_at_this_open(const char* path, long& bytes_first) {
  char bytes[256];
  bool fails = is_nth_open(std::getenv("MUSEUMS_FAULT_READ"), path, opens_of_read_target, bytes);
  bytes_first = std::atol(bytes);
  return fails;
}

// MUSEUMS_FAULT_REPLACE=name:n:other: before the n-th open of name, other
// is renamed over it, as another program would between two reads.
void replace_before_this_open(const char* path) {
  char other[256];
  if (is_nth_open(std::getenv("MUSEUMS_FAULT_REPLACE"), path, opens_of_replace_target, other) &&
      other[0] != '\0') {
    rename(other, path);
  }
}

// MUSEUMS_FAULT_SLOW_OPEN=name:n:ms: the n-th open of name waits first, as
// a slow disk would, so that a test can act while the run goes on.
void wait_before_this_open(const char* path) {
  char milliseconds[256];
  if (is_nth_open(std::getenv("MUSEUMS_FAULT_SLOW_OPEN"), path, opens_of_slow_target, milliseconds)) {
    usleep(useconds_t(std::atoi(milliseconds)) * 1000);
  }
}

void note_open(int fd, const char* path) {
  if (fd < 0 || fd >= kTracked) return;
  faults[fd] = kNone;
  const char* close_target = std::getenv("MUSEUMS_FAULT_CLOSE");
  if (close_target != nullptr && names(path, close_target)) faults[fd] = kCloseInterrupted;
  if (read_fails_at_this_open(path, unread_before_fault[fd])) faults[fd] = kReadError;
}

int open_with(const char* symbol, const char* path, int flags, va_list rest) {
  mode_t mode = (flags & O_CREAT) != 0 ? mode_t(va_arg(rest, int)) : 0;
  replace_before_this_open(path);
  wait_before_this_open(path);
  int fd = next<int (*)(const char*, int, ...)>(symbol)(path, flags, mode);
  note_open(fd, path);
  return fd;
}

// With ":then-all" after the bytes, every allocation after the first that
// fails fails too, as when the memory is really gone.
bool allocation_fails(std::size_t size) {
  static const char* limit = std::getenv("MUSEUMS_FAULT_ALLOC_ABOVE");
  static bool failed = false;
  if (limit == nullptr) return false;
  bool gone = failed && std::strstr(limit, ":then-all") != nullptr;
  if (!gone && size <= std::size_t(std::atol(limit))) return false;
  failed = true;
  errno = ENOMEM;
  return true;
}

// MUSEUMS_FAULT_CALL=fsync or renameat: each such call fails with EIO, as
// on a disk that fails at the flush or at the rename.
bool call_fails(const char* call) {
  const char* setting = std::getenv("MUSEUMS_FAULT_CALL");
  if (setting == nullptr || std::strcmp(setting, call) != 0) return false;
  errno = EIO;
  return true;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  int fd = open_with("open", path, flags, rest);
  va_end(rest);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  int fd = open_with("open64", path, flags, rest);
  va_end(rest);
  return fd;
}

ssize_t read(int fd, void* into, std::size_t length) {
  auto pass = next<ssize_t (*)(int, void*, std::size_t)>("read");
  if (fd < 0 || fd >= kTracked || faults[fd] != kReadError) return pass(fd, into, length);
  if (long& first = unread_before_fault[fd]; first > 0) {
    ssize_t got = pass(fd, into, std::min(length, std::size_t(first)));
    if (got > 0) first -= got;
    return got;
  }
  faults[fd] = kNone;
  errno = EIO;
  return -1;
}

// Linux closes the descriptor even when it reports EINTR.
int close(int fd) {
  int result = next<int (*)(int)>("close")(fd);
  if (fd >= 0 && fd < kTracked && faults[fd] == kCloseInterrupted && result == 0) {
    faults[fd] = kNone;
    errno = EINTR;
    return -1;
  }
  return result;
}

int fsync(int fd) {
  if (call_fails("fsync")) return -1;
  return next<int (*)(int)>("fsync")(fd);
}

int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  if (call_fails("renameat")) return -1;
  return next<int (*)(int, const char*, int, const char*)>("renameat")(from_folder, from, to_folder, to);
}

// MUSEUMS_FAULT_ALLOC_ABOVE=bytes[:then-all]
void* malloc(std::size_t size) {
  if (allocation_fails(size)) return nullptr;
  return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
  if (allocation_fails(count * size)) return nullptr;
  return __libc_calloc(count, size);
}

}  // extern "C"
