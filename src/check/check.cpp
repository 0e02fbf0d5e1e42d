#include "check/check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_set>

#include "charsets/cp866.h"
#include "charsets/unicode.h"
#include "check/traced_input.h"
#include "console/console.h"
#include "console/file_names.h"
#include "platform/i18n.h"
#include "platform/platform.h"
#include "records/reader.h"
#include "records/search.h"
#include "textio/number_read.h"

namespace catalogue {
namespace {

constexpr std::size_t kQuotedLength = 20;  // enough of a line to find the place by
constexpr char kStandardInput[] = "-";

struct Finding {
  Position at;  // line 0: the file as a whole
  bool with_column;
  std::string message;
};

using console::said;

// Where a line ends in a field, or before it, the fields after it are taken
// from the next line; a whole sentence each, since a translation declines
// the fields' names. The hours end with their line, and are never cut so.
struct LineEnd {
  const char* in;
  const char* before;
};
constexpr LineEnd kLineEnds[] = {
    // TRANSLATORS: the name, kind, address, price and hours are the fields
    // of a catalogue line, and the report's columns.
    {N_("line ends in the name; the kind, address, price and hours are taken from line %s"),
     N_("line ends before the name; the kind, address, price and hours are taken from line %s")},
    {N_("line ends in the kind; the address, price and hours are taken from line %s"),
     N_("line ends before the kind; the address, price and hours are taken from line %s")},
    {N_("line ends in the address; the price and hours are taken from line %s"),
     N_("line ends before the address; the price and hours are taken from line %s")},
    {N_("line ends before the price; the price is taken from line %s"),
     N_("line ends before the price; the price is taken from line %s")},
};

// The data's end before a field of a record; the hours may be left empty.
constexpr const char* kDataEnds[] = {
    N_("the data ends before record %s; it and every later record are blank"),
    N_("the data ends before the kind of record %s; its price is 0 and every later record is blank"),
    N_("the data ends before the address of record %s; its price is 0 and every later record is blank"),
    N_("the data ends before the price of record %s; its price is 0 and every later record is blank"),
};

// A NUL in a text field; the price is read as a number, which stops at it.
constexpr const char* kNulIn[] = {
    N_("NUL byte in the name; the run drops it and what follows it in the field"),
    N_("NUL byte in the kind; the run drops it and what follows it in the field"),
    N_("NUL byte in the address; the run drops it and what follows it in the field"),
    nullptr,
    N_("NUL byte in the hours; the run drops it and what follows it in the field"),
};
static_assert(std::size(kLineEnds) == std::size_t(Field::price) + 1 &&
              std::size(kDataEnds) == std::size_t(Field::price) + 1 && std::size(kNulIn) == kFieldCount);

constexpr char kLooksUtf8[] = N_("text looks like UTF-8, not code page 866; run with --from-code=utf-8");
constexpr char kLooksCp1251[] =
    N_("text looks like Windows-1251, not code page 866; run with --from-code=cp1251");
constexpr char kUnreadToEnd[] = N_("cannot be read to its end; the run reads what comes before and fails");

// Where a finding stands: no line for one of the whole file (line 0), no
// column for one of a whole line. The file's name is shown in line, as a
// control in it (a line break that would start a forged finding, an
// escape that would steer the terminal) is shown as '?'.
std::string place(std::string_view file, Position at, bool with_column) {
  return console::place(file, at.line, with_column ? at.column : 0);
}

// Catalogue text as the user's terminal shows it, controls as '?'.
std::string shown_text(std::string_view text, bool utf8) {
  std::string result;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
      result += '?';
    } else if (utf8) {
      unsigned char bytes[charsets::kMostUtf8Bytes];
      result.append(reinterpret_cast<char*>(bytes), std::size_t(charsets::put_utf8(byte, bytes) - bytes));
    } else {
      result += c;
    }
  }
  return result;
}

