/*
 * Splits XML into pieces over a view of the caller's bytes, without building a tree. The
 * constructor checks the encoding of the entire document; after that, next() moves the one cursor,
 * at_, forward through markup() or character_data() until there is a piece to give. Start tags
 * push their whole names on open_ and end tags must match its top, which is how nesting, a single
 * root and unclosed elements are judged. Text and attribute values go through decode(), CDATA does
 * not. A failure is kept in failure_, and next() tests it before reading on.
 */
#include "exchange/xml_read.h"

#include <algorithm>

#include "charsets/unicode.h"
#include "platform/i18n.h"

namespace exchange {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters XML 1.0 holds, written or referred to.
bool is_xml_char(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

bool is_xml_text(std::string_view document) {
  charsets::Utf8Sequence sequence;
  bool valid = true;
  auto check = [&valid](char32_t c, bool malformed) { valid = valid && !malformed && is_xml_char(c); };
  for (char byte : document) sequence.take(static_cast<unsigned char>(byte), check);
  sequence.finish(check);
  return valid;
}

// A name ends where XML's names cannot go on; what is between is taken
// as it is, as the parts' names are ASCII.
bool ends_name(char c) {
  return is_blank(c) || c == '/' || c == '>' || c == '=' || c == '<' || c == '"' || c == '\'';
}

// Cuts at the last colon: "x:sheet" gives "sheet", and a name without a colon comes back whole.
// The result is a view into the same bytes.
std::string_view local_of(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// A character reference's code, or none (0, which XML never holds).
char32_t code_of(std::string_view digits, int base) {
  // Eight digits keep the sum inside 32 bits: the largest, FFFFFFFF in hex, just fits, so code
  // cannot wrap round to a valid character.
  if (digits.empty() || digits.size() > 8) return 0;
  char32_t code = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
    if (digit < 0) return 0;
    code = code * char32_t(base) + char32_t(digit);
  }
  return code;
}

constexpr std::string_view kPredefined[][2] = {
    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"},
};

constexpr std::size_t kLongestReference = 12;  // "&#x0010FFFF;" and its like

// What is not XML's syntax, one message for every way: a spreadsheet
// never writes it, and the user can mend none of them.
constexpr const char* kMalformed = N_("a part of the workbook is not well-formed XML");

}  // namespace

XmlReader::XmlReader(std::string_view document) : document_(document) {
  // The mark must go first: U+FEFF passes is_xml_char, so left in place it would count as text
  // before the root and fail there.
  if (document_.starts_with("\xEF\xBB\xBF")) document_.remove_prefix(3);
  // Once this has passed, the rest can compare single bytes, since in valid UTF-8 an ASCII byte
  // such as '<' is never part of a longer character.
  if (!is_xml_text(document_)) failure_ = N_("a part of the workbook is not XML in UTF-8");
}

XmlReader::Event XmlReader::fail(const char* message) {
  failure_ = message;
  return Event::failed;
}

XmlReader::Event XmlReader::next() {
  if (failure_ != nullptr) return Event::failed;
  // An empty element was given as a start by the last call; its end is made here without reading
  // on, and name_ still holds its name.
  if (empty_element_) {
    empty_element_ = false;
    open_.pop_back();
    return Event::end;
  }
  while (at_ < document_.size()) {
    const Event event = document_[at_] == '<' ? markup() : character_data();
    // Markup that is no piece (a comment, a declaration), and blanks
    // outside the root, are passed over.
    if (event != Event::done) return event;
  }
  if (!open_.empty()) return fail(kMalformed);
  if (!root_seen_) return fail(kMalformed);
  return Event::done;
}

// After '<': an element's start or end, or what is passed over (done).
XmlReader::Event XmlReader::markup() {
  const std::string_view rest = document_.substr(at_);
  auto skip_past = [this, rest](std::string_view close) {
    const std::size_t found = rest.find(close);
    if (found == std::string_view::npos) return false;
    at_ += found + close.size();
    return true;
  };
  if (rest.starts_with("<?")) return skip_past("?>") ? Event::done : fail(kMalformed);
  if (rest.starts_with("<!--")) return skip_past("-->") ? Event::done : fail(kMalformed);
  if (rest.starts_with("<![CDATA[")) {
    if (open_.empty()) return fail(kMalformed);
    const std::size_t close = rest.find("]]>");
    if (close == std::string_view::npos) return fail(kMalformed);
    // 9 is the length of "<![CDATA[". For "<![CDATA[<&>]]>" close is 12, so three characters,
    // "<&>", are taken.
    text_.assign(rest.substr(9, close - 9));
    at_ += close + 3;
    return Event::text;
  }
  // Comments and CDATA also begin with "<!", so this test has to come after theirs.
  if (rest.starts_with("<!"))
    return fail(N_("a part of the workbook declares a document type or entities, which are not read"));
  return rest.starts_with("</") ? end_tag() : start_tag();
}

std::string_view XmlReader::take_name() {
  const std::size_t from = at_;
  while (at_ < document_.size() && !ends_name(document_[at_])) ++at_;
  return document_.substr(from, at_ - from);
}

void XmlReader::skip_blanks() {
  while (at_ < document_.size() && is_blank(document_[at_])) ++at_;
}

XmlReader::Event XmlReader::start_tag() {
  ++at_;
  const std::string_view whole = take_name();
  if (whole.empty()) return fail(kMalformed);
  // With nothing open and a root already seen, this would be a second root, as in "<t/><u/>".
  if (open_.empty() && root_seen_) return fail(kMalformed);
  if (open_.size() == kDeepest)
    return fail(N_("a part of the workbook nests its elements deeper than a workbook does"));
  // Attributes stay until the next start tag, so a pointer from attribute() must not be kept past
  // that.
  attributes_.clear();
  for (;;) {
    skip_blanks();
    if (at_ == document_.size()) return fail(kMalformed);
    if (document_[at_] == '>' || document_.substr(at_).starts_with("/>")) break;
    if (!take_attribute()) return Event::failed;
  }
  empty_element_ = document_[at_] == '/';
  at_ += empty_element_ ? 2 : 1;
  // An empty element is pushed too, so that next() can pop it when it gives the end.
  open_.push_back(whole);
  root_seen_ = true;
  name_ = local_of(whole);
  return Event::start;
}

// On false the failure is already set, so the caller only has to return Event::failed.
bool XmlReader::take_attribute() {
  const std::string_view name = take_name();
  skip_blanks();
  if (name.empty() || at_ == document_.size() || document_[at_] != '=') {
    fail(kMalformed);
    return false;
  }
  ++at_;
  skip_blanks();
  const char quote = at_ < document_.size() ? document_[at_] : '\0';
  const std::size_t close =
      quote == '"' || quote == '\'' ? document_.find(quote, at_ + 1) : std::string_view::npos;
  if (close == std::string_view::npos) {
    fail(kMalformed);
    return false;
  }
  const std::string_view raw = document_.substr(at_ + 1, close - at_ - 1);
  at_ = close + 1;
  // Tested on the raw value, before decoding, so that "&lt;" is still accepted.
  if (raw.find('<') != std::string_view::npos) {
    fail(kMalformed);
    return false;
  }
  std::string value;
  if (!decode(raw, value, true)) return false;
  attributes_.emplace_back(local_of(name), std::move(value));
  return true;
}

XmlReader::Event XmlReader::end_tag() {
  at_ += 2;
  const std::string_view whole = take_name();
  skip_blanks();
  // open_.empty() is tested before back(), which needs an element. Whole names are compared, so
  // "<x:a></y:a>" fails though the local names agree.
  if (at_ == document_.size() || document_[at_] != '>' || open_.empty() || open_.back() != whole)
    return fail(kMalformed);
  ++at_;
  open_.pop_back();
  name_ = local_of(whole);
  return Event::end;
}

XmlReader::Event XmlReader::character_data() {
  // Without a further '<', find gives npos, the largest size, and min turns it into the document's
  // end.
  const std::size_t close = std::min(document_.find('<', at_), document_.size());
  const std::string_view raw = document_.substr(at_, close - at_);
  at_ = close;
  if (open_.empty()) {
    // Here done means only that the blanks are passed over; next() goes on with its loop.
    if (std::all_of(raw.begin(), raw.end(), is_blank)) return Event::done;
    return fail(kMalformed);
  }
  return decode(raw, text_, false) ? Event::text : Event::failed;
}

// The raw text with its references replaced and its line ends (CR LF, a
// lone CR) as LF, as XML reads them; in an attribute every blank that was
// written (not referred to) is a space.
bool XmlReader::decode(std::string_view raw, std::string& out, bool attribute) {
  out.clear();
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r' || c == '\n' || c == '\t') {
      if (c == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
      out += attribute ? ' ' : c == '\r' ? '\n' : c;
      continue;
    }
    if (c != '&') {
      out += c;
      continue;
    }
    // The window bounds the search, so a stray '&' does not scan the rest of the text.
    // "&#99999999999;" has 14 characters, its semicolon falls outside, and it is refused as
    // malformed.
    const std::size_t semicolon = raw.substr(i, kLongestReference).find(';');
    if (semicolon == std::string_view::npos) {
      fail(kMalformed);
      return false;
    }
    const std::string_view name = raw.substr(i + 1, semicolon - 1);
    // For "&amp;" semicolon is 4: i lands on the ';' and the loop steps past it. What was put out
    // is not read again, so "&amp;lt;" gives "&lt;".
    i += semicolon;
    if (name.starts_with('#')) {
      const char32_t code =
          name.starts_with("#x") ? code_of(name.substr(2), 16) : code_of(name.substr(1), 10);
      // Bad digits come back from code_of as 0, which fails here as well.
      if (!is_xml_char(code)) {
        fail(N_("a part of the workbook refers to a character that XML cannot hold"));
        return false;
      }
      out += charsets::utf8_of(code);
      continue;
    }
    const auto* found = std::find_if(std::begin(kPredefined), std::end(kPredefined),
                                     [name](const auto& entity) { return entity[0] == name; });
    if (found == std::end(kPredefined)) {
      fail(N_("a part of the workbook refers to an entity other than XML's own five, which are not read"));
      return false;
    }
    out += (*found)[1];
  }
  return true;
}

const std::string* XmlReader::attribute(std::string_view local_name) const {
  // If two attributes share a local name, the one written first is given.
  for (const auto& [name, value] : attributes_)
    if (name == local_name) return &value;
  return nullptr;
}

}  // namespace exchange
