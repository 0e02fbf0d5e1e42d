#include "tests/model/model_run.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "tests/model/model_steps.h"

namespace model {
namespace {

// Stream state flags.
constexpr int kEndOfFile = 1;
constexpr int kFailed = 2;
constexpr int kEndMarker = -1;  // what the next-character test gives when nothing is left

// The old table held 10 records; the program holds as many as a catalogue
// of up to 32767 counted lines has, and refuses a longer one with its own
// message (the manual, FILES and DIAGNOSTICS).
constexpr long kMostLines = 32767;

const char kReport[] = "res.cpp";
const char kQueries[] = "poisk.dat";

// One museum (`musei`): four texts and the price, with the old rooms.
struct Museum {
  char name[20];
  char kind[20];
  char address[30];
  float price;
  char hours[80];
};

// An input stream on one opened file: its characters after the DOS text
// convention, the place of the next one, and the flags.
struct Input {
  std::string data;
  std::size_t at = 0;
  int state = 0;
};

// Every CR is dropped; the first Ctrl-Z ends the data; all else, NUL
// included, passes as it is.
std::string in_text_mode(const std::string& bytes) {
  std::string data;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1a') break;
    if (bytes[i] != '\r') data += bytes[i];
  }
  return data;
}

Input opened(const std::string& bytes) { return Input{in_text_mode(bytes), 0, 0}; }

int next_character(const Input& in) {
  if (in.state != 0 || in.at == in.data.size()) return kEndMarker;
  return static_cast<unsigned char>(in.data[in.at]);
}

// The bounded line read: at most capacity - 1 characters; a full buffer
// leaves the rest of the line, its line break too; the line break that ends
// the read is consumed and not stored. A NUL is stored like any other byte,
// so the text that later uses see ends at the first one.
void read_line(Input& in, char* buffer, int capacity) {
  if (in.state != 0) {
    buffer[0] = '\0';
    in.state |= kFailed;
    return;
  }
  int stored = 0;
  for (;;) {
    if (stored >= capacity - 1) break;
    if (in.at == in.data.size()) {
      in.state |= stored == 0 ? kEndOfFile | kFailed : kEndOfFile;
      break;
    }
    char c = in.data[in.at++];
    if (c == '\n') break;
    buffer[stored++] = c;
  }
  buffer[stored] = '\0';
}

// The number read, from the next character on; on a stream that is not
// good it does nothing.
void read_price(Input& in, float& price) {
  if (in.state != 0) return;
  NumberResult read = read_number(std::string_view(in.data).substr(in.at), price);
  in.at += read.consumed;
  in.state |= read.state;
  price = read.target;
}

// An output stream as its file receives it: each line break as CR LF. The
// buffer and the moments of its flushes change no byte and are left out.
struct Output {
  std::string bytes;
  int width = 0;  // for the next value only
};

void put(Output& out, char c) {
  if (c == '\n') out.bytes += '\r';
  out.bytes += c;
}

// One value, sign and body together, right-aligned in the pending width.
void write_text(Output& out, const char* text) {
  int length = int(std::strlen(text));
  int width = out.width;
  out.width = 0;
  for (int k = length; k < width; ++k) put(out, ' ');
  for (int k = 0; k < length; ++k) put(out, text[k]);
}

void write_real(Output& out, float x) { write_text(out, render(x).c_str()); }

void write_integer(Output& out, long n) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", n);
  write_text(out, digits);
}

void line_end(Output& out) { write_text(out, "\n"); }

// `filtr`: only the blank 0x20 goes, at both ends; the text ends at its
// first NUL, so whatever was stored after one is gone.
void trim_blanks(char* field) {
  int length = int(std::strlen(field));
  int first = 0;
  while (first < length && field[first] == ' ') ++first;
  int last = length - 1;
  while (last >= first && field[last] == ' ') --last;
  int kept = 0;
  for (int k = first; k <= last; ++k) field[kept++] = field[k];
  field[kept] = '\0';
}

// The first pass (`number`): one line read of capacity 255 as long as a
// character is left, so a line of 254 characters or more counts more
// than once.
long count_lines(Input& in) {
  char line[255];
  long count = 0;
  while (next_character(in) != kEndMarker) {
    read_line(in, line, 255);
    ++count;
  }
  return count;
}

