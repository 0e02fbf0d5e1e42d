// The report as one self-contained HTML page: the same records, prices and
// answers as the report, in UTF-8, with a style sheet of its own for the
// screen and for print, and no script or resource from elsewhere.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/museum.h"

namespace catalogue {

/// One query of the search and the records that answer it, in table order:
/// none for a query not found, or, empty, for no data.
struct PageAnswer {
  std::string query;  // code page 866, as read
  std::vector<std::size_t> records;
};

/// What the page shows: what the report shows.
struct PageContent {
  std::string_view caption;  // the catalogue's name as given, in the system's form (UTF-8)
  std::span<const Museum> records;
  PriceBounds prices;
  // None where the run searched nothing, as its report then has no search.
  std::optional<std::span<const PageAnswer>> answers;
};

/// The whole page. The same content gives the same bytes on every run and
/// platform: no date, no path but the caption's, LF line ends.
[[nodiscard]] std::string html_page(const PageContent& content);

namespace detail {

/// Code page 866 text as the page holds it: each character as the console
/// in UTF-8 shows it (a control byte as its picture), the five that HTML
/// gives a meaning to as references.
void append_text(std::string& page, std::string_view cp866);

/// A name in the system's form (UTF-8 on every platform): what is not well
/// formed as U+FFFD, control characters as their pictures, escaped so.
void append_name(std::string& page, std::string_view utf8);

}  // namespace detail

}  // namespace catalogue
