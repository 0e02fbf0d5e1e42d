/*
 * Clears the screen through the controlling terminal, not standard output, so redirected output
 * receives no escape codes. Without a usable TERM or terminal it does nothing.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "textio/console.h"

namespace textio {
namespace {

constexpr char kTerminal[] = "/dev/tty";
constexpr char kClearAndHome[] = "\x1b[2J\x1b[H";

bool terminal_can_clear() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

}  // namespace

void clear_screen() {
  if (!terminal_can_clear()) return;
  int fd = open(kTerminal, O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  ssize_t written;
  do {
    // The minus one leaves out the terminating null.
    written = write(fd, kClearAndHome, sizeof kClearAndHome - 1);
  } while (written < 0 && errno == EINTR);
  close(fd);
}

}  // namespace textio
