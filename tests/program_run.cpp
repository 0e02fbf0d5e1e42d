/*
 * Runs the built program in a forked child and gathers what it wrote. run_museums puts the typed
 * text in a scratch folder, opens a pseudo-terminal when an option needs one, and forks. The child
 * turns the RunOptions into descriptors, limits and signal settings, then becomes the program.
 * Meanwhile the parent loops in wait_for, typing and draining the terminal until the child exits
 * or its time is up, and then reads the scratch files back. A set-up step that the child checks
 * and finds failed ends it with status 127, while the parent's own failures are thrown.
 */
#include "tests/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "charsets/cp866.h"

namespace testing_support {
namespace {

// Filled before the fork, so the child has each path ready. The references and the terminal
// pointer borrow from run_museums and its caller, which must keep them alive until the child has
// its own copy of the memory.
struct Child {
  const TempDir& dir;
  std::string typed_path;
  std::string console_path;
  std::string errors_path;
  const char* terminal;  // the pseudo-terminal's name, or null
  const RunOptions& options;
};

// The address-space limit comes last: this process is large, and nothing
// here may allocate after it.
[[noreturn]] void exec_program(const std::vector<std::string>& arguments, long address_space_limit) {
  std::vector<const char*> argv;
#ifdef MUSEUMS_EMULATOR
  // The emulator takes the place of argv[0] and gets the program as its first argument, with the
  // test's arguments after it.
  argv.push_back(MUSEUMS_EMULATOR);
#endif
  argv.push_back(MUSEUMS_BINARY);
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  if (address_space_limit > 0) {
    rlimit limit{rlim_t(address_space_limit), rlim_t(address_space_limit)};
    setrlimit(RLIMIT_AS, &limit);
  }
  // No PATH search is made here, so argv[0] has to be a path. A return means failure, and 127 is
  // what a shell gives for a command it cannot run.
  execv(argv[0], const_cast<char* const*>(argv.data()));
  _exit(127);
}

// The program in a process group of its own, so that it is no foreground
// job of the terminal; this process waits and passes its status on.
[[noreturn]] void exec_in_background(const RunOptions& o) {
  pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    exec_program(o.arguments, o.address_space_limit);
  }
  int status = 0;
  if (job < 0 || waitpid(job, &status, 0) < 0) _exit(127);
  // An exit code is passed on as it is and a signal as 128 plus its number, as shells do: SIGKILL,
  // 9, becomes 137. A background program killed by a signal thus reports that number and not -1.
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// The program's own messages are English, whatever the language of the
// one who runs the tests, unless a test's settings choose another.
void set_environment(const RunOptions& o) {
  setenv("TERM", o.term, 1);
  unsetenv("LANGUAGE");
  setenv("LC_MESSAGES", "C", 1);
  for (const std::string& setting : o.environment) {
    // Split at the first equals sign, so "A=b=c" sets A to "b=c". These come after the defaults
    // above and overwrite them.
    std::size_t equals = setting.find('=');
    setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
  }
}

// Standard input becomes a pipe that a process of its own fills with the
// typed text, so that the program meets a pipe, not a file.
void pipe_typed_input(const std::string& typed_path) {
  int ends[2];
  if (pipe(ends) != 0) _exit(127);
  pid_t writer = fork();
  if (writer < 0) _exit(127);
  if (writer == 0) {
    close(ends[0]);
    int typed = open(typed_path.c_str(), O_RDONLY);
    char block[4096];
    for (ssize_t got; typed >= 0 && (got = read(typed, block, sizeof block)) > 0;) {
      if (write(ends[1], block, std::size_t(got)) != got) break;
    }
    _exit(0);
  }
  // This process becomes the program. If it kept the writing end, its own standard input would
  // never reach end of file.
  close(ends[1]);
  if (dup2(ends[0], 0) < 0) _exit(127);
  close(ends[0]);
}

[[noreturn]] void run_child(const Child& c) {
  const RunOptions& o = c.options;
  // A new session has no controlling terminal, and the next open, made without O_NOCTTY, lets the
  // pseudo-terminal become it. The child also leads a process group now, which lets wait_for kill
  // the group by the child's pid.
  setsid();
  int tty = c.terminal != nullptr ? open(c.terminal, O_RDWR) : -1;
  if (c.terminal != nullptr && tty < 0) _exit(127);
  set_environment(o);
  const std::string& typed = o.input_path.empty() ? c.typed_path : o.input_path;
  int in = o.type_on_terminal ? tty : open(typed.c_str(), O_RDONLY);
  int mode = o.append_console ? O_APPEND : O_TRUNC;
  int out = o.console_on_terminal ? tty : open(c.console_path.c_str(), O_WRONLY | O_CREAT | mode, 0600);
  int errors = open(c.errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (o.errors_on_terminal) errors = tty;
  // The folder is changed after the opens, so a relative input_path or console_path is taken from
  // the test's own folder, not the program's.
  if (in < 0 || out < 0 || errors < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(errors, 2) < 0 ||
      chdir(c.dir.path().c_str()) != 0) {
    _exit(127);
  }
  int unread[2];
  // With the reading end closed, a write to the console raises SIGPIPE, or fails with EPIPE where
  // that signal is ignored.
  if (o.console_to_closed_pipe && (pipe(unread) != 0 || dup2(unread[1], 1) < 0 || close(unread[0]) != 0)) {
    _exit(127);
  }
  // From here the order counts: the pipe replaces descriptor 0 before it may be closed or made
  // non-blocking, and its writer is forked before the file-size limit is set.
  if (o.typed_through_pipe) pipe_typed_input(c.typed_path);
  if (o.close_console) close(1);
  if (o.close_input) close(0);
  if (o.nonblocking_input) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
  if (o.file_size_limit > 0) {
    rlimit limit{rlim_t(o.file_size_limit), rlim_t(o.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // An ignored signal stays ignored across execv, so the program inherits this.
  if (o.ignore_sigttin) signal(SIGTTIN, SIG_IGN);
  if (o.background) exec_in_background(o);
  exec_program(o.arguments, o.address_space_limit);
}

// Reads until nothing is left, an error or end of file. The descriptor must be non-blocking, as
// open_terminal makes both of its own, or the last read would hang.
void append_available(int fd, std::string& bytes) {
  char block[256];
  for (ssize_t got; (got = read(fd, block, sizeof block)) > 0;) bytes.append(block, std::size_t(got));
}

struct Terminal {
  int master = -1;
  int held = -1;  // our own hold on the terminal, to see its input queue at the end
  std::string name;
};

// O_NOCTTY keeps the terminal from becoming the test process's own. The held descriptor is opened
// before the fork, so the program's side stays open after the program ends and what is queued
// there can still be read.
Terminal open_terminal() {
  Terminal t;
  t.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) throw std::runtime_error("no pty");
  t.name = ptsname(t.master);
  t.held = open(t.name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (t.held < 0) throw std::runtime_error("no pty");
  return t;
}

// Waits for the child, typing on the terminal when asked and keeping its
// output drained; kills the child after the timeout.
int wait_for(pid_t pid, const Terminal& t, const std::string& typed, const RunOptions& o, RunResult& result) {
  using Clock = std::chrono::steady_clock;
  auto start = Clock::now();
  std::vector<std::string> typing;
  if (o.type_on_terminal) typing = {typed, o.type_later};
  std::size_t typed_parts = 0;
  std::size_t cued = 0;
  std::size_t cue_from = 0;
  bool cue_seen = false;
  Clock::time_point cue_seen_at;
  for (;;) {
    // What is due is typed before the exit is looked for: a program that
    // ends at once must still find it in the terminal's queue, as the user's
    // typing would be.
    auto waited = Clock::now() - start;
    // With a delay of 200 ms the first text is due at 200 and the second at 400. With no delay
    // they go out in the first two rounds.
    auto due = std::chrono::milliseconds(o.type_delay_ms * int(typed_parts + 1));
    if (typed_parts < typing.size() && waited >= due) {
      // Taken before the write, since the terminal's echo would mix the typed text into what was
      // shown.
      if (typed_parts == 0) result.shown_before_typing = result.terminal;
      const std::string& part = typing[typed_parts++];
      if (write(t.master, part.data(), part.size()) != ssize_t(part.size())) {
        throw std::runtime_error("typing failed");
      }
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (cued < o.type_on_cue.size()) {
      // The terminal's text just grows, so the search finds the same place in each round until the
      // delay after the cue has passed.
      std::size_t shown = result.terminal.find(o.type_on_cue[cued].first, cue_from);
      if (shown != std::string::npos && !cue_seen) {
        cue_seen = true;
        cue_seen_at = Clock::now();
      }
      if (cue_seen && Clock::now() - cue_seen_at >= std::chrono::milliseconds(o.type_delay_ms)) {
        const std::string& part = o.type_on_cue[cued++].second;
        // The next search starts one byte past the start of this cue, so the same cue given twice
        // waits for its second showing.
        cue_from = shown + 1;
        cue_seen = false;
        if (write(t.master, part.data(), part.size()) != ssize_t(part.size())) {
          throw std::runtime_error("typing failed");
        }
      }
    }
    if (waited > std::chrono::seconds(o.timeout_seconds)) {
      // The group is killed first and then the child by itself, in case it has not reached setsid
      // yet and leads no group. The blocking waitpid afterwards reaps it.
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      result.timed_out = true;
      waitpid(pid, &status, 0);
      return status;
    }
    // Until show_delay_ms has passed the output is left in the terminal, so a program that writes
    // much can meet a full one. The wait of 5 ms keeps the loop from spinning.
    if (t.master >= 0 && waited >= std::chrono::milliseconds(o.show_delay_ms)) {
      pollfd ready{t.master, POLLIN, 0};
      poll(&ready, 1, 5);
      append_available(t.master, result.terminal);
    } else {
      usleep(2000);
    }
  }
}

// lstat does not follow links, so a symbolic link named res.cpp counts as no report, like a folder
// or a missing file. An empty report is an empty string, not none.
std::optional<std::string> report_of(const TempDir& dir) {
  struct stat info;
  if (lstat(dir.file("res.cpp").c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
  return dir.read("res.cpp");
}

unsigned char cp866_byte(char32_t c) {
  int byte = charsets::cp866_of(c);
  if (byte < 0) throw std::runtime_error("no code page 866 byte for a test character");
  return static_cast<unsigned char>(byte);
}

// Expects well-formed UTF-8 and checks nothing. For D0 9C the length is 2 and the mask 0x1F, so
// 0x10 shifted by 6 and joined with 0x1C gives U+041C.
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

// A command that succeeds silently gives an empty string, which still counts as a value, so
// callers can test success alone. The added redirection binds to the last command of a list.
std::optional<std::string> output_of(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return {};
  std::string output;
  for (int c; (c = std::fgetc(pipe)) != EOF;) output += char(c);
  if (pclose(pipe) != 0) return {};
  return output;
}

// The typed text and the captured output live in a folder apart from dir, so the program does not
// find them beside its own files.
RunResult run_museums(const TempDir& dir, const std::string& typed, const RunOptions& options) {
  TempDir io;
  io.write("typed", typed);
  std::string console_path = options.console_path.empty() ? io.file("console") : options.console_path;
  bool terminal = options.terminal || options.type_on_terminal || options.console_on_terminal ||
                  options.errors_on_terminal;
  Terminal t = terminal ? open_terminal() : Terminal{};
  Child child{dir,    io.file("typed"), console_path, io.file("errors"), terminal ? t.name.c_str() : nullptr,
              options};
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) run_child(child);
  RunResult result;
  int wait_status = wait_for(pid, t, typed, options, result);
  result.status = WIFEXITED(wait_status) && !result.timed_out ? WEXITSTATUS(wait_status) : -1;
  if (options.console_path.empty() && !options.console_on_terminal) result.console = io.read("console");
  result.errors = io.read("errors");
  result.report = report_of(dir);
  if (terminal) {
    // Picks up what was written between the last round of wait_for and the exit. Both reads must
    // come before the closes, which discard the queues.
    append_available(t.master, result.terminal);
    append_available(t.held, result.unread);
    close(t.held);
    close(t.master);
  }
  return result;
}

bool windows_program() {
#ifdef MUSEUMS_WINDOWS_PROGRAM
  return true;
#else
  return false;
#endif
}

bool address_space_limit_applies() {
#if defined(MUSEUMS_EMULATOR) || defined(MUSEUMS_SANITIZER_RUNTIME)
  return false;
#else
  return true;
#endif
}

std::optional<std::vector<std::string>> fault_environment(const std::string& fault) {
#if defined(MUSEUMS_EMULATOR)
  (void)fault;
  return {};  // the shim cannot go under an emulator
#elif defined(MUSEUMS_SANITIZER_RUNTIME)
  // The sanitizers' allocator takes every allocation before the shim
  // could: an allocation fault cannot be had there.
  if (fault.starts_with("MUSEUMS_FAULT_ALLOC")) return {};
  // The sanitizer's runtime is named before the shim because it expects to be loaded first.
  return std::vector<std::string>{
      std::string("LD_PRELOAD=") + MUSEUMS_SANITIZER_RUNTIME + ":" + MUSEUMS_FAULT_SHIM, fault};
#else
  return std::vector<std::string>{std::string("LD_PRELOAD=") + MUSEUMS_FAULT_SHIM, fault};
#endif
}

std::string dos_text(std::string_view utf8) {
  std::string out;
  for (char32_t c : code_points(utf8)) {
    if (c == U'\n') out += '\r';
    out += static_cast<char>(cp866_byte(c));
  }
  return out;
}

// Pads by bytes and does not cut: Cyrillic must already have gone through dos_text, and a longer
// text pushes the later columns right. The widths add up to 45, so the price starts at column 46.
std::string catalogue_line(std::string_view name, std::string_view kind, std::string_view address,
                           std::string_view price, std::string_view hours) {
  auto column = [](std::string_view text, std::size_t width) {
    std::string cell(text);
    if (cell.size() < width) cell.append(width - cell.size(), ' ');
    return cell;
  };
  return column(name, 18) + column(kind, 13) + column(address, 14) + std::string(price) + " " +
         std::string(hours) + "\r\n";
}

}  // namespace testing_support
