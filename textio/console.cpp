#include "textio/console.h"

#include <sys/stat.h>
#include <unistd.h>

namespace textio {

OutputStream console_out;
InputStream console_in;

namespace {

bool is_character_device(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode);
}

}  // namespace

void setup_console() {
  console_out.fd = STDOUT_FILENO;
  console_out.unit_flush = is_character_device(STDOUT_FILENO);
  attach_input(console_in, STDIN_FILENO);
  console_in.tie = &console_out;
}

}  // namespace textio
