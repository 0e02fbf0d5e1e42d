// Why the name index exists: on a full catalogue of 32,767 records and
// 200,000 queries it answers far faster than a search in table order, and
// gives the same answers. Measured in one process, per query, beside a
// standard hash map of the same rows; run by make bench.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/name_index.h"
#include "records/reader.h"
#include "records/row_store.h"

namespace {

using catalogue::Museum;

constexpr int kQueries = 200000;
constexpr int kSampleStep = 100;  // table order is timed on every 100th query
constexpr int kRounds = 3;

std::vector<Museum> full_table() {
  std::vector<Museum> table(catalogue::kMostLines);
  for (std::size_t i = 0; i < table.size(); ++i) {
    std::snprintf(table[i].name, sizeof table[i].name, "Museum %05u", unsigned(i));
    std::snprintf(table[i].kind, sizeof table[i].kind, "kind");
    std::snprintf(table[i].address, sizeof table[i].address, "Road %u", unsigned(i % 97));
    catalogue::set_price(table[i], float(i % 1000) / 4);
  }
  return table;
}

// Three in four name a museum; the rest name none.
std::vector<std::string> queries() {
  std::mt19937 random(20261222);
  std::vector<std::string> out;
  char text[32];
  for (int i = 0; i < kQueries; ++i) {
    if (random() % 4 != 0) {
      std::snprintf(text, sizeof text, "Museum %05u", unsigned(random() % catalogue::kMostLines));
    } else {
      std::snprintf(text, sizeof text, "Nowhere %u", unsigned(random() % 1000000));
    }
    out.push_back(text);
  }
  return out;
}

std::string row_of(const Museum& r) {
  char room[catalogue::kLongestRow];
  return std::string(room, catalogue::build_row(r, room));
}

std::string table_order_answer(const std::vector<Museum>& table, const std::string& query) {
  for (const Museum& r : table) {
    if (std::strcmp(r.name, query.c_str()) == 0) return row_of(r);
  }
  return "";
}

// The best of a few rounds, in nanoseconds per query; answer() returns the
// length of what it found, summed so that no round is optimised away.
template <class Answer>
double per_query(const std::vector<std::string>& all, int step, Answer answer) {
  double best = 1e300;
  std::size_t total = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    int count = 0;
    for (std::size_t i = 0; i < all.size(); i += std::size_t(step), ++count) total += answer(all[i]);
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / count);
  }
  if (total == 0) std::printf("nothing found\n");
  return best;
}

}  // namespace

int main() {
  std::vector<Museum> table = full_table();
  std::vector<std::string> all = queries();
  catalogue::RowStore rows =
      catalogue::RowStore::for_table(table, catalogue::NameIndex::slots_for(table.size()));
  for (const Museum& record : table) rows.add(record);
  std::optional<catalogue::NameIndex> built = catalogue::NameIndex::over(rows);
  if (!built) return 1;
  const catalogue::NameIndex& index = *built;
  for (std::size_t i = 0; i < all.size(); i += kSampleStep) {
    if (std::string(index.find(all[i])) != table_order_answer(table, all[i])) {
      std::printf("the index and the table order answer '%s' differently\n", all[i].c_str());
      return 1;
    }
  }
  std::unordered_map<std::string_view, std::string> plain;
  for (const Museum& r : table) plain.try_emplace(r.name, row_of(r));

  double indexed = per_query(all, 1, [&](const std::string& q) { return index.find(q).size(); });
  double hashed = per_query(all, 1, [&](const std::string& q) {
    auto found = plain.find(q);
    return found == plain.end() ? 0 : found->second.size();
  });
  double in_order =
      per_query(all, kSampleStep, [&](const std::string& q) { return table_order_answer(table, q).size(); });
  std::printf("%zu records, %d queries, per query:\n", table.size(), kQueries);
  std::printf("  name index      %10.1f ns\n", indexed);
  std::printf("  plain hash map  %10.1f ns  (%.1f times the index)\n", hashed, hashed / indexed);
  std::printf("  table order     %10.1f ns  (%.0f times the index)\n", in_order, in_order / indexed);
  return 0;
}
