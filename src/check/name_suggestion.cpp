#include "check/name_suggestion.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "charsets/case_fold.h"

namespace catalogue {
namespace {

constexpr int kMostEdits = 2;
constexpr std::size_t kLongestText = 32;  // more than a name or a query holds
// The texts less none, one or two characters of the longest text.
constexpr std::size_t kMostDeletions = 1 + kLongestText + kLongestText * (kLongestText - 1) / 2;

constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325u;  // FNV-1a

std::uint64_t hash_on(std::uint64_t hash, std::string_view text) {
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3u;
  return hash;
}

// Calls each with the hash of the text less none, any one and any two of
// its characters, each taken on from the hash of the part before the
// first left out, so that a text of n characters costs about n² / 2
// characters hashed rather than n³ / 2.
template <class Each>
void for_each_deletion(std::string_view text, Each each) {
  std::size_t n = std::min(text.size(), kLongestText);
  std::uint64_t before_i = kFnvStart;
  each(hash_on(kFnvStart, text.substr(0, n)));
  for (std::size_t i = 0; i < n; ++i) {
    each(hash_on(before_i, text.substr(i + 1, n - i - 1)));
    std::uint64_t before_j = before_i;
    for (std::size_t j = i + 1; j < n; ++j) {
      each(hash_on(before_j, text.substr(j + 1, n - j - 1)));
      before_j = hash_on(before_j, text.substr(j, 1));
    }
    before_i = hash_on(before_i, text.substr(i, 1));
  }
}

// The optimal string alignment distance, or kMostEdits + 1 for any more
// (and for a text longer than any name or query, which the rows cannot hold).
int edits_between(std::string_view a, std::string_view b) {
  if (a.size() > b.size() + kMostEdits || b.size() > a.size() + kMostEdits) return kMostEdits + 1;
  if (a.size() > kLongestText || b.size() > kLongestText) return kMostEdits + 1;
  std::array<int, kLongestText + 1> before{}, last{}, row{};
  for (std::size_t j = 0; j <= b.size(); ++j) last[j] = int(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = int(i);
    int least = row[0];
    for (std::size_t j = 1; j <= b.size(); ++j) {
      int change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
      least = std::min(least, row[j]);
    }
    if (least > kMostEdits) return kMostEdits + 1;  // no later row comes lower
    before = last;
    last = row;
  }
  return std::min(last[b.size()], kMostEdits + 1);
}

}  // namespace

void NameSuggester::add(std::string_view name) {
  std::string key = charsets::folded(name);
  if (!by_folded_.emplace(key, std::uint32_t(names_.size())).second) return;
  names_.emplace_back(name);
  folded_.push_back(std::move(key));
}

// A counting sort into buckets by the hash's top bits: no order within a
// bucket is needed, as a lookup reads the whole of one.
void NameSuggester::index_near_names() {
  indexed_ = true;
  std::vector<std::uint64_t> keys;
  std::size_t count = 0;
  for (const std::string& name : folded_) count += 1 + name.size() + name.size() * (name.size() - 1) / 2;
  keys.reserve(count);
  for (std::uint32_t number = 0; number < folded_.size(); ++number) {
    for_each_deletion(folded_[number],
                      [&](std::uint64_t hash) { keys.push_back((hash & ~kNumberBits) | number); });
  }
  bucket_starts_.assign(kBuckets + 1, 0);
  for (std::uint64_t key : keys) ++bucket_starts_[bucket_of(key) + 1];
  for (std::size_t b = 0; b < kBuckets; ++b) bucket_starts_[b + 1] += bucket_starts_[b];
  near_keys_.resize(keys.size());
  std::vector<std::uint32_t> next(bucket_starts_.begin(), bucket_starts_.end() - 1);
  for (std::uint64_t key : keys) near_keys_[next[bucket_of(key)]++] = key;
}

bool NameSuggester::has_alike(std::string_view query) const {
  return by_folded_.contains(charsets::folded(query));
}

std::optional<std::string_view> NameSuggester::meant(std::string_view query) {
  std::string key = charsets::folded(query);
  if (auto same = by_folded_.find(key); same != by_folded_.end()) return names_[same->second];
  if (!indexed_) index_near_names();
  // The buckets asked of memory all at once, then read: each is a miss of
  // the caches, and they arrive together rather than one after another.
  std::array<std::uint64_t, kMostDeletions> hashes{};
  std::size_t hash_count = 0;
  for_each_deletion(key, [&](std::uint64_t hash) {
    hashes[hash_count++] = hash;
    __builtin_prefetch(&bucket_starts_[bucket_of(hash)]);
  });
  // By the pointer, not the element: a bucket may start at the end, and
  // the keys of a catalogue with no name are none at all.
  for (std::size_t i = 0; i < hash_count; ++i)
    __builtin_prefetch(near_keys_.data() + bucket_starts_[bucket_of(hashes[i])]);
  int best_edits = kMostEdits + 1;
  std::uint32_t best = 0;
  for (std::uint64_t hash : std::span(hashes).first(hash_count)) {
    std::size_t bucket = bucket_of(hash);
    for (std::uint32_t at = bucket_starts_[bucket]; at < bucket_starts_[bucket + 1]; ++at) {
      std::uint64_t near = near_keys_[at];
      if ((near ^ hash) & ~kNumberBits) continue;
      auto number = std::uint32_t(near & kNumberBits);
      // Worked out already, or later than a name one edit away: no other
      // is nearer, as none is folded alike.
      if (best_edits <= kMostEdits && (number == best || (number > best && best_edits == 1))) continue;
      int edits = edits_between(key, folded_[number]);
      if (edits < best_edits || (edits == best_edits && number < best)) {
        best_edits = edits;
        best = number;
      }
    }
  }
  if (best_edits > kMostEdits || 2 * std::size_t(best_edits) >= query.size()) return {};
  return names_[best];
}

}  // namespace catalogue
