#include "check/check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <new>
#include <string_view>

#include "check/traced_input.h"
#include "console/console.h"
#include "console/cp866.h"
#include "console/file_names.h"
#include "platform/platform.h"
#include "records/reader.h"
#include "textio/number_read.h"

namespace catalogue {
namespace {

constexpr std::size_t kFixedColumns = 45;  // the name, the kind and the address
constexpr std::size_t kQuotedLength = 20;  // enough of a line to find the place by

struct Finding {
  Position at;  // line 0: the file as a whole
  bool with_column;
  std::string message;
};

std::string_view name_of(Field field) { return spec_of(field).label; }

// "the kind, address, price and hours": the fields that come after one.
std::string fields_after(Field field) {
  std::string text;
  for (std::size_t f = std::size_t(field) + 1; f < kFieldCount; ++f) {
    if (!text.empty()) text += f + 1 == kFieldCount ? " and " : ", ";
    text += kFieldTable[f].label;
  }
  return "the " + text;
}

// A file name as a line of findings can show it: in the console's
// characters, and a control byte (a line break that would start a forged
// finding, an escape that would steer the terminal) as '?'.
std::string printable(std::string_view name) {
  std::string shown = console::shown_name(name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

// A name as the shell reads it back: quoted unless it needs no quotes, and
// never taken for an option.
std::string shell_word(std::string name) {
  if (name.starts_with('-')) name = "./" + name;
  bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("._/-+=:,").find(c) != std::string_view::npos;
  });
  if (plain) return name;
  std::string quoted = "'";
  for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class Checker {
 public:
  Checker(const std::string& name, bool utf8) : name_(name), utf8_(utf8) {}

  std::string findings() {
    std::int16_t count = 0;
    if (count_lines(count)) read_records(count);
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    std::string text;
    std::string name = printable(name_);
    for (const Finding& f : findings_) {
      text += name;
      if (f.at.line > 0) text.append(":").append(std::to_string(f.at.line));
      if (f.with_column) text.append(":").append(std::to_string(f.at.column));
      text.append(": ").append(f.message).append("\n");
    }
    return text;
  }

 private:
  void note(Position at, std::string message) { findings_.push_back({at, true, std::move(message)}); }
  void note_line(std::size_t line, std::string message) {
    findings_.push_back({{line, 0}, false, std::move(message)});
  }

  bool open(TracedInput& in) {
    open_regular_input(in, name_.c_str());
    if (!is_failure(in.state())) return true;
    platform::Handle file = platform::open_for_reading_at_once(name_.c_str());
    bool exists = file != platform::kNoFile;
    if (exists) platform::close(file);
    note_line(0, exists ? "not an ordinary file; the run says \"Fail to read file data\""
                        : "cannot be opened; the run says \"Fail to read file data\"");
    return false;
  }

  bool read_to_end(TracedInput& in) {
    bool complete = !in.read_error();
    if (!complete) note_line(0, "cannot be read to its end; the run reads what comes before and fails");
    close_input(in);
    return complete;
  }

  // The first pass, with what the bytes themselves show.
  bool count_lines(std::int16_t& count) {
    TracedInput in(kFixedColumns);
    if (!open(in)) return false;
    std::optional<std::int16_t> counted = catalogue::count_lines(in);
    count = counted.value_or(0);
    // Where the count stopped: at the start of a line, or within one so
    // long that its pieces take the count past the limit.
    std::optional<Position> stop;
    if (!counted) stop = in.position();
    if (stop && stop->column == 1) {
      note_line(stop->line, "more than " + std::to_string(kMostLines) +
                                " lines; the run stops with \"Too many lines in file data\"");
    } else if (stop) {
      note_line(stop->line, "line so long that the count takes it for more than " +
                                std::to_string(kMostLines) +
                                " lines; the run stops with \"Too many lines in file data\"");
    }
    note_long_lines(in, stop ? stop->line : 0);
    for (const Position& cr : in.lone_crs()) {
      note(cr, "CR in the fixed columns; it takes no column, so the fields after it shift left");
    }
    if (std::optional<Position> mark = in.early_end_mark()) {
      note(*mark, "end-of-data mark (Ctrl-Z) before the end of the file; nothing after it is read");
    }
    if (std::optional<Position> utf8 = in.utf8_text()) {
      note(*utf8, "text looks like UTF-8, not code page 866; convert it with: iconv -f UTF-8 -t CP866 " +
                      shell_word(printable(name_)) + " > " + shell_word(printable(name_) + ".866"));
    }
    counted_version_ = platform::version_of(in.file());
    lines_ = in.take_lines();
    note_tabs();
    return read_to_end(in) && counted;
  }

  void note_tabs() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      std::string_view fixed = std::string_view(lines_[i]).substr(0, kFixedColumns);
      for (std::size_t at = fixed.find('\t'); at != std::string_view::npos; at = fixed.find('\t', at + 1)) {
        note({i + 1, at + 1}, "tab in the fixed columns; it takes one column there, whatever it shows as");
      }
    }
  }

