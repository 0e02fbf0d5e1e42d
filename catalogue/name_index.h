// The names of the records in use, looked up in constant time. Of records
// with equal names the first is kept, as a search in table order finds it.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "catalogue/state.h"

namespace museums {

using NameIndex = std::unordered_map<std::string_view, const musei*>;

NameIndex index_names(const musei* p, std::int16_t n);

// The first record whose name equals the query, or null.
const musei* find_name(const NameIndex& index, std::string_view query);

}  // namespace museums
