#include "tests/program_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdlib.h>
#include <utility>
#include <stdexcept>

namespace testing_support {
namespace {

struct Child {
  const TempDir& dir;
  std::string typed_path;
  std::string console_path;
  const char* terminal;  // the pseudo-terminal's name, or null
  const char* term;
};

void run_child(const Child& c) {
  setsid();
  if (c.terminal != nullptr && open(c.terminal, O_RDWR) < 0) _exit(127);
  setenv("TERM", c.term, 1);
  int in = open(c.typed_path.c_str(), O_RDONLY);
  int out = open(c.console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(c.dir.path().c_str()) != 0) {
    _exit(127);
  }
#ifdef MUSEUMS_EMULATOR
  execl(MUSEUMS_EMULATOR, MUSEUMS_EMULATOR, MUSEUMS_BINARY, static_cast<char*>(nullptr));
#else
  execl(MUSEUMS_BINARY, "museums", static_cast<char*>(nullptr));
#endif
  _exit(127);
}

// Everything the child wrote to the terminal; it has ended by now.
std::string drain(int master) {
  std::string bytes;
  char block[256];
  for (ssize_t got; (got = read(master, block, sizeof block)) > 0;) bytes.append(block, std::size_t(got));
  return bytes;
}

std::optional<std::string> report_of(const TempDir& dir) {
  struct stat info;
  if (lstat(dir.file("res.cpp").c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return dir.read("res.cpp");
}

// Code page 866 for the characters the tests write: ASCII, the Cyrillic
// letters and the box drawing of the report frame.
unsigned char cp866_byte(char32_t c) {
  static const std::pair<char32_t, unsigned char> kBoxes[] = {
      {U'│', 0xB3}, {U'═', 0xCD}, {U'╒', 0xD5}, {U'╤', 0xD1}, {U'╕', 0xB8}, {U'╞', 0xC6},
      {U'╪', 0xD8}, {U'╡', 0xB5}, {U'╘', 0xD4}, {U'╧', 0xCF}, {U'╛', 0xBE}};
  if (c < 0x80) return static_cast<unsigned char>(c);
  if (c >= U'А' && c <= U'п') return static_cast<unsigned char>(0x80 + (c - U'А'));
  if (c >= U'р' && c <= U'я') return static_cast<unsigned char>(0xE0 + (c - U'р'));
  if (c == U'Ё') return 0xF0;
  if (c == U'ё') return 0xF1;
  for (const auto& [box, byte] : kBoxes) {
    if (c == box) return byte;
  }
  throw std::runtime_error("no code page 866 byte for a test character");
}

std::u32string code_points(std::string_view utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out += c;
    i += std::size_t(length);
  }
  return out;
}

}  // namespace

RunResult run_museums(const TempDir& dir, const std::string& typed, const RunOptions& options) {
  TempDir io;
  io.write("typed", typed);
  std::string console_path = options.console_path.empty() ? io.file("console") : options.console_path;
  int master = -1;
  if (options.terminal) {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no pty");
  }
  Child child{dir, io.file("typed"), console_path, master >= 0 ? ptsname(master) : nullptr, options.term};
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) run_child(child);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  RunResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  if (options.console_path.empty()) result.console = io.read("console");
  result.report = report_of(dir);
  if (master >= 0) {
    result.terminal = drain(master);
    close(master);
  }
  return result;
}

std::string dos_text(std::string_view utf8) {
  std::string out;
  for (char32_t c : code_points(utf8)) {
    if (c == U'\n') out += '\r';
    out += static_cast<char>(cp866_byte(c));
  }
  return out;
}

std::string catalogue_line(std::string_view name, std::string_view tipe, std::string_view adrs,
                           std::string_view price, std::string_view time) {
  auto column = [](std::string_view text, std::size_t width) {
    std::string cell(text);
    if (cell.size() < width) cell.append(width - cell.size(), ' ');
    return cell;
  };
  return column(name, 18) + column(tipe, 13) + column(adrs, 14) + std::string(price) + " " +
         std::string(time) + "\r\n";
}

}  // namespace testing_support