class Checker {
 public:
  Checker(const CheckSource& source, bool utf8, std::vector<CheckedRecord>* records)
      : source_(source), name_(source.name), utf8_(utf8), records_(records) {}

  std::size_t count() const { return findings_.size(); }

  std::string findings() {
    std::int16_t count = 0;
    if (count_lines(count)) read_records(count);
    if (records_ != nullptr) blank_records(count);
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    std::string text;
    for (const Finding& f : findings_)
      text.append(place(name_, f.at, f.with_column)).append(f.message).append("\n");
    return text;
  }

 private:
  void note(Position at, std::string message) {
    if (at.line == charset_line_) return;  // a line in another set is misread from its first byte on
    findings_.push_back({at, true, std::move(message)});
  }
  // A finding of the line's character set, after which the line's other
  // findings would only follow from it.
  void note_charset(Position at, std::string message) {
    findings_.push_back({at, true, std::move(message)});
    charset_line_ = at.line;
  }
  void note_line(std::size_t line, std::string message) {
    findings_.push_back({{line, 0}, false, std::move(message)});
  }

  bool open(TracedInput& in) {
    decoder_ = charsets::decoder_for(source_.charset);
    in.decode_with(decoder_.get());
    if (source_.held != nullptr) {
      in.hold(*source_.held);
      return true;
    }
    open_regular_input(in, name_.c_str());
    if (!is_failure(in.state())) return true;
    platform::Handle file = platform::open_for_reading_at_once(name_.c_str());
    bool exists = file != platform::kNoFile;
    if (exists) platform::close(file);
    // TRANSLATORS: the quoted texts are what the run writes on the console,
    // the same in every language; keep them as they are.
    note_line(0, exists ? said(N_("not an ordinary file; the run says \"Fail to read file data\""))
                        : said(N_("cannot be opened; the run says \"Fail to read file data\"")));
    return false;
  }