// One record from fixed capacities, each text trimmed and echoed after
// it is read; the price keeps its old value when no number is read.
void read_record(Input& in, Museum& r, Output& console) {
  read_line(in, r.name, 19);
  trim_blanks(r.name);
  line_end(console);
  write_text(console, r.name);
  read_line(in, r.kind, 14);
  trim_blanks(r.kind);
  write_text(console, r.kind);
  read_line(in, r.address, 15);
  trim_blanks(r.address);
  write_text(console, r.address);
  read_price(in, r.price);
  write_real(console, r.price);
  read_line(in, r.hours, 80);
  trim_blanks(r.hours);
  write_text(console, r.hours);
}

// The second pass (`vvod`): the count, then every record, each price
// folded into the bounds.
void read_catalogue(Input& in, std::vector<Museum>& table, float& max, float& min, Output& console) {
  write_integer(console, long(table.size()));
  line_end(console);
  for (std::size_t i = 0; i < table.size(); ++i) {
    Museum& r = table[i];
    read_record(in, r, console);
    if (i == 0) {
      max = r.price;
      min = r.price;
    }
    if (r.price < min) min = r.price;
    if (r.price > max) max = r.price;
  }
}

const char kBar[] = "\xB3";

// A frame rule: the corner, each column's run of double lines, the joins.
std::string frame_rule(char left, char join, char right) {
  const int widths[5] = {10, 11, 7, 6, 11};
  std::string rule(1, left);
  for (int column = 0; column < 5; ++column) {
    rule.append(std::size_t(widths[column]), '\xCD');
    rule += column < 4 ? join : right;
  }
  return rule;
}

// The five frame lines (`sh`) in code page 866.
std::vector<std::string> frame_lines() {
  std::string title = std::string(22, ' ') + "\x8C\xE3\xA7\xA5\xA8" + std::string(24, ' ');
  std::string headings = std::string(kBar) + " \x8D\xA0\xA7\xA2\xA0\xAD\xA8\xA5 " + kBar +
                         " \x9D\xAA\xE1\xAF\xAE\xA7\xA8\xE6\xA8\xEF" + kBar + " \x80\xA4\xE0\xA5\xE1 " +
                         kBar + " \x96\xA5\xAD\xA0 " + kBar + "\x82\xE0\xA5\xAC\xEF" + "      " + kBar;
  return {title, frame_rule('\xD5', '\xD1', '\xB8'), headings, frame_rule('\xC6', '\xD8', '\xB5'),
          frame_rule('\xD4', '\xCF', '\xBE')};
}

// A table row without its line end: bars and the five fields, each in
// its width, never cut.
void write_cells(Output& out, const Museum& m) {
  write_text(out, kBar);
  out.width = 10;
  write_text(out, m.name);
  write_text(out, kBar);
  out.width = 11;
  write_text(out, m.kind);
  write_text(out, kBar);
  out.width = 7;
  write_text(out, m.address);
  write_text(out, kBar);
  out.width = 6;
  write_real(out, m.price);
  write_text(out, kBar);
  out.width = 11;
  write_text(out, m.hours);
  write_text(out, kBar);
}

// `shapka` and `vivod`: the heading, a row for each record, the bottom
// rule and the two bounds; nothing ends the last line.
void write_table(Output& report, const std::vector<Museum>& table, float max, float min) {
  std::vector<std::string> frame = frame_lines();
  for (int k = 0; k < 4; ++k) {
    write_text(report, frame[std::size_t(k)].c_str());
    line_end(report);
  }
  for (std::size_t i = 0; i < table.size(); ++i) {
    write_cells(report, table[i]);
    line_end(report);
  }
  write_text(report, frame[4].c_str());
  line_end(report);
  write_text(report, "\n\n\nMin price: ");
  write_real(report, min);
  write_text(report, "\nMax price: ");
  write_real(report, max);
}

// `poisk`: a read of at most 19 characters for each query, as long as
// the end of the data has not been met; the first record of that name
// answers, in table order.
void answer_queries(Input& in, Output& report, const std::vector<Museum>& table) {
  write_text(report, "\n\n Search name\n");
  char query[20];
  while ((in.state & kEndOfFile) == 0) {
    read_line(in, query, 20);
    if (std::strlen(query) == 0) {
      write_text(report, "\n No data for search");
      continue;
    }
    const Museum* found = nullptr;
    for (std::size_t i = 0; i < table.size() && found == nullptr; ++i) {
      if (std::strcmp(table[i].name, query) == 0) found = &table[i];
    }
    if (found != nullptr) {
      write_text(report, "\n");
      write_cells(report, *found);
    } else {
      write_text(report, "\n name");
      write_text(report, query);
      write_text(report, "not found");
    }
  }
}

