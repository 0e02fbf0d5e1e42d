// The query check: a query file read as the search reads it, with what
// keeps a query from matching said in the form FILE:LINE:COLUMN: message;
// with the catalogue's names, the queries that match none, as information.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "charsets/charset.h"
#include "check/name_suggestion.h"

namespace catalogue {

/// The names of a catalogue's records, as the run reads them; looked up by
/// the query's text as it stands.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using NameSet = std::unordered_set<std::string, NameHash, std::equal_to<>>;

/// A catalogue's names: to tell the queries that match none, and the name
/// that each of those most likely meant.
struct CatalogueNames {
  NameSet exact;
  NameSuggester suggester;
  bool ignore_case = false;  // -i: a name alike ignoring case matches, as the run answers with it

  bool match(std::string_view query) const {
    return exact.contains(query) || (ignore_case && suggester.has_alike(query));
  }
};

struct QueryFindings {
  bool opened = false;  // false: the file cannot be read, and nothing was found
  std::string findings;
  std::string information;  // the queries that match no name; they leave the status alone
};

/// The findings of a query file ("-" standard input) read in the set;
/// names null for no catalogue.
[[nodiscard]] QueryFindings check_query_file(const std::string& name, charsets::Charset charset, bool utf8,
                                             CatalogueNames* names);

}  // namespace catalogue