  bool read_to_end(TracedInput& in) {
    bool complete = !in.read_error();
    if (!complete) note_line(0, said(kUnreadToEnd));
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
      note_line(stop->line, said(N_("more than %s lines; the run stops with \"Too many lines in file data\""),
                                 {std::to_string(kMostLines)}));
    } else if (stop) {
      note_line(stop->line, said(N_("line so long that the count takes it for more than %s lines; the run "
                                    "stops with \"Too many lines in file data\""),
                                 {std::to_string(kMostLines)}));
    }
    note_long_lines(in, stop ? stop->line : 0);
    for (const Position& cr : in.lone_crs()) {
      note(cr, said(N_("CR in the fixed columns; it takes no column, so the fields after it shift left")));
    }
    if (std::optional<Position> mark = in.early_end_mark()) {
      note(*mark, said(N_("end-of-data mark (Ctrl-Z) before the end of the file; nothing after it is read")));
    }
    if (source_.charset == charsets::Charset::cp866) {
      if (std::optional<Position> utf8 = in.utf8_text()) {
        note_charset(*utf8, said(kLooksUtf8));
      } else if (std::optional<Position> cp1251 = in.cp1251_text()) {
        note_charset(*cp1251, said(kLooksCp1251));
      }
    }
    note_substituted(in);
    if (counted && *counted == 0) {
      note_line(0, said(N_("holds no museum; the report's table has no rows, and its prices are 0")));
    }
    if (source_.held == nullptr) counted_version_ = platform::version_of(in.file());
    lines_ = in.take_lines();
    note_tabs();
    return read_to_end(in) && counted;
  }

  void note_tabs() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      std::string_view fixed = std::string_view(lines_[i]).substr(0, kFixedColumns);
      for (std::size_t at = fixed.find('\t'); at != std::string_view::npos; at = fixed.find('\t', at + 1)) {
        note({i + 1, at + 1},
             said(N_("tab in the fixed columns; it takes one column there, whatever it shows as")));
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
      note_line(i + 1, said(N_("line of %s characters counts as %s lines; the run reads as many records, and "
                               "the last ones are blank"),
                            {std::to_string(length), std::to_string(counted)}));
    }
  }

  // The second pass, field by field, as the run reads it.
  void read_records(std::int16_t count) {
    TracedInput in(kFixedColumns);
    if (!open(in)) return;
    // What is read now must be what was counted, as the run requires too.
    std::optional<platform::FileVersion> now = platform::version_of(in.file());
    if (source_.held == nullptr && (!now || now != counted_version_)) {
      note_line(0, said(N_("changed while it was checked; check it again")));
      return;
    }
    for (std::int16_t i = 0; i < count && read_record(in, i + 1); ++i) {
    }
    read_to_end(in);
  }

  // False once every later record is blank.
  bool read_record(TracedInput& in, int number) {
    Museum record{};
    set_price(record, 0);
    std::size_t line = in.position().line;
    bool more = read_fields(in, number, record);
    if (records_ != nullptr) {
      set_price(record, record.price);
      records_->push_back({line, record});
    }
    return more;
  }

  // The records the run reads on a stream that has failed or ended: blank.
  void blank_records(std::int16_t count) {
    Museum blank{};
    set_price(blank, 0);
    while (records_->size() < std::size_t(count)) records_->push_back({0, blank});
  }

  // A character set's characters that code page 866 lacks, and its bytes
  // that are not valid, are read as '?'.
  void note_substituted(const TracedInput& in) {
    const std::string set(charsets::name_of(source_.charset));
    for (const TracedInput::Substituted& s : in.substituted()) {
      char code[16];
      if (s.what.malformed) {
        std::snprintf(code, sizeof code, "0x%02X", unsigned(s.what.character));
        note(s.at, said(N_("byte %s is not valid %s; the run reads it as '?'"), {code, set}));
        continue;
      }
      std::snprintf(code, sizeof code, "U+%04X", unsigned(s.what.character));
      // A control is named by its number alone: as itself it would steer
      // the terminal, or reorder or break the finding's line.
      bool showable = utf8_ && !console::is_unshowable(s.what.character);
      note(s.at, showable
                     ? said(N_("character %s '%s' is not in code page 866; the run reads it as '?'"),
                            {code, charsets::utf8_of(s.what.character)})
                     : said(N_("character %s is not in code page 866; the run reads it as '?'"), {code}));
    }
    if (in.substituted().size() == TracedInput::kMostSubstitutedKept) {
      note_line(0, said(N_("more characters that code page 866 lacks than are listed")));
    }
  }

  bool read_fields(TracedInput& in, int number, Museum& record) {
    for (const FieldLayout& layout : kFieldTable) {
      Field field = layout.field;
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
          note(after, said(N_("more than 79 characters after the price; the rest of the line is read as the "
                              "next record")));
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
    std::string read = price_shown(record);
    bool comma = rest.size() > 1 && rest[0] == ',' && rest[1] >= '0' && rest[1] <= '9';
    if (std::string_view("OoIl").find(rest[0]) != std::string_view::npos) {
      return note(after, said(N_("the letter '%s' where a digit belongs in the price: the run reads %s and "
                                 "takes '%s' as the hours"),
                              {rest.substr(0, 1), read, shown(rest)}));
    }
    note(after, said(comma ? N_("decimal comma in the price: the run reads %s and takes '%s' as the hours")
                           : N_("text right after the price: the run reads %s and takes '%s' as the hours"),
                     {read, shown(rest)}));
  }

  // The stored text ends at a NUL, so the bytes after it are not the field's.
  void note_nul(Field field, Position before, Position after) {
    for (Position at = before; at < after; ++at.line, at.column = 1) {
      std::string_view line = line_text(at.line);
      std::size_t end = at.line == after.line ? std::min(after.column - 1, line.size()) : line.size();
      std::size_t nul = line.substr(0, end).find('\0', at.column - 1);
      if (nul != std::string_view::npos) {
        return note({at.line, nul + 1}, said(kNulIn[std::size_t(field)]));
      }
    }
  }

  // A line's text; empty past the lines read.
  std::string_view line_text(std::size_t line) const {
    return line >= 1 && line <= lines_.size() ? std::string_view(lines_[line - 1]) : std::string_view();
  }

  void note_line_end(Field field, Position before, std::size_t next_line) {
    std::size_t end = line_text(before.line).size() + 1;  // the column of the line break
    bool empty = field == Field::name && end == 1;
    if (next_line > lines_.size()) {  // the data ends there, which note_data_end says
      if (!empty) return;
      data_end_said_ = true;
      return note_line(before.line,
                       said(N_("empty line at the end, read as a record of blank fields and price 0")));
    }
    std::string line = std::to_string(next_line);
    if (empty) {
      return note_line(before.line,
                       said(N_("empty line, read as a record; the kind, address, price and hours "
                               "are taken from line %s"),
                            {line}));
    }
    const LineEnd& ends = kLineEnds[std::size_t(field)];
    note({before.line, end}, said(end == before.column ? ends.before : ends.in, {line}));
  }

  void note_data_end(Field field, int number) {
    if (data_end_said_) return;
    note_line(lines_.size(), said(kDataEnds[std::size_t(field)], {std::to_string(number)}));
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
    note(from, said(N_("price is not a number: '%s'; its price is 0 and every later record is blank"),
                    {shown(text)}));
  }

  std::string shown(std::string_view text) const { return shown_text(text, utf8_); }

  const CheckSource& source_;
  const std::string& name_;
  bool utf8_;
  std::vector<CheckedRecord>* records_;
  std::unique_ptr<charsets::CharsetDecoder> decoder_;
  std::vector<std::string> lines_;
  std::optional<platform::FileVersion> counted_version_;
  std::vector<Finding> findings_;
  std::size_t charset_line_ = 0;
  bool data_end_said_ = false;
};

}  // namespace

