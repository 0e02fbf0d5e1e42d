#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/i18n.h"
#include "platform/locale_name.h"
#include "platform/platform.h"

namespace platform {
namespace {

constexpr char kTerminal[] = "/dev/tty";
constexpr char kClearAndHome[] = "\x1b[2J\x1b[H";
constexpr mode_t kOrdinaryFile = 0666;  // read and write for all, less the umask

int descriptor(Handle file) { return static_cast<int>(file); }

Handle open_retrying(const char* name, int flags) {
  int fd;
  do {
    fd = ::open(name, flags | O_CLOEXEC, kOrdinaryFile);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoFile : fd;
}

// A descriptor in non-blocking mode has nothing yet: wait until it has.
void wait_until_ready(Handle file, short event) {
  pollfd ready{descriptor(file), event, 0};
  while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
  }
}

FileIdentity identity_from(const struct stat& info) {
  return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), S_ISCHR(info.st_mode)};
}

bool would_block() { return errno == EAGAIN || errno == EWOULDBLOCK; }

bool terminal_can_clear() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

constexpr int kMostLinks = 40;  // as many as the kernel follows in one name

bool is_shared(const struct stat& folder) {
  return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// The kernel's protected_symlinks rule, on every link of the name and
// whatever the machine's setting: a link in a directory shared as /tmp is
// followed only when it is the user's or the directory owner's. The name
// is walked as the kernel walks it, each link replaced by its target;
// true when a link that another user planted is met. (The kernel's own
// check is atomic with the open; this one is made just before it.)
bool meets_planted_link(const char* name) {
  std::string folder = name[0] == '/' ? "/" : ".";
  std::string rest = name;
  for (int links = 0; !rest.empty();) {
    std::size_t start = rest.find_first_not_of('/');
    if (start == std::string::npos) break;
    std::size_t end = rest.find('/', start);
    std::string part = rest.substr(start, end - start);
    rest = end == std::string::npos ? "" : rest.substr(end);
    if (part == ".") continue;
    std::string path = folder + '/';
    path += part;
    struct stat entry;
    if (lstat(path.c_str(), &entry) != 0) return false;  // the open gives the answer
    if (!S_ISLNK(entry.st_mode)) {
      folder = path;
      continue;
    }
    struct stat holder;
    if (stat(folder.c_str(), &holder) != 0 || ++links > kMostLinks) return false;
    if (is_shared(holder) && entry.st_uid != geteuid() && entry.st_uid != holder.st_uid) {
      errno = EACCES;  // what the kernel's own rule answers
      return true;
    }
    char target[PATH_MAX];
    ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length <= 0) return false;
    if (target[0] == '/') folder.assign(1, '/');  // not = "/": GCC 12 warns falsely of an overlap there
    rest.insert(0, target, std::size_t(length));
  }
  return false;
}

}  // namespace

Handle standard_input() { return STDIN_FILENO; }
Handle standard_output() { return STDOUT_FILENO; }
Handle standard_error() { return STDERR_FILENO; }

std::vector<std::string> arguments(int argc, char** argv) { return {argv + std::min(argc, 1), argv + argc}; }

bool names_are_utf8() { return false; }

bool asks_for_help(std::string_view) { return false; }

Handle open_for_reading(const char* name) {
  if (meets_planted_link(name)) return kNoFile;
  return open_retrying(name, O_RDONLY);
}

Handle open_for_reading_at_once(const char* name) {
  if (meets_planted_link(name)) return kNoFile;
  Handle file = open_retrying(name, O_RDONLY | O_NONBLOCK);
  int flags = file == kNoFile ? -1 : fcntl(descriptor(file), F_GETFL);
  if (flags >= 0 && fcntl(descriptor(file), F_SETFL, flags & ~O_NONBLOCK) == 0) return file;
  if (file != kNoFile) close(file);
  return kNoFile;
}

