// The XML of a workbook's parts, read a piece at a time: elements with
// their attributes, their ends and the text between, with XML's character
// references and its five predefined entities (&amp; &lt; &gt; &quot;
// &apos;) given as the characters they stand for. Nothing else of XML's
// document types: a DOCTYPE or any other entity is refused, so that no
// entity is ever expanded (no "billion laughs", no external file read).
// Only UTF-8, which every spreadsheet writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace exchange {

class XmlReader {
 public:
  /// Deeper nesting than this is refused: a workbook's parts go six deep,
  /// and each level open is a name held.
  static constexpr std::size_t kDeepest = 100;

  /// The document stays the caller's and must outlive the reader. A
  /// byte-order mark before it is passed over.
  explicit XmlReader(std::string_view document);

  enum class Event { start, end, text, done, failed };

  /// The next piece: an element's start (an empty element's start and then
  /// its end), its end, a run of text (text broken by a comment or CDATA
  /// comes as runs one after another), the document's end, or a failure.
  /// After done or failed, the same again.
  Event next();

  /// The element's name without its namespace prefix: "sheet" of
  /// "x:sheet". Prefixes are not resolved: a workbook's parts name their
  /// elements and attributes apart by the local names alone.
  std::string_view name() const { return name_; }

  /// At a start: the value of the attribute of that local name, its
  /// references replaced; nullptr when it has none.
  const std::string* attribute(std::string_view local_name) const;

  /// At a text: its characters, references replaced and line ends as LF.
  const std::string& text() const { return text_; }

  /// After failed: why, in English, marked N_.
  const char* failure() const { return failure_; }

 private:
  Event fail(const char* message);
  Event markup();
  Event start_tag();
  Event end_tag();
  Event character_data();
  std::string_view take_name();
  bool take_attribute();
  bool decode(std::string_view raw, std::string& out, bool attribute);
  void skip_blanks();

  std::string_view document_;
  std::size_t at_ = 0;
  std::vector<std::string_view> open_;  // the elements open, by their whole names
  std::vector<std::pair<std::string_view, std::string>> attributes_;
  std::string_view name_;
  std::string text_;
  const char* failure_ = nullptr;
  bool root_seen_ = false;
  bool empty_element_ = false;  // its end comes next
};

}  // namespace exchange