std::string findings_of(const CheckSource& source, bool utf8, std::size_t& count,
                        std::vector<CheckedRecord>* records) {
  try {
    Checker checker(source, utf8, records);
    std::string text = checker.findings();
    count = checker.count();
    return text;
  } catch (const std::bad_alloc&) {  // the findings' texts are the library's strings
    count = 1;
    return console::place(source.name) + said(N_("not enough memory to check it")) + "\n";
  }
}

bool hold_catalogue_input(std::string& into) {
  return console::hold_input(platform::standard_input(), into, kMostCatalogueBytes);
}

namespace {

// What a query file holds as the search reads it: the character set, the
// queries longer than a read, the blanks that keep a name from matching;
// with the catalogue's records, the queries that match none, as
// information.
class QueryChecker {
 public:
  QueryChecker(const std::string& name, charsets::Charset charset, bool utf8) : name_(name), utf8_(utf8) {
    decoder_ = charsets::decoder_for(charset);
    charset_ = charset;
  }

  // False when the file cannot be read.
  bool check(const std::vector<CheckedRecord>* records) {
    TracedInput in(0);
    in.decode_with(decoder_.get());
    if (name_ == kStandardInput) {  // as the run reads -q -
      attach_input(in, platform::standard_input());
    } else {
      open_input(in, name_.c_str());
    }
    if (is_failure(in.state())) return false;
    std::unordered_set<std::string_view> names;  // the records', to tell a query that matches none
    if (records != nullptr) {
      for (const CheckedRecord& r : *records) names.insert(r.record.name);
    }
    char query[kQueryCapacity];
    while (!is_eof(in.state())) {
      Position at = in.position();
      std::size_t length = read_line(in, query, kQueryCapacity);
      Position after = in.position();
      std::string_view text(query, length);
      bool cut = length == std::size_t(kQueryCapacity - 1) && after.line == at.line && !is_eof(in.state());
      if (cut)
        note(after,
             said(N_("query longer than the 19 characters the search reads; the rest is read as another "
                     "query")));
      if (!text.empty() && (text.front() == ' ' || (text.back() == ' ' && !cut))) {
        std::size_t column = text.front() == ' ' ? at.column : at.column + length - 1;
        note({at.line, column}, said(text.front() == ' ' ? N_("blank at the start of the query; a name with "
                                                              "it never matches, since names are trimmed")
                                                         : N_("blank at the end of the query; a name with it "
                                                              "never matches, since names are trimmed")));
      } else if (records != nullptr && !text.empty() && !names.contains(text)) {
        information_.push_back(place(name_, {at.line, 0}, false) +
                               said(N_("'%s' matches no museum"), {shown(text)}) + "\n");
      }
    }
    // The character set first: the other findings may only follow from it.
    if (charset_ == charsets::Charset::cp866) {
      std::string before = std::move(findings_);
      findings_.clear();
      if (std::optional<Position> utf8 = in.utf8_text()) {
        note(*utf8, said(kLooksUtf8));
      } else if (std::optional<Position> cp1251 = in.cp1251_text()) {
        note(*cp1251, said(kLooksCp1251));
      }
      findings_ += before;
    }
    close_input(in);
    return true;
  }

