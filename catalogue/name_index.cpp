#include "catalogue/name_index.h"

namespace museums {

NameIndex index_names(const musei* p, std::int16_t n) {
  NameIndex index;
  if (n > 0) index.reserve(std::size_t(n));
  for (std::int16_t i = 0; i < n; ++i) index.emplace(p[i].name, &p[i]);
  return index;
}

const musei* find_name(const NameIndex& index, std::string_view query) {
  auto found = index.find(query);
  return found == index.end() ? nullptr : found->second;
}

}  // namespace museums
