#include "check/query_check.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "check/finding_text.h"
#include "check/traced_input.h"
#include "console/file_names.h"
#include "platform/i18n.h"
#include "platform/platform.h"
#include "records/search.h"

namespace catalogue {
namespace {

using console::said;

constexpr char kStandardStream[] = "-";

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
  bool check(CatalogueNames* names) {
    TracedInput in(0, Traced::set);
    in.decode_with(decoder_.get());
    if (name_ == kStandardStream) {  // as the run reads -q -
      in.attach(platform::standard_input());
    } else {
      in.open(name_.c_str());
    }
    if (is_failure(in.state())) return false;
    char query[kQueryCapacity];
    while (!is_eof(in.state())) {
      Position at = in.position();
      std::size_t length = in.read_line(query, kQueryCapacity);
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
      } else if (names != nullptr && !text.empty() && !names->match(text)) {
        information_.push_back(place(name_, {at.line, 0}, false) + unmatched(text, *names) + "\n");
      }
    }
    // The character set first: the other findings may only follow from it.
    if (charset_ == charsets::Charset::cp866) {
      std::string before = std::move(findings_);
      findings_.clear();
      // The query file's own option, which leaves the catalogue's set alone.
      if (auto looks = in.looks_like()) note(looks->at, looks_like(looks->set, charsets::kQueriesSetOption));
      findings_ += before;
    }
    in.close();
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

  std::string unmatched(std::string_view query, CatalogueNames& names) const {
    if (std::optional<std::string_view> meant = names.suggester.meant(query))
      return said(N_("'%s' matches no museum; did you mean '%s'?"), {shown(query), shown(*meant)});
    return said(N_("'%s' matches no museum"), {shown(query)});
  }

  const std::string& name_;
  bool utf8_;
  charsets::Charset charset_;
  std::unique_ptr<charsets::CharsetDecoder> decoder_;
  std::string findings_;
  std::vector<std::string> information_;
};

}  // namespace

QueryFindings check_query_file(const std::string& name, charsets::Charset charset, bool utf8,
                               CatalogueNames* names) {
  QueryChecker checker(name, charset, utf8);
  if (!checker.check(names)) return {};
  return {true, checker.findings(), checker.information()};
}

}  // namespace catalogue
