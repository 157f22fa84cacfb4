// A replacement of the global allocator for tests that need an allocation to fail.
// Include it in exactly one translation unit of a test program (a test file that includes it is a
// program of its own: tests/CMakeLists.txt).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace test_support {

// -1: allocations go through; n >= 0: the allocation after the next n ones fails, once.
inline long Allocations_Before_Failure = -1;
// 0: no size limit; otherwise every allocation of at least this many bytes fails.
inline std::size_t Fail_Allocations_From = 0;

inline void Reset_Failing_Allocator() {
    Allocations_Before_Failure = -1;
    Fail_Allocations_From = 0;
}

}  // namespace test_support

void* operator new(std::size_t size) {
    if (test_support::Allocations_Before_Failure == 0) {
        test_support::Allocations_Before_Failure = -1;
        throw std::bad_alloc();
    }
    if (test_support::Allocations_Before_Failure > 0) --test_support::Allocations_Before_Failure;
    if (test_support::Fail_Allocations_From != 0 && size >= test_support::Fail_Allocations_From)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// g++ 12 cannot see that these pair with the operator new above and reports a mismatch.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
