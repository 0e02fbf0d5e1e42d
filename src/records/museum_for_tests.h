// For the unit tests: a record of the five fields as a test writes them.
#pragma once

#include <cstring>

#include "records/museum.h"

namespace catalogue::for_tests {

/// The record with these texts, each within its field, and this price.
inline Museum museum(const char* name, const char* kind, const char* address, float price,
                     const char* hours) {
  Museum m{};
  std::strcpy(m.name, name);
  std::strcpy(m.kind, kind);
  std::strcpy(m.address, address);
  set_price(m, price);
  std::strcpy(m.hours, hours);
  return m;
}

}  // namespace catalogue::for_tests
