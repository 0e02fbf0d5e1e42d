#include "catalogue/reader.h"

#include <cstring>

#include "catalogue/exit.h"
#include "textio/console.h"
#include "textio/number_read.h"
#include "textio/output_stream.h"

namespace catalogue {

using namespace textio;

namespace {

constexpr char kCannotRead[] = "Fail to read file data";
constexpr char kTooManyLines[] = "Too many lines in file data";
constexpr std::int16_t kCountCapacity = 255;  // the size of the work buffer
constexpr std::int16_t kNameCapacity = 19;    // columns 1 to 18
constexpr std::int16_t kTipeCapacity = 14;    // columns 19 to 31
constexpr std::int16_t kAdrsCapacity = 15;    // columns 32 to 45
constexpr std::int16_t kTimeCapacity = 80;    // up to 79 characters after the price

// The catalogue is read twice, so it must be an ordinary file.
void open_catalogue(const char* filename) {
  open_regular_input(fin, filename);
  if (is_failure(fin.state)) failure_exit(kCannotRead);
}

// The pass goes on with what it read; the run is no success all the same.
void close_catalogue() {
  if (fin.read_error) note_failure(kCannotRead);
  close_input(fin);
}

void read_field(char* field, std::int16_t capacity) {
  read_line(fin, field, capacity);
  filtr(field);
}

}  // namespace

std::int16_t number(const char* filename) {
  open_catalogue(filename);
  char t[kCountCapacity];
  std::int16_t count = 0;
  while (next_char(fin) != kEndMarker) {
    if (count == kMostLines) failure_exit(kTooManyLines);
    // A line longer than the work buffer counts once per 254 characters.
    read_line(fin, t, kCountCapacity);
    ++count;
  }
  close_catalogue();
  return count;
}

void vvod(musei* a, std::int16_t n, float& max, float& min, const char* filename) {
  open_catalogue(filename);
  write_int(console_out, n);
  line_end(console_out);
  for (std::int16_t i = 0; i < n; ++i) {
    musei& r = a[i];
    read_field(r.name, kNameCapacity);
    line_end(console_out);  // every echoed record begins on a line of its own
    write_text(console_out, r.name);
    read_field(r.tipe, kTipeCapacity);
    write_text(console_out, r.tipe);
    read_field(r.adrs, kAdrsCapacity);
    write_text(console_out, r.adrs);
    read_number(fin, r.price);  // what follows the number, up to 79 characters, is the time
    write_real(console_out, r.price);
    read_field(r.time, kTimeCapacity);
    write_text(console_out, r.time);
    if (i == 0) max = min = r.price;
    if (r.price < min) min = r.price;
    if (r.price > max) max = r.price;
  }
  close_catalogue();
}

void filtr(char* stroka) {
  std::size_t length = std::strlen(stroka);
  std::size_t first = 0;
  while (first < length && stroka[first] == ' ') ++first;
  std::size_t last = length;
  while (last > first && stroka[last - 1] == ' ') --last;
  std::memmove(stroka, stroka + first, last - first);
  stroka[last - first] = '\0';
}

}  // namespace catalogue