namespace {

// Whether the file's directory is shared as /tmp is: sticky and writable
// by all. owner is the directory's owner then.
bool in_shared_directory(const char* name, uid_t& owner) {
  char folder[PATH_MAX] = ".";
  if (const char* slash = std::strrchr(name, '/')) {
    std::size_t length = slash == name ? 1 : std::size_t(slash - name);
    if (length >= sizeof folder) return false;
    std::memcpy(folder, name, length);
    folder[length] = '\0';
  }
  struct stat info;
  if (stat(folder, &info) != 0) return false;
  owner = info.st_uid;
  return is_shared(info);
}

// The kernel's protected_symlinks, protected_fifos and protected_regular
// rule, whatever the machine's setting: in a shared directory, a link, FIFO
// or file that another user planted could send the write anywhere or hang
// it. Only the user and the directory's owner are trusted there.
struct SharedDirectoryRule {
  bool applies = false;
  uid_t folder_owner = 0;
  bool trusts(uid_t owner) const { return !applies || owner == geteuid() || owner == folder_owner; }
};

// The flags for the open, or -1 when the name is refused.
int write_flags(const char* name, SharedDirectoryRule& rule) {
  constexpr int kFlags = O_WRONLY | O_CREAT;
  rule.applies = in_shared_directory(name, rule.folder_owner);
  if (!rule.applies) return kFlags;
  struct stat entry;
  if (lstat(name, &entry) != 0) return kFlags | O_EXCL;  // made here, never through a link planted meanwhile
  bool plantable = S_ISLNK(entry.st_mode) || S_ISFIFO(entry.st_mode) || S_ISREG(entry.st_mode);
  if (plantable && !rule.trusts(entry.st_uid)) return -1;
  if (S_ISLNK(entry.st_mode)) {
    rule.applies = false;  // a trusted link is followed wherever it leads
    return kFlags;
  }
  return kFlags | O_NOFOLLOW;  // and what opens is checked again: no link or file put in its place since
}

}  // namespace

// An ordinary file is locked before it can be emptied, so that a second
// run writing the same file at once fails instead of both writing over each
// other; a FIFO or a device is neither locked nor emptied, as before.
Handle open_for_writing_kept(const char* name) {
  if (meets_planted_link(name)) return kNoFile;
  SharedDirectoryRule rule;
  int flags = write_flags(name, rule);
  if (flags < 0) return kNoFile;
  Handle file = open_retrying(name, flags);
  if (file == kNoFile) return kNoFile;
  struct stat info;
  bool known = fstat(descriptor(file), &info) == 0;
  bool regular = known && S_ISREG(info.st_mode);
  if ((rule.applies && (!known || !rule.trusts(info.st_uid))) ||
      (regular && flock(descriptor(file), LOCK_EX | LOCK_NB) != 0)) {
    close(file);
    return kNoFile;
  }
  return file;
}

bool empty_file(Handle file) {
  struct stat info;
  if (fstat(descriptor(file), &info) != 0) return false;
  return !S_ISREG(info.st_mode) || ftruncate(descriptor(file), 0) == 0;
}

DeviceName device_name(const char*) { return DeviceName::none; }

Handle open_for_writing(const char* name) {
  Handle file = open_for_writing_kept(name);
  if (file != kNoFile && !empty_file(file)) {
    close(file);
    return kNoFile;
  }
  return file;
}

namespace {

// errno as a failure left it, whatever the clean-up after it sets.
class KeptError {
 public:
  KeptError() : saved_(errno) {}
  ~KeptError() { errno = saved_; }
  KeptError(const KeptError&) = delete;
  KeptError& operator=(const KeptError&) = delete;