  // Each line that the count takes for more than one, but the one where
  // the count stopped (0 for none), which the stop's finding names.
  void note_long_lines(const TracedInput& in, std::size_t stop_line) {
    const std::vector<std::string>& lines = in.lines();
    bool last_ended = in.position().line > lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 == stop_line) continue;
      std::size_t length = lines[i].size();
      bool ended = i + 1 < lines.size() || last_ended;
      std::size_t counted = ended ? length / std::size_t(kCountPiece) + 1
                                  : (length + std::size_t(kCountPiece) - 1) / std::size_t(kCountPiece);
      if (counted < 2) continue;
      note_line(i + 1, "line of " + std::to_string(length) + " characters counts as " +
                           std::to_string(counted) +
                           " lines; the run reads as many records, and the last ones are blank");
    }
  }

  // The second pass, field by field, as the run reads it.
  void read_records(std::int16_t count) {
    TracedInput in(kFixedColumns);
    if (!open(in)) return;
    // What is read now must be what was counted, as the run requires too.
    std::optional<platform::FileVersion> now = platform::version_of(in.file());
    if (!now || now != counted_version_) {
      note_line(0, "changed while it was checked; check it again");
      return;
    }
    for (std::int16_t i = 0; i < count && read_record(in, i + 1); ++i) {
    }
    read_to_end(in);
  }

  // False once every later record is blank.
  bool read_record(TracedInput& in, int number) {
    Museum record{};
    for (const FieldSpec& spec : kFieldTable) {
      Field field = spec.field;
      Position before = in.position();
      bool ended_before = is_eof(in.state());
      read_field(in, record, field);
      Position after = in.position();
      if (is_failure(in.state())) {
        // Hours that the data's end leaves empty are what the line held.
        if (field == Field::hours) return true;
        if (ended_before || is_eof(in.state())) {
          note_data_end(field, number);
        } else {
          note_bad_price(before);
        }
        return false;
      }
      if (field != Field::price) note_nul(field, before, after);
      if (field == Field::price) note_glued_price(record, after);
      if (field == Field::hours) {
        if (after.line == before.line && !is_eof(in.state())) {
          note(after,
               "more than 79 characters after the price; the rest of the line is read as the next record");
        }
      } else if (after.line > before.line) {
        note_line_end(field, before, after.line);
      }
    }
    return true;
  }

  // The number read stops at the first character that cannot continue the
  // number; what follows it is the hours, blank or not. A decimal comma, a
  // unit or a missing price (the hours' "10-18" read as 10) all leave text
  // right after the number.
  void note_glued_price(const Museum& record, Position after) {
    std::string_view line = line_text(after.line);
    if (after.column > line.size() || line[after.column - 1] == ' ' || line[after.column - 1] == '\t') return;
    std::string rest(line.substr(after.column - 1, kQuotedLength));
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    const textio::RealText& price = record.price_text;
    std::string read = std::string(price.negative ? "-" : "") + std::string(price.body, price.length);
    bool comma = rest.size() > 1 && rest[0] == ',' && rest[1] >= '0' && rest[1] <= '9';
    note(after, std::string(comma ? "decimal comma in the price" : "text right after the price") +
                    ": the run reads " + read + " and takes '" + shown(rest) + "' as the hours");
  }

  // The stored text ends at a NUL, so the bytes after it are not the field's.
  void note_nul(Field field, Position before, Position after) {
    for (Position at = before; at < after; ++at.line, at.column = 1) {
      std::string_view line = line_text(at.line);
      std::size_t end = at.line == after.line ? std::min(after.column - 1, line.size()) : line.size();
      std::size_t nul = line.substr(0, end).find('\0', at.column - 1);
      if (nul != std::string_view::npos) {
        return note({at.line, nul + 1}, "NUL byte in the " + std::string(name_of(field)) +
                                            "; the run drops it and what follows it in the field");
      }
    }
  }

  // A line's text; empty past the lines read.
  std::string_view line_text(std::size_t line) const {
    return line >= 1 && line <= lines_.size() ? std::string_view(lines_[line - 1]) : std::string_view();
  }

  void note_line_end(Field field, Position before, std::size_t next_line) {
    std::size_t end = line_text(before.line).size() + 1;  // the column of the line break
    std::string rest = field == Field::price ? "the price is" : fields_after(field) + " are";
    std::string taken = "; " + rest + " taken from line " + std::to_string(next_line);
    bool empty = field == Field::name && end == 1;
    if (next_line > lines_.size()) {  // the data ends there, which note_data_end says
      if (!empty) return;
      data_end_said_ = true;
      return note_line(before.line, "empty line at the end, read as a record of blank fields and price 0");
    }
    if (empty) return note_line(before.line, "empty line, read as a record" + taken);
    std::string where = field == Field::price || end == before.column ? "before" : "in";
    note({before.line, end}, "line ends " + where + " the " + std::string(name_of(field)) + taken);
  }

  void note_data_end(Field field, int number) {
    if (data_end_said_) return;
    std::string record = "record " + std::to_string(number);
    note_line(lines_.size(), field == Field::name
                                 ? "the data ends before " + record + "; it and every later record are blank"
                                 : "the data ends before the " + std::string(name_of(field)) + " of " +
                                       record + "; its price is 0 and every later record is blank");
  }

  void note_bad_price(Position before) {
    // The place where the number read stopped skipping blanks.
    Position from = before;
    for (;;) {
      std::string_view line = line_text(from.line);
      while (from.column <= line.size() && textio::skipped_before_number(line[from.column - 1]))
        ++from.column;
      if (from.column <= line.size() || from.line >= lines_.size()) break;
      ++from.line;
      from.column = 1;
    }
    if (from.line > before.line) note_line_end(Field::price, before, from.line);
    std::string_view line = line_text(from.line);
    std::string text(line.substr(std::min(from.column - 1, line.size()), kQuotedLength));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    note(from,
         "price is not a number: '" + shown(text) + "'; its price is 0 and every later record is blank");
  }

  // Catalogue text as the user's terminal shows it, controls as '?'.
  std::string shown(const std::string& text) const {
    std::string result;
    for (char c : text) {
      auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f) {
        result += '?';
      } else if (utf8_) {
        unsigned char bytes[console::kMostUtf8Bytes];
        result.append(reinterpret_cast<char*>(bytes), std::size_t(console::put_utf8(byte, bytes) - bytes));
      } else {
        result += c;
      }
    }
    return result;
  }

  const std::string& name_;
  bool utf8_;
  std::vector<std::string> lines_;
  std::optional<platform::FileVersion> counted_version_;
  std::vector<Finding> findings_;
  bool data_end_said_ = false;
};

}  // namespace

CheckResult check_catalogues(std::span<const std::string> names, bool utf8) {
  bool found = false;
  for (const std::string& name : names) {
    std::string findings;
    try {
      findings = Checker(name, utf8).findings();
    } catch (const std::bad_alloc&) {  // the findings' texts are the library's strings
      findings = printable(name) + ": not enough memory to check it\n";
    }
    if (!console::write_plain(findings)) return CheckResult::not_written;
    found = found || !findings.empty();
  }
  return found ? CheckResult::found : CheckResult::clean;
}

}  // namespace catalogue
