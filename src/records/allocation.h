// Allocation whose failure is a value. Where memory runs out, so may the
// memory for an exception, and the standard library's nothrow new throws
// and catches inside: the run's own allocations go to calloc, which only
// answers.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace catalogue {

struct FreeMemory {
  void operator()(void* memory) const { std::free(memory); }
};

template <class T>
using Allocated = std::unique_ptr<T[], FreeMemory>;

/// count zeroed objects of a trivial type; null when the memory cannot be
/// had.
template <class T>
Allocated<T> allocate(std::size_t count) {
  static_assert(std::is_trivial_v<T>, "zeroed bytes must be a valid object");
  return Allocated<T>(static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T))));
}

}  // namespace catalogue