  const std::string& findings() const { return findings_; }
  std::string information() const {
    std::string all;
    for (const std::string& line : information_) all += line;
    return all;
  }

 private:
  void note(Position at, const std::string& message) { findings_ += place(name_, at, true) + message + "\n"; }

  std::string shown(std::string_view text) const { return shown_text(text, utf8_); }

  const std::string& name_;
  bool utf8_;
  charsets::Charset charset_;
  std::unique_ptr<charsets::CharsetDecoder> decoder_;
  std::string findings_;
  std::vector<std::string> information_;
};

// Standard input held for a catalogue named "-"; one that cannot be read
// to its end is a finding of its own. False when that could not be written.
bool hold_if_standard(CheckSource& source, std::string& held, std::size_t& findings) {
  if (source.name != kStandardInput) return true;
  source.held = &held;
  if (hold_catalogue_input(held)) return true;
  ++findings;
  return console::write_plain(console::place(kStandardInput) + said(kUnreadToEnd) + "\n");
}

}  // namespace

CheckResult check_queries(const std::string& queries, const std::string* catalogue, bool utf8,
                          charsets::Charset charset) {
  std::vector<CheckedRecord> records;
  std::size_t catalogue_findings = 0;
  if (catalogue != nullptr) {
    CheckSource source{*catalogue, nullptr, charset};
    std::string held;
    if (!hold_if_standard(source, held, catalogue_findings)) return CheckResult::not_written;
    std::size_t count = 0;
    if (!console::write_plain(findings_of(source, utf8, count, &records))) return CheckResult::not_written;
    catalogue_findings += count;
  }
  QueryChecker checker(queries, charset, utf8);
  if (!checker.check(catalogue != nullptr ? &records : nullptr)) {
    bool written = console::write_plain(console::place(queries) +
                                        said(N_("cannot be opened; the run says \"Fail\"")) + "\n");
    return written ? CheckResult::found : CheckResult::not_written;
  }
  if (!console::write_plain(checker.findings() + checker.information())) return CheckResult::not_written;
  return checker.findings().empty() && catalogue_findings == 0 ? CheckResult::clean : CheckResult::found;
}

CheckResult check_catalogues(std::span<const std::string> names, bool utf8, charsets::Charset charset) {
  bool found = false;
  std::string held;
  for (const std::string& name : names) {
    CheckSource source{name, nullptr, charset};
    std::size_t unread = 0;
    if (!hold_if_standard(source, held, unread)) return CheckResult::not_written;
    found = found || unread > 0;
    std::size_t count = 0;
    std::string findings = findings_of(source, utf8, count);
    if (!console::write_plain(findings)) return CheckResult::not_written;
    found = found || count > 0;
  }
  return found ? CheckResult::found : CheckResult::clean;
}

}  // namespace catalogue
