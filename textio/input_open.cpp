/*
 * Opens, attaches and closes the descriptor behind an input stream, with a negative fd meaning
 * that none is held. open_input passes a checked descriptor to attach_input, which empties the
 * buffer and clears the flags.
 */
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "textio/input_stream.h"

namespace textio {
namespace {

// A directory opens on Linux but cannot be read: treat it as missing.
bool is_readable_file(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

void attach_input(InputStream& s, int fd) {
  s.fd = fd;
  s.cursor = s.end = s.buffer;
  s.data_ended = false;
  s.state = kGood;
}

void open_input(InputStream& s, const char* name) {
  if (s.fd >= 0) {
    s.state = kFailed;
    return;
  }
  int fd;
  do {
    fd = open(name, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0 && !is_readable_file(fd)) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) {
    s.state = kBad;
    return;
  }
  attach_input(s, fd);
}

void close_input(InputStream& s) {
  if (s.fd < 0) {
    s.state |= kFailed;
    return;
  }
  int result = close(s.fd);
  // The number is given up even when close fails, since the system may already have handed it to
  // another file.
  s.fd = -1;
  s.cursor = s.end = s.buffer;
  if (result == 0) {
    s.state = kGood;
  } else {
    s.state |= kFailed;
  }
}

}  // namespace textio
