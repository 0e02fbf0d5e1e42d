#include "check/check.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "check/traced_input.h"
#include "console/console.h"
#include "console/cp866.h"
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

// A name as the shell reads it back: quoted unless it needs no quotes.
std::string shell_word(const std::string& name) {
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
    for (const Finding& f : findings_) {
      text += name_;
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
    TracedInput in;
    if (!open(in)) return false;
    std::optional<std::int16_t> counted = catalogue::count_lines(in);
    bool too_many = !counted;
    count = counted.value_or(0);
    if (too_many) {
      note_line(std::size_t(kMostLines) + 1,
                "more than " + std::to_string(kMostLines) +
                    " lines; the run stops with \"Too many lines in file data\"");
    }
    note_long_lines(in);
    for (const Position& tab : in.tabs_within(kFixedColumns)) {
      note(tab, "tab in the fixed columns; it takes one column there, whatever it shows as");
    }
    if (std::optional<Position> mark = in.early_end_mark()) {
      note(*mark, "end-of-data mark (Ctrl-Z) before the end of the file; nothing after it is read");
    }
    if (std::optional<Position> utf8 = in.utf8_text()) {
      note(*utf8, "text looks like UTF-8, not code page 866; convert it with: iconv -f UTF-8 -t CP866 " +
                      shell_word(name_) + " > " + shell_word(name_ + ".866"));
    }
    lines_ = in.take_lines();
    return read_to_end(in) && !too_many;
  }

  void note_long_lines(const TracedInput& in) {
    const std::vector<std::string>& lines = in.lines();
    bool last_ended = in.position().line > lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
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
    TracedInput in;
    if (!open(in)) return;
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
      if (field != Field::price) note_nul(in, field, before, after);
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

  // The stored text ends at a NUL, so the bytes after it are not the field's.
  void note_nul(const TracedInput& in, Field field, Position before, Position after) {
    if (std::optional<Position> nul = in.nul_between(before, after)) {
      note(*nul, "NUL byte in the " + std::string(name_of(field)) +
                     "; the run drops it and what follows it in the field");
    }
  }

  void note_line_end(Field field, Position before, std::size_t next_line) {
    std::size_t end = lines_[before.line - 1].size() + 1;  // the column of the line break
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
      const std::string& line = lines_[from.line - 1];
      while (from.column <= line.size() && textio::skipped_before_number(line[from.column - 1]))
        ++from.column;
      if (from.column <= line.size() || from.line == lines_.size()) break;
      ++from.line;
      from.column = 1;
    }
    if (from.line > before.line) note_line_end(Field::price, before, from.line);
    const std::string& line = lines_[from.line - 1];
    std::string text = line.substr(std::min(from.column - 1, line.size()), kQuotedLength);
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
  std::vector<Finding> findings_;
  bool data_end_said_ = false;
};

}  // namespace

CheckResult check_catalogues(std::span<const std::string> names, bool utf8) {
  bool found = false;
  for (const std::string& name : names) {
    std::string findings = Checker(name, utf8).findings();
    if (!console::write_plain(findings)) return CheckResult::not_written;
    found = found || !findings.empty();
  }
  return found ? CheckResult::found : CheckResult::clean;
}

}  // namespace catalogue