 private:
  int saved_;
};

bool failed_with(int error) {
  errno = error;
  return false;
}

// Closes what a replacement holds and removes its new file while it still
// has its own name: after a failure, and (with nothing to remove) at the end.
void release(Replacement& replacement) {
  KeptError error;
  if (replacement.file != kNoFile) close(replacement.file);
  if (!replacement.temporary.empty())
    unlinkat(descriptor(replacement.folder), replacement.temporary.c_str(), 0);
  if (replacement.kept != kNoFile) close(replacement.kept);
  if (replacement.folder != kNoFile) close(replacement.folder);
  replacement = {};
}

// The old file as open_for_writing_kept opens it, without creating or
// emptying it: a FIFO or a device is written in place; an ordinary file is
// locked, as another writer's would be, and its own name, past any links,
// becomes the target. A missing name is the target itself; a link that
// names no file is refused, since a rename would put the file in its place.
bool open_old_file(const char* name, Replacement& replacement, struct stat& old) {
  if (meets_planted_link(name)) return false;
  SharedDirectoryRule rule;
  int flags = write_flags(name, rule);
  if (flags < 0) return failed_with(EACCES);
  Handle file = open_retrying(name, flags & ~(O_CREAT | O_EXCL));
  if (file == kNoFile) {
    if (errno != ENOENT) return false;
    if (lstat(name, &old) == 0) return failed_with(ENOENT);
    replacement.target = name;
    return true;
  }
  replacement.kept = file;
  if (fstat(descriptor(file), &old) != 0) return false;
  if (rule.applies && !rule.trusts(old.st_uid)) return failed_with(EACCES);
  if (!S_ISREG(old.st_mode)) {
    replacement.file = std::exchange(replacement.kept, kNoFile);
    return true;
  }
  char resolved[PATH_MAX];
  if (flock(descriptor(file), LOCK_EX | LOCK_NB) != 0 || realpath(name, resolved) == nullptr) return false;
  replacement.target = resolved;
  replacement.replaces = true;
  return true;
}

// The target's folder, held so that the new file and the rename are made
// in the same one whatever is renamed meanwhile; the target becomes its
// name there. The folder's own rule holds as the name's does, and an old
// file must still be what that name holds.
bool hold_folder(Replacement& replacement, const struct stat& old) {
  std::size_t slash = replacement.target.rfind('/');
  std::string folder =
      slash == std::string::npos ? "." : replacement.target.substr(0, slash == 0 ? 1 : slash);
  replacement.target.erase(0, slash == std::string::npos ? 0 : slash + 1);
  if (replacement.target.empty()) return failed_with(EISDIR);
  replacement.folder = open_retrying(folder.c_str(), O_PATH | O_DIRECTORY);
  struct stat holder;
  if (replacement.folder == kNoFile || fstat(descriptor(replacement.folder), &holder) != 0) return false;
  if (!replacement.replaces) return true;
  SharedDirectoryRule rule{is_shared(holder), holder.st_uid};
  struct stat entry;
  if (!rule.trusts(old.st_uid)) return failed_with(EACCES);
  if (fstatat(descriptor(replacement.folder), replacement.target.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
    return false;
  // Replaced between the open and now: which file is meant is unclear.
  if (entry.st_dev != old.st_dev || entry.st_ino != old.st_ino) return failed_with(EBUSY);
  return true;
}

// A name that no one can have chosen before: a clash with one that
// exists all the same is retried with another.
bool create_temporary(Replacement& replacement, const struct stat& old) {
  constexpr int kTries = 100;
  mode_t mode = replacement.replaces ? old.st_mode & 0600 : kOrdinaryFile;
  for (int i = 0; i < kTries; ++i) {
    std::uint64_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return false;
    char name[32];
    std::snprintf(name, sizeof name, ".museums-%016llx", static_cast<unsigned long long>(random));
    int fd = openat(descriptor(replacement.folder), name,
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && (errno == EEXIST || errno == EINTR)) continue;
    if (fd < 0) return false;
    replacement.file = fd;
    replacement.temporary = name;
    return true;
  }
  return failed_with(EEXIST);
}

}  // namespace

// The new file takes the old one's owner where the system lets it (root
// may give both, a member of the file's group its group), then its
// permissions. A system that keeps neither (a FAT disk) gives every file
// the same, so a refusal there changes nothing.
Replacement open_replacement(const char* name) {
  Replacement replacement;
  struct stat old {};
  if (!open_old_file(name, replacement, old)) {
    release(replacement);
    return replacement;
  }
  if (replacement.file != kNoFile) return replacement;
  if (!hold_folder(replacement, old) || !create_temporary(replacement, old)) {
    release(replacement);
    return replacement;
  }
  if (replacement.replaces) {
    int fd = descriptor(replacement.file);
    // Refused, each leaves the new file as any the user makes, its mode
    // no wider than the old one's owner bits; nothing to say of it.
    [[maybe_unused]] bool owner_given =
        fchown(fd, old.st_uid, old.st_gid) == 0 || fchown(fd, uid_t(-1), old.st_gid) == 0;
    [[maybe_unused]] bool mode_given = fchmod(fd, old.st_mode & 07777) == 0;
  }
  return replacement;
}

bool finish_replacement(Replacement& replacement, bool written) {
  if (replacement.temporary.empty()) {
    bool closed = close(std::exchange(replacement.file, kNoFile));
    return written && closed;
  }
  bool done = written && fsync(descriptor(replacement.file)) == 0;
  done = close(std::exchange(replacement.file, kNoFile)) && done;
  int folder = descriptor(replacement.folder);
  if (done && renameat(folder, replacement.temporary.c_str(), folder, replacement.target.c_str()) == 0) {
    replacement.temporary.clear();
  } else {
    done = false;
  }
  release(replacement);
  return done;
}

std::ptrdiff_t read(Handle file, unsigned char* into, std::size_t length) {
  for (;;) {
    ssize_t got = ::read(descriptor(file), into, length);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (!would_block()) return -1;
    wait_until_ready(file, POLLIN);
  }
}

// A terminal here gives the bytes of its character set, which the UTF-8
// terminal's stream decodes.
bool types_unicode(Handle) { return false; }

std::ptrdiff_t read_typed_unicode(Handle, char16_t*, std::size_t) { return -1; }

bool shows_unicode(Handle) { return false; }

bool write_unicode(Handle, const char16_t*, std::size_t) { return false; }

namespace {

// What a write that took less than all, or failed, leaves, from what it
// gave: the rest, as long as the system takes some. Apart, so that the
// whole write, nearly every one, costs the call alone.
[[gnu::noinline]] bool write_rest(Handle file, const unsigned char* bytes, std::size_t length,
                                  ssize_t taken) {
  for (;;) {
    if (taken < 0 && errno == EINTR) {
      // interrupted before it took anything: the same write again
    } else if (taken < 0 && would_block()) {
      wait_until_ready(file, POLLOUT);
    } else if (taken <= 0) {
      return false;
    } else {
      bytes += taken;
      length -= static_cast<std::size_t>(taken);
      if (length == 0) return true;
    }
    taken = ::write(descriptor(file), bytes, length);
  }
}

}  // namespace

bool write_all(Handle file, const unsigned char* bytes, std::size_t length) {
  if (length == 0) return true;
  ssize_t taken = ::write(descriptor(file), bytes, length);
  if (taken == static_cast<ssize_t>(length)) return true;
  return write_rest(file, bytes, length, taken);
}

void advise_huge_pages(void* at, std::size_t length) {
#ifdef MADV_HUGEPAGE
  std::size_t skipped = (kHugePage - reinterpret_cast<std::uintptr_t>(at) % kHugePage) % kHugePage;
  std::size_t whole = length > skipped ? (length - skipped) / kHugePage * kHugePage : 0;
  // A refusal leaves the pages as they were: the hint is all there is.
  if (whole > 0) madvise(static_cast<unsigned char*>(at) + skipped, whole, MADV_HUGEPAGE);
#else
  (void)at;
  (void)length;
#endif
}

// Linux has closed the descriptor when close reports EINTR; retrying could
// close another file's.
bool close(Handle file) { return ::close(descriptor(file)) == 0 || errno == EINTR; }

std::optional<FileKind> kind_of(Handle file) {
  struct stat info;
  if (fstat(descriptor(file), &info) != 0) return {};
  if (S_ISREG(info.st_mode)) return FileKind::regular;
  if (S_ISDIR(info.st_mode)) return FileKind::directory;
  if (S_ISCHR(info.st_mode)) return FileKind::character_device;
  if (S_ISFIFO(info.st_mode)) return FileKind::fifo;
  if (S_ISSOCK(info.st_mode)) return FileKind::socket;
  return FileKind::other;
}

std::optional<FileIdentity> identity_of(Handle file) {
  struct stat info;
  if (fstat(descriptor(file), &info) != 0) return {};
  return identity_from(info);
}

std::optional<FileVersion> version_of(Handle file) {
  struct stat info;
  if (fstat(descriptor(file), &info) != 0) return {};
  return FileVersion{identity_from(info), std::uint64_t(info.st_size),
                     std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

std::optional<FileIdentity> identity_of(const char* name) {
  struct stat info;
  if (stat(name, &info) != 0) return {};
  return identity_from(info);
}

const char* last_error_text() {
  if (errno == EWOULDBLOCK || errno == EAGAIN) return _("is being written by another run");
  return std::strerror(errno);
}

bool is_terminal(Handle file) { return isatty(descriptor(file)) == 1; }

bool adopt_user_locale() {
  if (std::setlocale(LC_CTYPE, "") != nullptr) return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  // The variables in the order that decides the character set; an empty
  // one counts as unset.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return locale_name_says_utf8(value);
  }
  return false;
}

void clear_terminal() {
  if (!terminal_can_clear()) return;
  Handle terminal = open_retrying(kTerminal, O_WRONLY | O_NOCTTY);
  if (terminal == kNoFile) return;
  if (tcgetpgrp(descriptor(terminal)) == getpgrp()) {
    write_all(terminal, reinterpret_cast<const unsigned char*>(kClearAndHome), sizeof kClearAndHome - 1);
  }
  close(terminal);
}

void discard_typed_input(Handle file) {
  if (is_terminal(file) && tcgetpgrp(descriptor(file)) == getpgrp()) tcflush(descriptor(file), TCIFLUSH);
}

void make_write_faults_errors() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

// /dev/null opened for reading: a write to it fails with EBADF.
void fill_closed_standard_handles() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      // Open the other way round, so that standard input fails its reads
      // as the closed one would, and is never taken for an empty file.
      int filler = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
      if (filler >= 0 && filler != fd)
        ::close(filler);  // the lowest free number is fd, unless a race took it
    }
  }
}

// A terminal's window belongs to its shell, which stays.
void keep_window_until_a_key() {}

// A POSIX terminal has no code pages: the guard holds nothing.
ConsoleCodePage::ConsoleCodePage() = default;
ConsoleCodePage::~ConsoleCodePage() = default;

}  // namespace platform
