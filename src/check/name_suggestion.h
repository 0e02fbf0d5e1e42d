// The name that a query matching no museum most likely meant, for the
// check's "did you mean": the catalogue's name equal to it ignoring case
// (charsets/case_fold), else the nearest within two edits of it folded,
// each insertion, deletion, change or swap of two neighbours one edit (the
// Damerau-Levenshtein distance of optimal string alignment: clerks' typos
// are mostly those, a swap among them), so that case costs nothing. Of
// names as near, the first in the catalogue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace catalogue {

class NameSuggester {
 public:
  /// The catalogue's next name; one equal to an earlier one folded adds
  /// nothing, as the earlier is meant first.
  void add(std::string_view name);

  /// Whether a name equals the query ignoring case.
  bool has_alike(std::string_view query) const;

  /// The name that the query most likely meant, as the catalogue has it;
  /// nothing when none is near enough: within two edits, and fewer than
  /// half the query's characters, so that "ab" is not taken for "xy".
  std::optional<std::string_view> meant(std::string_view query);

 private:
  void index_near_names();

  std::vector<std::string> names_;   // the first of each folded name, as the catalogue has it
  std::vector<std::string> folded_;  // the same folded
  std::unordered_map<std::string, std::uint32_t> by_folded_;
  // Each folded name less none, any one or any two of its characters: its
  // hash's high bits above the name's number, in buckets by their top
  // bits; made at the first query that needs them. Two texts within two
  // edits come to one text so on both sides, so a query's own such texts
  // find every name that may be near, a bucket each, however many names
  // the catalogue has.
  static constexpr std::uint64_t kNumberBits = 0xFFFFFFFFu;
  static constexpr int kBucketBits = 20;
  static constexpr std::size_t kBuckets = std::size_t(1) << kBucketBits;
  static std::size_t bucket_of(std::uint64_t key) { return std::size_t(key >> (64 - kBucketBits)); }
  std::vector<std::uint64_t> near_keys_;
  std::vector<std::uint32_t> bucket_starts_;
  bool indexed_ = false;
};

}  // namespace catalogue
