#include "catalogue/run.h"

#include <cstdint>
#include <new>

#include "catalogue/exit.h"
#include "catalogue/reader.h"
#include "catalogue/report.h"
#include "catalogue/search.h"
#include "catalogue/state.h"
#include "textio/console.h"
#include "textio/output_stream.h"
#include "textio/same_file.h"

namespace catalogue {

using namespace textio;

namespace {

constexpr std::int16_t kFileNameCapacity = 15;  // at most 14 characters of name
constexpr char kReport[] = "res.cpp";
constexpr char kOutOfMemory[] = "Not enough memory";

[[noreturn]] void out_of_memory() { failure_exit(kOutOfMemory); }

}  // namespace

void start() {
  setup_console();
  std::set_new_handler(out_of_memory);
}

void run() {
  clear_screen();
  write_text(console_out, "enter file name - ");
  char filen[kFileNameCapacity];
  read_line(console_in, filen, kFileNameCapacity);
  write_text(console_out, filen);
  char name[system_name_room(kFileNameCapacity - 1)];
  name_for_system(filen, name, sizeof name);
  // Opening the report empties it: not when it is the console output or
  // the catalogue itself.
  if (is_console_output(kReport) || same_file(name, kReport)) failure_exit("fail");
  open_output(fout, kReport);
  if (is_failure(fout.state)) failure_exit("fail");
  std::int16_t n = number(name);
  write_int(console_out, n);
  write_char(console_out, '\n');  // a plain line break: unlike a line end, it flushes nothing
  make_room(n);
  vvod(a.data(), n, max, min, name);
  shapka();
  vivod(a.data(), n);
  poisk(a.data(), n);
}

}  // namespace catalogue
