#include "check/catalogue_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "charsets/unicode.h"
#include "check/finding_text.h"
#include "check/traced_input.h"
#include "console/file_names.h"
#include "platform/i18n.h"
#include "platform/platform.h"
#include "textio/number_read.h"

namespace catalogue {
namespace {

struct Finding {
  Position at;  // line 0: the file as a whole
  bool with_column;
  std::string message;
};

using console::said;

// How many characters that code page 866 lacks, and bytes not valid, are
// listed after the finding that the set given is the wrong one.
constexpr std::size_t kFewListed = 3;

// A set's name in a sentence; the option's names are charsets::name_of.
std::string shown_name(charsets::Charset charset) {
  switch (charset) {
    case charsets::Charset::utf8:
      return "UTF-8";
    case charsets::Charset::cp1251:
      return "Windows-1251";
    case charsets::Charset::koi8r:
      return "KOI8-R";
    case charsets::Charset::cp866:
      break;
  }
  // TRANSLATORS: as the set that a text looks like, in "the text looks
  // like %s".
  return said(N_("code page 866"));
}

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

class Checker {
 public:
  Checker(const CatalogueSource& source, bool utf8, CheckedSink* records)
      : source_(source), file_(source), name_(source.name), utf8_(utf8), records_(records) {}

  std::size_t count() const { return findings_.size() + (last_.empty() ? 0 : 1); }

  std::string findings() {
    std::int16_t count = 0;
    if (count_lines(count)) read_records(count);
    blank_records(count);
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return a.at.line != b.at.line ? a.at.line < b.at.line : a.at.column < b.at.column;
    });
    std::string text;
    for (const Finding& f : findings_)
      text.append(place(name_, f.at, f.with_column)).append(f.message).append("\n");
    if (!last_.empty()) text.append(place(name_, {0, 0}, false)).append(last_).append("\n");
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

  // A pass opened, or why not.
  bool open(TracedInput& in) {
    if (file_.open(in) == CatalogueFault::none) return true;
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
    bool complete = file_.close(in) == CatalogueFault::none;
    if (!complete) note_line(0, said(kUnreadToEnd));
    return complete;
  }

  // The bytes of the catalogue just opened, or 0 where its size cannot be
  // had.
  std::uint64_t catalogue_bytes(const TracedInput& in) const {
    if (source_.held != nullptr) return source_.held->size();
    std::optional<platform::FileVersion> version = platform::version_of(in.file());
    return version ? version->size : 0;
  }

  // The first pass, with what the bytes themselves show.
  bool count_lines(std::int16_t& count) {
    TracedInput in(kFixedColumns, Traced::lines);
    if (!open(in)) return false;
    in.make_room_for(catalogue_bytes(in));
    bool counted = file_.count(in, count) == CatalogueFault::none;
    if (!counted) count = 0;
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
      if (auto looks = in.looks_like())
        note_charset(looks->at, looks_like(looks->set, charsets::kCatalogueSetOption));
    }
    note_substituted(in);
    if (counted && count == 0) {
      note_line(0, said(N_("holds no museum; the report's table has no rows, and its prices are 0")));
    }
    lines_ = in.take_lines();
    nul_in_lines_ = lines_.hold('\0');
    note_tabs();
    return read_to_end(in) && counted;
  }

