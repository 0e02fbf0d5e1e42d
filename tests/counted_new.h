// The allocations of a test binary counted: the global new and delete
// replaced by ones that count, then take the memory from malloc. Include
// it in one test file of a binary only, as a program has one of each.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace testing_support {

/// How many allocations new has made so far.
inline std::size_t allocations_made = 0;

}  // namespace testing_support

// GCC, seeing new's malloc through the inlining, takes the free that
// matches it for one that does not match new.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
  ++testing_support::allocations_made;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// The other forms too, so that every allocation and free is malloc's, as
// a sanitizer that matches them asks.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++testing_support::allocations_made;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
