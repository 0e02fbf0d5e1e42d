// The messages through the C library's gettext, from the catalogues that
// msgfmt compiled from po/ and the build installed.
#include <langinfo.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/i18n.h"

#ifndef MUSEUMS_LOCALEDIR
#error "the build gives MUSEUMS_LOCALEDIR and MUSEUMS_LOCALEDIR_FROM_PROGRAM"
#endif

namespace platform {
namespace {

constexpr char kDomain[] = "museums";

// Nothing here allocates from C++: the program starts here, where a
// failed allocation could not even be thrown under a tight memory limit.
class Path {
 public:
  bool append(std::string_view text) {
    if (text.size() >= sizeof path_ - length_) return false;
    std::memcpy(path_ + length_, text.data(), text.size());
    length_ += text.size();
    path_[length_] = '\0';
    return true;
  }
  const char* c_str() const { return path_; }

 private:
  char path_[4096] = {};
  std::size_t length_ = 0;
};

bool is_directory(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// The install beside the program as installed (bin/../share/locale),
// wherever it was put, DESTDIR included; false where there is no /proc to
// name the program.
bool beside_program(Path& path) {
  char program[4096];
  ssize_t length = readlink("/proc/self/exe", program, sizeof program);
  if (length <= 0 || std::size_t(length) == sizeof program) return false;
  std::string_view name(program, std::size_t(length));
  std::size_t slash = name.rfind('/');
  return slash != std::string_view::npos && path.append(name.substr(0, slash + 1)) &&
         path.append(MUSEUMS_LOCALEDIR_FROM_PROGRAM) && is_directory(path.c_str());
}

// MUSEUMS_LOCALEDIR names it for a build tree's tests or a moved install;
// else the install beside the program; else the one the build was
// configured for.
Path locale_directory() {
  Path path;
  const char* chosen = std::getenv("MUSEUMS_LOCALEDIR");
  if (chosen != nullptr && *chosen != '\0' && path.append(chosen)) return path;
  if (Path beside; beside_program(beside)) return beside;
  path.append(MUSEUMS_LOCALEDIR);
  return path;
}

// gettext gives a translation in the character set of LC_CTYPE, which
// the program takes only for a run (platform::adopt_user_locale): the
// user's one is read here and given to gettext, and LC_CTYPE is set back,
// so that nothing else sees it sooner.
void take_users_character_set() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return;
  bind_textdomain_codeset(kDomain, nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace

void adopt_user_language() {
  // With the "C" locale gettext translates nothing, whatever LANGUAGE
  // says, so that LANG=C gives the English bytes; then nothing else is
  // needed.
  const char* messages = std::setlocale(LC_MESSAGES, "");
  if (messages == nullptr || std::strcmp(messages, "C") == 0 || std::strcmp(messages, "POSIX") == 0) return;
  take_users_character_set();
  bindtextdomain(kDomain, locale_directory().c_str());
}

const char* translated(const char* english) noexcept { return dgettext(kDomain, english); }

}  // namespace platform
