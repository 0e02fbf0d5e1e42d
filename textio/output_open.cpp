/*
 * Attaches and detaches a stream's file, with a negative fd meaning none. Opening an attached
 * stream keeps its file and buffered bytes.
 */
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "textio/output_stream.h"

namespace textio {

void open_output(OutputStream& s, const char* name) {
  if (s.fd >= 0) {
    s.state = kFailed;
    return;
  }
  int fd;
  do {
    fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    s.state = kBad;
    return;
  }
  s.fd = fd;
  s.count = 0;
  s.state = kGood;
}

void close_output(OutputStream& s) {
  if (s.fd < 0) return;
  // Must come before close, because the flush writes to s.fd.
  flush_output(s);
  if (close(s.fd) != 0) s.state |= kBad;
  s.fd = -1;
}

}  // namespace textio
