// Counts every allocation of the benchmark program, so that a benchmark can show that its hot
// loop allocates nothing (or only per call, not per point or per reflection). Include it in one
// translation unit of a benchmark program: it replaces the global allocation operators.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace benchmark_support {
inline std::atomic<long long> Allocations{0};
}  // namespace benchmark_support

// The replaced operators below pair malloc with free themselves; g++ 12 takes the free inside
// operator delete for a mismatch with operator new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    benchmark_support::Allocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The non-throwing forms too (std::stable_sort's temporary buffer takes them): left to the
// run time, they would pair its operator new with the free of the deletes above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p) benchmark_support::Allocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