  void note_tabs() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      std::string_view fixed = lines_[i].substr(0, kFixedColumns);
      for (std::size_t at = fixed.find('\t'); at != std::string_view::npos; at = fixed.find('\t', at + 1)) {
        note({i + 1, at + 1},
             said(N_("tab in the fixed columns; it takes one column there, whatever it shows as")));
      }
    }
  }

  // Each line that the count takes for more than one, but the one where
  // the count stopped (0 for none), which the stop's finding names.
  void note_long_lines(const TracedInput& in, std::size_t stop_line) {
    const Lines& lines = in.lines();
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

  // The second pass: the run's own loop, observed field by field.
  void read_records(std::int16_t count) {
    TracedInput in(kFixedColumns, Traced::places);  // the first pass kept the lines
    if (!open(in)) return;
    // What is read now must be what was counted, as the run requires too.
    if (file_.compare_with_count(in) == CatalogueFault::changed) {
      note_line(0, said(N_("changed while it was checked; check it again")));
      return;
    }
    Observer observer(*this, in);
    file_.read(in, std::size_t(count), observer);
    read_to_end(in);
  }

  void keep(std::size_t line, const Museum& record) {
    ++kept_;
    if (records_ != nullptr) records_->keep(line, record);
  }

  // The records the run reads where no pass read them: blank.
  void blank_records(std::int16_t count) {
    Museum blank{};
    set_price(blank, 0);
    while (kept_ < std::size_t(count)) keep(0, blank);
  }

  // A character set's characters that code page 866 lacks, and its bytes
  // that are not valid, are read as '?'. Where most lines have them, the
  // set given is said once to be the wrong one, with the set the bytes fit,
  // and only the first few are listed.
  void note_substituted(const TracedInput& in) {
    const std::vector<TracedInput::Substituted>& all = in.substituted();
    std::size_t listed = all.size();
    bool more = listed == TracedInput::kMostSubstitutedKept;
    if (note_wrong_set(in)) {
      more = more || listed > kFewListed;
      listed = std::min(listed, kFewListed);
    }
    for (std::size_t i = 0; i < listed; ++i) note_substitution(all[i]);
    if (more) {
      last_ = said(N_("more characters that code page 866 lacks, and bytes not valid in %s, than are listed"),
                   {shown_name(source_.charset)});
    }
  }

  void note_substitution(const TracedInput::Substituted& s) {
    char code[16];
    if (s.what.malformed) {
      std::snprintf(code, sizeof code, "0x%02X", unsigned(s.what.character));
      return note(s.at, said(N_("byte %s is not valid %s; the run reads it as '?'"),
                             {code, charsets::name_of(source_.charset)}));
    }
    std::snprintf(code, sizeof code, "U+%04X", unsigned(s.what.character));
    // A control is named by its number alone: as itself it would steer
    // the terminal, or reorder or break the finding's line.
    bool showable = utf8_ && !console::is_unshowable(s.what.character);
    note(s.at, showable ? said(N_("character %s '%s' is not in code page 866; the run reads it as '?'"),
                               {code, charsets::utf8_of(s.what.character)})
                        : said(N_("character %s is not in code page 866; the run reads it as '?'"), {code}));
  }

  // Whether most lines are not valid in the set given, or have characters
  // that code page 866 lacks, where the bytes as they are fit another set:
  // said, if so.
  bool note_wrong_set(const TracedInput& in) {
    std::size_t lines = in.line_count();
    bool invalid = in.lines_malformed() * 2 > lines;
    if (!invalid && in.lines_substituted() * 2 <= lines) return false;
    std::optional<charsets::Charset> fits = set_of_bytes();
    if (!fits || fits == source_.charset) return false;
    // TRANSLATORS: the first %s is the set given (UTF-8, Windows-1251 or
    // KOI8-R), the second the set the text fits: UTF-8, Windows-1251,
    // KOI8-R, or "code page 866" as translated apart; the third its name
    // for the option.
    note_line(
        0, said(invalid ? N_("most lines are not valid %s; the text looks like %s: run with --from-code=%s")
                        : N_("most lines read as %s have characters that code page 866 lacks; the text "
                             "looks like %s: run with --from-code=%s"),
                {shown_name(source_.charset), shown_name(*fits), charsets::name_of(*fits)}));
    return true;
  }

  // The set that the file's bytes show, read as they are, if any.
  std::optional<charsets::Charset> set_of_bytes() {
    CatalogueSource bytes = source_;
    bytes.charset = charsets::Charset::cp866;
    CatalogueFile file(bytes);
    TracedInput in(kFixedColumns, Traced::set);
    if (file.open(in) != CatalogueFault::none) return {};
    std::int16_t lines = 0;
    (void)file.count(in, lines);  // it reads every line, or enough of them
    (void)file.close(in);
    return in.shown_set();
  }

  // What the check makes of each field the run's loop reads, up to the
  // first failure, after which every record the run reads is blank.
  class Observer {
   public:
    Observer(Checker& checker, const TracedInput& in) : checker_(checker), in_(in) {}
    void begin_field(Field field) {
      if (stopped_) return;
      if (field == Field::name) {
        ++number_;
        line_ = in_.position().line;
      }
      before_ = in_.position();
      ended_before_ = is_eof(in_.state());
    }
    void end_field(const Museum& record, Field field, std::size_t) {
      if (!stopped_) stopped_ = !checker_.note_field(in_, record, field, before_, ended_before_, number_);
    }
    void keep(const Museum& record) {
      checker_.keep(line_, record);
      if (stopped_) line_ = 0;
    }

   private:
    Checker& checker_;
    const TracedInput& in_;
    int number_ = 0;
    std::size_t line_ = 0;  // of the record being read; 0 once the reads fail
    Position before_;
    bool ended_before_ = false;
    bool stopped_ = false;
  };

  // False once every later record is blank.
  bool note_field(const TracedInput& in, const Museum& record, Field field, Position before,
                  bool ended_before, int number) {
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
    if (field != Field::price && nul_in_lines_) note_nul(field, before, after);
    if (field == Field::price) note_glued_price(record, after);
    if (field == Field::hours) {
      if (after.line == before.line && !is_eof(in.state())) {
        note(after, said(N_("more than 79 characters after the price; the rest of the line is read as the "
                            "next record")));
      }
    } else if (after.line > before.line) {
      note_line_end(field, before, after.line);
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
    return line >= 1 && line <= lines_.size() ? lines_[line - 1] : std::string_view();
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

  const CatalogueSource& source_;
  CatalogueFile file_;
  const std::string& name_;
  bool utf8_;
  CheckedSink* records_;
  std::size_t kept_ = 0;
  Lines lines_;
  std::vector<Finding> findings_;
  std::size_t charset_line_ = 0;
  bool data_end_said_ = false;
  bool nul_in_lines_ = false;  // where none is, no field need be searched for one
  std::string last_;           // a finding of the whole file said after every other
};

}  // namespace

std::string findings_of(const CatalogueSource& source, bool utf8, std::size_t& count, CheckedSink* records) {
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

}  // namespace catalogue
