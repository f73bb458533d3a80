#pragma once
// Counts heap allocations in a benchmark program (include it in exactly one file of the program):
// the global operator new is replaced by one that counts and hands out malloc'd memory.
#include <atomic>
#include <cstdlib>
#include <new>

namespace Tolva::Glimmer::Bench {
inline std::atomic<long> g_allocations{0};
}  // namespace Tolva::Glimmer::Bench

// g++ cannot see that the replaced new and delete below match once it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    Tolva::Glimmer::Bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
