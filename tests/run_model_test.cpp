// Whole runs of the program compared byte for byte with the model of the
// run (tests/model/model_run.h): console, report and exit status, over
// thousands of inputs made from fixed seeds, each kind of input a case of
// its own. A difference prints the seed and index that make the input
// again, the first differing byte and the input itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "tests/labelled_case.h"
#include "tests/model/model_run.h"
#include "tests/program_run.h"

namespace testing_support {
namespace {

bool under_emulator() {
#ifdef MUSEUMS_EMULATOR
  return true;
#else
  return windows_program();
#endif
}

// Runs of a kind natively; a twentieth of them under an emulator.
int share(int runs) { return under_emulator() ? std::max(1, runs / 20) : runs; }

// The dice of one run, from its seed.
struct Dice {
  std::mt19937_64 engine;
  int below(int n) { return int(engine() % std::uint64_t(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& from) {
    return from[std::size_t(below(int(from.size())))];
  }
};

// --- Printing inputs and differences

// Bytes as a C string literal, the first `limit` of them.
std::string literal(std::string_view bytes, std::size_t limit = 1500) {
  std::string out = "\"";
  std::size_t shown = std::min(bytes.size(), limit);
  for (std::size_t i = 0; i < shown; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += char(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
    } else {
      char octal[8];  // three digits, so that a digit after it stays a digit
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  out += "\"";
  if (shown < bytes.size()) out += "... (" + std::to_string(bytes.size() - shown) + " more bytes)";
  return out;
}

std::string byte_at(const std::string& bytes, std::size_t at) {
  if (at >= bytes.size()) return "the end";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[at]));
  return hex;
}

// Where two texts part, with some bytes of each around that place.
std::string first_difference(const char* what, const std::string& expected, const std::string& got) {
  std::size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  std::size_t from = at < 40 ? 0 : at - 40;
  auto around = [&](const std::string& bytes) {
    return from >= bytes.size() ? std::string("\"\"") : literal(std::string_view(bytes).substr(from, 80), 80);
  };
  return std::string(what) + " differs at byte " + std::to_string(at) + " (lengths " +
         std::to_string(expected.size()) + " expected, " + std::to_string(got.size()) + " got): expected " +
         byte_at(expected, at) + ", got " + byte_at(got, at) + "\n    from byte " + std::to_string(from) +
         ", expected: " + around(expected) + "\n    from byte " + std::to_string(from) +
         ", got:      " + around(got) + "\n";
}

std::string described(const model::RunInput& input, std::size_t limit) {
  std::string out = "  typed: " + literal(input.typed) + "\n";
  for (const auto& [name, bytes] : input.files) {
    out += "  file " + literal(name) + " (" + std::to_string(bytes.size()) +
           " bytes): " + literal(bytes, limit) + "\n";
  }
  return out;
}

// Empty when the run is the model's.
std::string differences(const model::RunOutput& expected, const RunResult& got) {
  std::string out;
  if (got.timed_out) out += "the run did not end\n";
  if (expected.status != got.status) {
    out +=
        "status: expected " + std::to_string(expected.status) + ", got " + std::to_string(got.status) + "\n";
  }
  if (expected.console != got.console) out += first_difference("console", expected.console, got.console);
  if (expected.report.has_value() != got.report.has_value()) {
    out += std::string("report: expected ") + (expected.report ? "a file" : "no file") + ", got " +
           (got.report ? "a file" : "no file") + "\n";
  } else if (expected.report && *expected.report != *got.report) {
    out += first_difference("report", *expected.report, *got.report);
  }
  return out;
}

// --- Running the program against the model

// Makes the input of run `index` of a kind.
using Generator = std::function<model::RunInput(Dice&, int index)>;

void clear(const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::filesystem::remove_all(entry.path());
  }
}

std::string hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// MUSEUMS_RUN_MODEL_RUN=i runs only run i of each kind and prints its
// inputs whole when it differs.
int asked_run() {
  const char* asked = std::getenv("MUSEUMS_RUN_MODEL_RUN");
  return asked == nullptr || *asked == '\0' ? -1 : std::atoi(asked);
}

// Runs of one kind in one scratch directory: run i has the seed base + i.
// The first few differences are printed, the rest only counted.
const std::string kCatalogue = "katalog.txt";
const std::string kQueries = "poisk.dat";
const std::string kReport = "res.cpp";

// A run through a character-set option, held to the model's run of the
// same text in code page 866: the files written in UTF-8, some with a
// byte-order mark, for -f utf-8 to read back to the model's bytes; or the
// console and the report expected in UTF-8, for -t utf-8.
struct Through {
  std::vector<std::string> arguments;
  bool files_in_utf8 = false;
  bool output_in_utf8 = false;
};

// Code page 866's upper half in order, the test's own reading of it, for
// the model's bytes in UTF-8: every byte has its character, so nothing is
// lost either way, and below 0x80 a byte is its own character.
const std::vector<std::string>& high_half() {
  static const std::vector<std::string> characters = [] {
    const std::string all =
        "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмноп░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
        "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀рстуфхцчшщъыьэюяЁёЄєЇїЎў°∙·√№¤■\u00A0";
    std::vector<std::string> split;
    for (std::size_t i = 0; i < all.size();) {
      unsigned char lead = static_cast<unsigned char>(all[i]);
      std::size_t length = lead < 0xE0 ? 2 : 3;
      split.push_back(all.substr(i, length));
      i += length;
    }
    return split;
  }();
  return characters;
}

std::string in_utf8(const std::string& cp866) {
  std::string out;
  for (char c : cp866) {
    unsigned char byte = static_cast<unsigned char>(c);
    out += byte < 0x80 ? std::string(1, c) : high_half()[byte - 0x80];
  }
  return out;
}

void compare_runs(const char* kind, std::uint64_t base, int runs, const Generator& make,
                  const Through& through = {}) {
  ASSERT_EQ(high_half().size(), 128u);
  TempDir dir;
  int only = asked_run();
  int differing = 0;
  int made = 0;
  std::string first_ones;
  for (int i = std::max(only, 0); i < (only >= 0 ? only + 1 : runs); ++i, ++made) {
    std::uint64_t seed = base + std::uint64_t(i);
    Dice dice{std::mt19937_64(seed)};
    model::RunInput input = make(dice, i);
    clear(dir);
    for (const auto& [name, bytes] : input.files) {
      // A report left from before stays as it was where the run writes none.
      bool marked = through.files_in_utf8 && name != kReport && dice.chance(30);
      dir.write(name, through.files_in_utf8 ? (marked ? "\xEF\xBB\xBF" : "") + in_utf8(bytes) : bytes);
    }
    model::RunOutput expected = model::run(input);
    ASSERT_FALSE(expected.undetermined) << "an input that the rules leave open:\n" << described(input, 1500);
    if (through.output_in_utf8) {
      expected.console = in_utf8(expected.console);
      if (expected.report) expected.report = in_utf8(*expected.report);
    }
    RunOptions options;
    options.arguments = through.arguments;
    std::string found = differences(expected, run_museums(dir, input.typed, options));
    if (found.empty() || ++differing > 3) continue;
    first_ones += std::string(kind) + " run " + std::to_string(i) + " (seed " + hex(seed) +
                  "; MUSEUMS_RUN_MODEL_RUN=" + std::to_string(i) + " runs it alone)\n" + found +
                  described(input, only >= 0 ? std::string::npos : 1500);
  }
  EXPECT_EQ(differing, 0) << differing << " of " << made << " runs of " << kind
                          << " differ from the model; the first:\n"
                          << first_ones;
}

// --- Making inputs

const std::string kLatin = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-.,'()";

// Field text of `length` characters: Latin and code page 866 letters,
// digits, and blanks inside, never at either end.
std::string field_text(Dice& d, int length) {
  std::string text;
  for (int k = 0; k < length; ++k) {
    int r = d.below(10);
    if (r == 0 && k > 0 && k + 1 < length) {
      text += ' ';
    } else if (r < 4) {
      text += char(0x80 + d.below(48));  // the capitals and the first small letters
    } else {
      text += kLatin[std::size_t(d.below(int(kLatin.size())))];
    }
  }
  return text;
}

// A text length for a column of `width`, often at or near its edge.
int length_for(Dice& d, int width) {
  switch (d.below(4)) {
    case 0:
      return d.between(std::max(0, width - 2), width);
    case 1:
      return d.between(0, 3);
    default:
      return d.between(0, width);
  }
}

// A column of exactly `width` characters; `text` gets what trimming leaves,
// now and then a tab at either end, which trimming keeps.
std::string column(Dice& d, int width, std::string& text) {
  text = field_text(d, length_for(d, width));
  if (d.chance(5)) {
    text = d.chance(50) ? "\t" + text : text + "\t";
    text.resize(std::min(text.size(), std::size_t(width)));
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  int room = width - int(text.size());
  int before = room > 0 && d.chance(15) ? d.between(1, room) : 0;
  std::string cell = std::string(std::size_t(before), ' ') + text;
  cell.resize(std::size_t(width), ' ');
  return cell;
}

std::string line_break(Dice& d) {
  static const std::vector<std::string> breaks = {"\r\n", "\r\n", "\r\n", "\n", "\n", "\r\r\n", "\n\r"};
  return d.pick(breaks);
}

// Prices as a catalogue of the old machine had them.
std::string plain_price(Dice& d) {
  static const std::vector<std::string> prices = {"0",    "250",    "75.5", "12.125", "99.99", "150",
                                                  "5",    "12.3",   "1000", "-5",     "0.5",   "3500",
                                                  "12.5", "999999", "1e6",  "0.01",   "7",     "300"};
  return d.pick(prices);
}

std::string digits(Dice& d, int count) {
  std::string out;
  for (int k = 0; k < count; ++k) out += char('0' + d.below(10));
  return out;
}

// A number made of the parts the number read knows, each maybe missing.
std::string composed_number(Dice& d) {
  std::string t;
  if (d.chance(30)) t += d.chance(50) ? "-" : "+";
  int r = d.below(10);
  t += digits(d, r == 0 ? 0 : r < 6 ? d.between(1, 3) : r < 9 ? d.between(4, 12) : d.between(13, 60));
  if (d.chance(40)) t += "." + digits(d, d.between(0, d.chance(10) ? 50 : 8));
  if (d.chance(30)) {
    t += d.chance(50) ? "e" : "E";
    if (d.chance(50)) t += d.chance(50) ? "-" : "+";
    t += digits(d, d.chance(85) ? d.between(0, 3) : d.between(4, 9));
  }
  return t;
}

// Every form the number read takes: limits, subnormals, huge exponents,
// and texts that are no number or stop early.
std::string odd_price(Dice& d) {
  static const std::vector<std::string> prices = {"0",
                                                  "-0",
                                                  "+0",
                                                  ".5",
                                                  "5.",
                                                  "-0.25",
                                                  "+3",
                                                  "1e3",
                                                  "2.5E-1",
                                                  "007",
                                                  "0.0001",
                                                  "0.00009999",
                                                  "9.9e-05",
                                                  "16777216",
                                                  "16777217",
                                                  "123456789",
                                                  "1e7",
                                                  "1e-5",
                                                  "3.4028235e38",
                                                  "3.40282356e38",
                                                  "3.4028236e38",
                                                  "1e39",
                                                  "-1e39",
                                                  "1e-40",
                                                  "1e-45",
                                                  "1.4e-45",
                                                  "7e-46",
                                                  "1e-50",
                                                  "1e4932",
                                                  "1e4933",
                                                  "1e-4931",
                                                  "1e-4932",
                                                  "1e-4950",
                                                  "1e99999999",
                                                  "1e-99999999",
                                                  "0e99999999",
                                                  "0.1e-4940",
                                                  "",
                                                  "abc",
                                                  "- 5",
                                                  "-",
                                                  "+",
                                                  ".",
                                                  ".x",
                                                  "12e",
                                                  "12e x",
                                                  "12ex",
                                                  "12e+x",
                                                  "12E-",
                                                  "150rub",
                                                  "12,5",
                                                  "e5",
                                                  ".e5",
                                                  "1.2.3",
                                                  "--5",
                                                  "+-5",
                                                  "\xFF"
                                                  "5",
                                                  "0x1A",
                                                  "99.99",
                                                  "12.3",
                                                  "1e+0049320",
                                                  "1e-0049321"};
  if (d.chance(50)) return d.pick(prices);
  if (d.chance(5)) return "1" + std::string(std::size_t(d.between(300, 4900)), '0') + "e-" + digits(d, 4);
  return composed_number(d);
}

struct Catalogue {
  std::string bytes;
  std::vector<std::string> names;  // each record's name as trimming leaves it
};

// One record in its columns: name 18, kind 13, address 14, then the price
// and the hours, without its line break. The hours' read stops after 79
// characters, before the line break, so a tidy line has at most 78 after
// the price, its blank included; loose, the hours may run past them and
// touch the price.
std::string record_text(Dice& d, const std::string& price, std::vector<std::string>& names, bool loose,
                        const std::string& before_price = "") {
  std::string name, kind, address;
  std::string line = column(d, 18, name) + column(d, 13, kind) + column(d, 14, address);
  names.push_back(name);
  int hours = d.chance(10) ? d.between(75, loose ? 84 : 77) : d.between(0, 20);
  return line + before_price + price + (!loose || d.chance(90) ? " " : "") + field_text(d, hours);
}

// What may follow the last line: nothing, an empty line, a Ctrl-Z and
// whatever lies after it.
std::string catalogue_end(Dice& d) {
  switch (d.below(10)) {
    case 0:
      return "\r\n";
    case 1:
      return "\x1a";
    case 2: {
      std::vector<std::string> never_read;
      return "\x1a" + record_text(d, "1", never_read, false) + "\r\n";
    }
    default:
      return "";
  }
}

Catalogue tidy_catalogue(Dice& d, int lines) {
  Catalogue c;
  for (int k = 0; k < lines; ++k) {
    c.bytes += record_text(d, plain_price(d), c.names, false);
    if (k + 1 < lines || d.chance(85)) c.bytes += line_break(d);
  }
  c.bytes += catalogue_end(d);
  return c;
}

// A text with its first letter's case turned, Latin or code page 866.
std::string case_turned(std::string text) {
  for (char& c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0x80 && u <= 0x8F)) {
      c = char(u + 32);  // A..Z to a..z, and А..П to а..п
      return text;
    }
    if (u >= 'a' && u <= 'z') {
      c = char(u - 32);
      return text;
    }
  }
  return text + "x";
}

// One line of the query file: mostly a name of the catalogue, exactly or
// nearly, else blanks, empty lines and texts of 18 to 20 and 38 characters.
std::string query_line(Dice& d, const std::vector<std::string>& names) {
  std::string name = names.empty() ? field_text(d, 8) : d.pick(names);
  switch (d.below(12)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return name;
    case 4:
      return d.chance(50) ? name + " " : " " + name;
    case 5:
      return case_turned(name);
    case 6:
      return "";
    case 7:
      return field_text(d, d.pick(std::vector<int>{18, 19, 20, 38, 39}));
    case 8:
      return name.substr(0, name.size() / 2);
    case 9:
      return field_text(d, 19) + name;  // the name is the line's second piece
    case 10:
      return std::string(std::size_t(d.between(1, 3)), ' ');
    default:
      return field_text(d, d.between(1, 25));
  }
}

std::string query_file(Dice& d, const std::vector<std::string>& names, int lines) {
  std::string bytes;
  for (int k = 0; k < lines; ++k) {
    bytes += query_line(d, names);
    if (k + 1 < lines || d.chance(80)) bytes += line_break(d);
  }
  if (d.chance(5)) bytes += "\x1a" + query_line(d, names) + "\r\n";
  return bytes;
}

// A run that types the catalogue's name, with the query file (missing now
// and then) and sometimes an older report.
model::RunInput typed_run(Dice& d, const Catalogue& c) {
  model::RunInput input;
  input.typed = kCatalogue + d.pick(std::vector<std::string>{"\n", "\r\n", "", "\nrest of the input\n"});
  input.files[kCatalogue] = c.bytes;
  if (!d.chance(4)) input.files[kQueries] = query_file(d, c.names, d.between(0, 12));
  if (d.chance(10)) input.files[kReport] = "older report\r\n";
  return input;
}

model::RunInput well_formed(Dice& d, int) { return typed_run(d, tidy_catalogue(d, d.between(0, 14))); }

// A line cut or filled out to exactly `length` characters.
std::string line_of(Dice& d, std::size_t length, std::vector<std::string>& names) {
  std::string line = record_text(d, plain_price(d), names, true);
  while (line.size() < length) line += d.chance(20) ? ' ' : kLatin[std::size_t(d.below(int(kLatin.size())))];
  line.resize(length);
  return line;
}

// Lines whose length is at or next to the end of a field, of the hours,
// or of the 254 characters that one count read takes.
model::RunInput line_lengths(Dice& d, int) {
  static const std::vector<int> lengths = {0,   1,   2,   17,  18,  19,  20,  30,  31,  32,  33,  44,
                                           45,  46,  47,  48,  60,  124, 125, 126, 127, 128, 129, 253,
                                           254, 255, 256, 300, 507, 508, 509, 600, 762, 763};
  Catalogue c;
  int lines = d.between(1, 8);
  for (int k = 0; k < lines; ++k) {
    if (d.chance(60)) {
      int length = d.chance(85) ? d.pick(lengths) : d.between(0, 300);
      c.bytes += line_of(d, std::size_t(length), c.names);
    } else {
      c.bytes += record_text(d, plain_price(d), c.names, true);
    }
    if (k + 1 < lines || d.chance(70)) c.bytes += line_break(d);
  }
  c.bytes += catalogue_end(d);
  return typed_run(d, c);
}

// Prices in every form, after every kind of blank, with the hours right
// after them or apart.
model::RunInput price_forms(Dice& d, int) {
  static const std::vector<std::string> before = {"",   "",   " ",    "  ",       "\t",   "\x0b", "\x0c",
                                                  "\r", "\n", "\r\n", " \n\n   ", "\xFF", "\x1a"};
  Catalogue c;
  int lines = d.between(1, 8);
  for (int k = 0; k < lines; ++k) {
    std::string gap = d.chance(70) ? "" : d.pick(before);
    c.bytes += record_text(d, odd_price(d), c.names, true, gap);
    if (k + 1 < lines || d.chance(80)) c.bytes += line_break(d);
  }
  c.bytes += catalogue_end(d);
  return typed_run(d, c);
}

// --- Bytes of every value

// A byte other than NUL, those that the rules name more often than others.
char some_byte(Dice& d) {
  static const std::string named = "\t\n\n\n\x0b\x0c\r\r\x1a \xFF\xB3\x80\xA0\xE0.eE+-059";
  if (d.chance(40)) return named[std::size_t(d.below(int(named.size())))];
  return char(d.between(1, 255));
}

std::string soup(Dice& d, int length) {
  std::string bytes;
  for (int k = 0; k < length; ++k) bytes += some_byte(d);
  return bytes;
}

// Puts `count` bytes into the text, each over a byte or between two.
void scatter(Dice& d, std::string& bytes, int count, const std::function<char(Dice&)>& byte) {
  for (int k = 0; k < count; ++k) {
    if (bytes.empty() || d.chance(30)) {
      bytes.insert(std::size_t(d.below(int(bytes.size()) + 1)), 1, byte(d));
    } else {
      bytes[std::size_t(d.below(int(bytes.size())))] = byte(d);
    }
  }
}

model::RunInput every_byte_but_nul(Dice& d, int index) {
  model::RunInput input = d.chance(50) ? well_formed(d, index) : line_lengths(d, index);
  std::string& catalogue = input.files[kCatalogue];
  if (d.chance(20)) {
    catalogue = soup(d, d.between(0, 700));
  } else {
    scatter(d, catalogue, d.between(1, 12), some_byte);
  }
  if (input.files.count(kQueries) != 0) {
    std::string& queries = input.files[kQueries];
    if (d.chance(20)) {
      queries = soup(d, d.between(0, 200));
    } else {
      scatter(d, queries, d.between(0, 6), some_byte);
    }
  }
  return input;
}

// NUL bytes in every field, in queries (first, in the middle, alone) and
// in the typed name: the text ends at the first one for every later use.
model::RunInput nul_bytes(Dice& d, int) {
  Catalogue c = tidy_catalogue(d, d.between(1, 10));
  model::RunInput input = typed_run(d, c);
  std::string& catalogue = input.files[kCatalogue];
  std::string& queries = input.files[kQueries];
  std::string nul(1, '\0');
  for (int places = d.between(1, 4); places > 0; --places) {
    std::string name = d.pick(c.names);
    switch (d.below(7)) {
      case 0:
      case 1:
        if (!catalogue.empty()) catalogue[std::size_t(d.below(int(catalogue.size())))] = '\0';
        break;
      case 2:
        catalogue.insert(std::size_t(d.below(int(catalogue.size()) + 1)), nul);
        break;
      case 3:
        queries = nul + name + "\r\n" + queries;
        break;
      case 4:
        queries += "\r\n" + name.substr(0, name.size() / 2) + nul + field_text(d, d.between(0, 8)) + "\r\n";
        break;
      case 5:
        queries += "\r\n" + name + nul + name + "\r\n";
        break;
      default:
        input.typed.insert(std::size_t(d.below(int(input.typed.size()) + 1)), nul);
        break;
    }
  }
  return input;
}

// --- Query files

// The query file in its odd forms: missing, empty, a Ctrl-Z first, line
// breaks alone, a CR inside a name (dropped, so the name is found).
std::string odd_query_file(Dice& d, const std::vector<std::string>& names) {
  static const std::vector<std::string> small = {"",     "\x1a",    "\x1aToy Museum\r\n", "\n", "\r\n", "\r",
                                                 "\n\n", "\r\n\x1a"};
  if (d.chance(40)) return d.pick(small);
  std::string name = names.empty() ? "Toy Museum" : d.pick(names);
  name.insert(std::size_t(d.below(int(name.size()) + 1)), "\r");
  return name + line_break(d) + query_file(d, names, d.between(0, 3));
}

model::RunInput query_files(Dice& d, int) {
  Catalogue c;
  std::vector<std::string> name_columns;
  int lines = d.between(0, 8);
  for (int k = 0; k < lines; ++k) {
    std::vector<std::string> names;
    std::string line = record_text(d, plain_price(d), names, false);
    if (k > 0 && d.chance(25)) {  // an earlier record's name again, with fields of its own
      std::size_t earlier = std::size_t(d.below(k));
      line.replace(0, 18, name_columns[earlier]);
      names[0] = c.names[earlier];
    }
    name_columns.push_back(line.substr(0, 18));
    c.names.push_back(names[0]);
    c.bytes += line + "\r\n";
  }
  model::RunInput input = typed_run(d, c);
  if (d.chance(40)) input.files[kQueries] = odd_query_file(d, c.names);
  if (d.chance(5)) input.files.erase(kQueries);
  return input;
}

// --- Typed names

// Letters only under an emulator: Windows would open "k.txt." or
// "k.txt " as "k.txt", and takes names without regard to case.
std::string name_junk(Dice& d, int length) {
  if (!under_emulator()) return field_text(d, length);
  std::string junk;
  for (int k = 0; k < length; ++k) junk += char('a' + d.below(26));
  return junk;
}

// The typed line for a catalogue of `name`: the name as it is, cut, with
// NUL, CR or Ctrl-Z inside, through "./", a directory, the report, the
// query file, or a name that no file has.
std::string typed_line(Dice& d, const std::string& name) {
  std::string typed = name;
  switch (d.below(14)) {
    case 0:
      return typed + name_junk(d, d.between(1, 12)) + "\n";  // cut after 14 characters, in the name or after
    case 1:
      typed.insert(std::size_t(d.below(int(name.size()) + 1)), 1, '\0');
      return typed + (d.chance(50) ? name_junk(d, 3) : "") + "\n";
    case 2:
      typed.insert(std::size_t(d.below(int(name.size()) + 1)), d.chance(70) ? "\r" : "\r\r");
      return typed + "\r\n";
    case 3:
      return d.pick(std::vector<std::string>{"./", ".//", "././"}) + name + "\n";
    case 4:
      return d.pick(std::vector<std::string>{name + "/", "./", ".", "", "x/" + name}) + "\n";
    case 5:
      return d.pick(std::vector<std::string>{"", "\x1a", "\x1a" + name + "\n", "\n"});
    case 6:
      return name.substr(0, name.size() / 2) + "\x1a" + name.substr(name.size() / 2) + "\n";
    case 7:
      return kReport + d.pick(std::vector<std::string>{"\n", "\r\n", ""});
    case 8:
      return kQueries + "\n";
    case 9:
      return name_junk(d, d.between(1, 14)) + "\n";
    case 10:
      return " " + name + "\n";
    default:
      return typed + d.pick(std::vector<std::string>{"\n", "\r\n", "", "\nmore typing\n"});
  }
}

model::RunInput typed_names(Dice& d, int) {
  std::vector<std::string> names = {kCatalogue,         "k",       "abcdefghij.txt",
                                    "abcdefghijklmnop", "a b.txt", "x.y.z"};
  if (!under_emulator()) names.push_back("\x8C\xE3\xA7\xA5\xA8.txt");  // "Музеи.txt" in code page 866
  Catalogue c = tidy_catalogue(d, d.between(0, 5));
  model::RunInput input;
  std::string name = d.pick(names);
  input.files[name] = c.bytes;
  if (!d.chance(5)) input.files[kQueries] = query_file(d, c.names, d.between(0, 4));
  if (d.chance(30)) input.files[kReport] = "older report\r\n";
  input.typed = typed_line(d, name);
  return input;
}

// --- Many lines

// Catalogues of hundreds or thousands of records; the last runs are at the
// limit of 32767 counted lines and one past it, by short lines, by a long
// line that counts twice, and by one line of no break at all.
model::RunInput many_lines(Dice& d, int index) {
  Catalogue c;
  std::string long_line(254, 'x');
  switch (index % 20 - 14) {
    case 0:
      c = tidy_catalogue(d, 32767);
      break;
    case 1:
      c.bytes = std::string(32768, '\n');
      break;
    case 2:
      c.bytes = std::string(32765, '\n') + long_line + "\n";
      break;
    case 3:
      c.bytes = std::string(32766, '\n') + long_line + "\n";
      break;
    case 4:
      c = tidy_catalogue(d, 32767);
      c.bytes += "\x1a" + std::string(100, '\n');
      break;
    case 5:
      c.bytes = std::string(254 * 32767 + std::size_t(d.between(0, 1)), 'y');
      break;
    default:
      c = tidy_catalogue(d, d.chance(50) ? d.between(11, 300) : d.between(300, 4000));
      break;
  }
  model::RunInput input = typed_run(d, c);
  if (input.files.count(kQueries) != 0 && !c.names.empty()) {
    std::string& queries = input.files[kQueries];
    queries += "\r\n" + c.names.back() + "\r\n" + c.names[c.names.size() / 2] + "\r\n";
  }
  return input;
}

// --- The cases

TEST(RunModel, WellFormedCatalogues) {
  compare_runs("WellFormedCatalogues", 0x5EED010000000000u, share(700), well_formed);
}

TEST(RunModel, LineLengthsAroundTheFields) {
  compare_runs("LineLengthsAroundTheFields", 0x5EED020000000000u, share(700), line_lengths);
}

TEST(RunModel, PriceForms) { compare_runs("PriceForms", 0x5EED030000000000u, share(700), price_forms); }

TEST(RunModel, EveryByteValueButNul) {
  compare_runs("EveryByteValueButNul", 0x5EED040000000000u, share(800), every_byte_but_nul);
}

TEST(RunModel, NulBytes) { compare_runs("NulBytes", 0x5EED050000000000u, share(500), nul_bytes); }

TEST(RunModel, QueryFiles) { compare_runs("QueryFiles", 0x5EED060000000000u, share(600), query_files); }

TEST(RunModel, TypedNames) { compare_runs("TypedNames", 0x5EED070000000000u, share(600), typed_names); }

TEST(RunModel, ManyLines) {
  compare_runs("ManyLines", 0x5EED080000000000u, under_emulator() ? 2 : 40, many_lines);
}

// The typed runs again through -f utf-8 and -t utf-8, where a byte of any
// value may stand anywhere, a character's bytes in UTF-8 cut by the end of
// a block, and a line's characters are fewer than its bytes.
TEST(RunModel, ReadFromUtf8) {
  Through through{{"-f", "utf-8"}, true, false};
  compare_runs("ReadFromUtf8/EveryByteValueButNul", 0x5EED090000000000u, share(300), every_byte_but_nul,
               through);
  compare_runs("ReadFromUtf8/NulBytes", 0x5EED0A0000000000u, share(200), nul_bytes, through);
  compare_runs("ReadFromUtf8/LineLengthsAroundTheFields", 0x5EED0B0000000000u, share(200), line_lengths,
               through);
  compare_runs("ReadFromUtf8/QueryFiles", 0x5EED0C0000000000u, share(200), query_files, through);
  compare_runs("ReadFromUtf8/ManyLines", 0x5EED0D0000000000u, under_emulator() ? 2 : 20, many_lines, through);
}

TEST(RunModel, WrittenInUtf8) {
  Through through{{"-t", "utf-8"}, false, true};
  compare_runs("WrittenInUtf8/EveryByteValueButNul", 0x5EED0E0000000000u, share(300), every_byte_but_nul,
               through);
  compare_runs("WrittenInUtf8/NulBytes", 0x5EED0F0000000000u, share(200), nul_bytes, through);
  compare_runs("WrittenInUtf8/TypedNames", 0x5EED100000000000u, share(200), typed_names, through);
}

// --- The model itself, on runs worked out by hand

struct ModelCase : Labelled {
  std::string typed;
  std::map<std::string, std::string> files;
  std::string console;      // after the prompt, in UTF-8 with "\n" for CR LF
  std::string report_ends;  // the report's last bytes, the same way; "-" for no report
  int status;
};

const std::string kNul(1, '\0');

std::string line(const char* name, const char* kind, const char* address, const char* price,
                 const char* hours) {
  return catalogue_line(dos_text(name), dos_text(kind), dos_text(address), price, dos_text(hours));
}

const std::string kTwoMuseums = line("Toy Museum", "toys", "Elm 12", "250", "10-18") +
                                line("Salt Mine Hall", "mining", "Quay 3", "75.5", "9-17");

const std::string kTwoMuseumsReport =
    "                      Музеи                        \n"
    "╒══════════╤═══════════╤═══════╤══════╤═══════════╕\n"
    "│ Название │ Экспозиция│ Адрес │ Цена │Время      │\n"
    "╞══════════╪═══════════╪═══════╪══════╪═══════════╡\n"
    "│Toy Museum│       toys│ Elm 12│   250│      10-18│\n"
    "│Salt Mine Hall│     mining│ Quay 3│  75.5│       9-17│\n"
    "╘══════════╧═══════════╧═══════╧══════╧═══════════╛\n"
    "\n\n\nMin price: 75.5\nMax price: 250";

const std::string kTwoMuseumsEcho =
    "k2\n2\n\nToy MuseumtoysElm 1225010-18\nSalt Mine HallminingQuay 375.59-17";

const ModelCase kModelCases[] = {
    {{"TableAndSearch"},
     "k\n",
     {{"k", kTwoMuseums}, {"poisk.dat", "Toy Museum\r\ntoy museum\r\n\r\nSalt Mine Hall\r\n"}},
     kTwoMuseumsEcho,
     kTwoMuseumsReport +
         "\n\n Search name\n\n│Toy Museum│       toys│ Elm 12│   250│      10-18│\n nametoy museumnot found"
         "\n No data for search\n│Salt Mine Hall│     mining│ Quay 3│  75.5│       9-17│\n No data for "
         "search",
     0},
    {{"QueryEndsAtItsNul"},
     "k\n",
     {{"k", kTwoMuseums}, {"poisk.dat", "Toy Museum" + kNul + "xyz\n" + kNul + "Toy Museum\nQuay" + kNul}},
     kTwoMuseumsEcho,
     "\n│Toy Museum│       toys│ Elm 12│   250│      10-18│\n No data for search\n nameQuaynot found",
     0},
    {{"FieldEndsAtItsNul"},
     "k\n",
     {{"k", "Toy" + kNul + "Museum        toys  " + kNul + "      Elm 12        250 10-18\r\n"},
      {"poisk.dat", "Toy"}},
     "k1\n1\n\nToytoysElm 1225010-18",
     "\n│       Toy│       toys│ Elm 12│   250│      10-18│",
     0},
    {{"TypedNameCutAndItsCrDropped"},
     "ab\rcdefghijklmnopq\n",
     {{"abcdefghijklmn", ""}, {"poisk.dat", ""}},
     "abcdefghijklmn0\n0\n",
     "Max price: 0\n\n Search name\n\n No data for search",
     0},
    {{"TypedNameEndsAtItsNul"}, std::string("k\0.txt\n", 7), {{"k", ""}}, "k0\n0\nFail", "Max price: 0", 1},
    {{"PriceThatIsNoNumber"},
     "k\n",
     {{"k", line("Toy Museum", "toys", "Elm 12", "abc", "10-18") + line("Glass", "", "", "5", "")},
      {"poisk.dat", "Glass"}},
     "k2\n2\n\nToy MuseumtoysElm 120\n0",
     "Min price: 0\nMax price: 0\n\n Search name\n\n nameGlassnot found",
     0},
    {{"MissingCatalogue"}, "nothing\n", {}, "nothingFail to read file data", "", 1},
    {{"ReportAsCatalogue"}, "res.cpp\n", {{"res.cpp", "older"}}, "res.cppfail", "older", 1},
};

class ModelRun : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelRun, GivesTheRunWorkedOut) {
  const ModelCase& c = GetParam();
  model::RunOutput out = model::run(model::RunInput{c.typed, c.files});
  EXPECT_EQ(out.console, kPrompt + dos_text(c.console));
  EXPECT_EQ(out.status, c.status);
  std::string report_end = dos_text(c.report_ends);
  ASSERT_TRUE(out.report.has_value());
  EXPECT_TRUE(out.report->ends_with(report_end))
      << literal(*out.report) << "\ndoes not end with " << literal(report_end);
}

INSTANTIATE_TEST_SUITE_P(RunModel, ModelRun, ::testing::ValuesIn(kModelCases), case_name<ModelCase>);

}  // namespace
}  // namespace testing_support
