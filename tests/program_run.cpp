#include "tests/program_run.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace testing_support {
namespace {

void run_child(const TempDir& dir, const std::string& typed_path, const std::string& console_path) {
  setsid();
  setenv("TERM", "xterm", 1);
  int in = open(typed_path.c_str(), O_RDONLY);
  int out = open(console_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(dir.path().c_str()) != 0) {
    _exit(127);
  }
  execl(MUSEUMS_BINARY, "museums", static_cast<char*>(nullptr));
  _exit(127);
}

std::optional<std::string> report_of(const TempDir& dir) {
  struct stat info;
  if (lstat(dir.file("res.cpp").c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return dir.read("res.cpp");
}

}  // namespace

RunResult run_museums(const TempDir& dir, const std::string& typed, const RunOptions& options) {
  TempDir io;
  io.write("typed", typed);
  std::string console_path = options.console_path.empty() ? io.file("console") : options.console_path;
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) run_child(dir, io.file("typed"), console_path);
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  RunResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  if (options.console_path.empty()) result.console = io.read("console");
  result.report = report_of(dir);
  return result;
}

std::string dos_text(std::string_view utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  iconv_t converter = iconv_open("CP866", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP866 converter");
  std::string out(crlf.size(), '\0');
  char* in_at = crlf.data();
  std::size_t in_left = crlf.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  std::size_t done = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("not CP866 text");
  out.resize(out.size() - out_left);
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