enum class Place { kFile, kNone, kOutside };

// Which of the directory's files a name opens, as a path relative to it:
// "." and empty steps stay in the directory. A name that ends in a
// directory, or that passes through a file or a missing directory, opens
// nothing: the program refuses what is no ordinary file with the same
// message as a missing one.
Place look_up(const char* name, const std::map<std::string, std::string>& files, std::string& found) {
  if (name[0] == '/') return Place::kOutside;
  std::vector<std::string> steps(1);
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '/') {
      steps.emplace_back();
    } else {
      steps.back() += *p;
    }
  }
  for (const std::string& step : steps) {
    if (step == "..") return Place::kOutside;
  }
  for (std::size_t k = 0; k + 1 < steps.size(); ++k) {
    if (!steps[k].empty() && steps[k] != ".") return Place::kNone;
  }
  if (files.count(steps.back()) == 0) return Place::kNone;
  found = steps.back();
  return Place::kFile;
}

// True when a run of digits and points has more significant digits than
// the extended range holds: a number read there may overflow the value it
// builds before any exponent, which the rules leave to the implementer.
bool holds_too_many_digits(const std::string& data) {
  const long kMostDigits = 4932;
  long significant = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (c >= '1' && c <= '9') {
      ++significant;
    } else if (c == '0') {
      if (significant > 0) ++significant;
    } else if (c != '.') {
      significant = 0;
    }
    if (significant > kMostDigits) return true;
  }
  return false;
}

// A failure exit: the message right after the last console text, no line
// break, status 1.
RunOutput ended(const Output& console, const char* message, const std::optional<std::string>& report) {
  Output out = console;
  write_text(out, message);
  return RunOutput{out.bytes, report, 1, false};
}

// From the report's creation on: both passes, the table, the search.
RunOutput run_stages(const char* catalogue_name, std::map<std::string, std::string> files, Output& console) {
  Output report;
  files[kReport] = "";  // created, or emptied, before the catalogue is opened
  std::string catalogue;
  // A catalogue that, once opened, is the report just made is not read
  // (the manual, DIAGNOSTICS); the old program read it as empty.
  if (look_up(catalogue_name, files, catalogue) != Place::kFile || catalogue == kReport) {
    return ended(console, "Fail to read file data", report.bytes);
  }
  Input in = opened(files[catalogue]);
  if (holds_too_many_digits(in.data)) return RunOutput{console.bytes, report.bytes, 1, true};
  long n = count_lines(in);
  if (n > kMostLines) return ended(console, "Too many lines in file data", report.bytes);
  write_integer(console, n);
  write_text(console, "\n");
  std::vector<Museum> table(std::size_t(n), Museum{});
  float max = 0;
  float min = 0;
  in = opened(files[catalogue]);
  read_catalogue(in, table, max, min, console);
  write_table(report, table, max, min);
  if (files.count(kQueries) == 0) return ended(console, "Fail", report.bytes);
  in = opened(files[kQueries]);
  answer_queries(in, report, table);
  // The old entry returned no value; a complete run ends with status 0
  // (the manual, EXIT STATUS).
  return RunOutput{console.bytes, report.bytes, 0, false};
}

}  // namespace

RunOutput run(const RunInput& input) {
  std::optional<std::string> report_before;
  if (input.files.count(kReport) != 0) report_before = input.files.at(kReport);
  Output console;
  write_text(console, "enter file name - ");
  Input typed = opened(input.typed);
  char filen[15];
  read_line(typed, filen, 15);
  write_text(console, filen);
  std::string catalogue;
  Place place = look_up(filen, input.files, catalogue);
  if (place == Place::kOutside) return RunOutput{console.bytes, report_before, 1, true};
  // The program leaves an existing report alone when it is the catalogue
  // (the manual, DIAGNOSTICS); the old one emptied it and read nothing.
  if (place == Place::kFile && catalogue == kReport) return ended(console, "fail", report_before);
  return run_stages(filen, input.files, console);
}

}  // namespace model
