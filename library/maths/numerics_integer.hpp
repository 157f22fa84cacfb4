// Integer arithmetic, primes and vector predicates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

// Factorial of abs(n); exact up to abs(n) = 12, wrapped modulo 2^32 beyond.
int Integer_Factorial(int n);
// Least common multiple by trial division; the larger argument when the smaller is below 2.
// The result has eight bytes, so a multiple past the four-byte range (65536, 65537) is exact.
std::int64_t Least_Common_Multiple(int a, int b);
// Divisor of the Euclid step whose remainder is 1, for co-prime a, b with the smaller at least 2;
// 0 when the remainders reach 0 without passing 1.
int Euclid_Divisor_At_Remainder_One(int a, int b);

// True when no prime of Prime_Table up to the first prime >= bound (default: the largest
// component) divides every component; false for an empty or all-zero vector.
bool Integer_Vector_Coprime(std::span<const int> v, std::optional<int> bound = std::nullopt);
// w = v divided by its common prime factors (up to 7919), *factor = their product. w receives
// as many components as it holds.
void Reduce_By_Common_Factors(std::span<const int> v, std::span<int> w, int* factor = nullptr);

// Predicates over the first n components (the leading n x n block of matrices): true for n <= 0,
// false when an array holds fewer than n components. Real and complex tests use Numerics_Tolerance;
// a NaN component equals nothing, and a NaN or infinite component is colinear with nothing.
bool Integer_Vectors_Equal(std::span<const int> a, std::span<const int> b, int n);
bool Real_Vectors_Equal(std::span<const float> a, std::span<const float> b, int n);
bool Integer_Matrices_Equal(const LTMD::Matrix<int>& a, const LTMD::Matrix<int>& b, int n);
bool Real_Matrices_Equal(const LTMD::Matrix<float>& a, const LTMD::Matrix<float>& b, int n);
bool Integer_Vectors_Colinear(std::span<const int> a, std::span<const int> b, int n);
bool Real_Vectors_Colinear(std::span<const float> a, std::span<const float> b, int n);
bool Complex_Vectors_Colinear(std::span<const LTMD::Complex_sp> a, std::span<const LTMD::Complex_sp> b, int n);

namespace detail {
// Element-wise comparison of the leading n x n blocks of two matrices of any storage.
template <class M, class Same>
bool leading_blocks_equal(const M& a, const M& b, int n, int rows, int cols, Same same) {
    if (n <= 0) return true;
    if (rows < n || cols < n) return false;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!same(a, b, i, j)) return false;
    return true;
}
bool real_values_equal(float a, float b);
}  // namespace detail

// The same tests on fixed-size matrices (rotation parts and metric tensors).
template <std::size_t R, std::size_t C>
bool Integer_Matrices_Equal(const std::array<std::array<int, C>, R>& a, const std::array<std::array<int, C>, R>& b,
                            int n) {
    return detail::leading_blocks_equal(a, b, n, int(R), int(C), [](const auto& x, const auto& y, int i, int j) {
        return x[std::size_t(i)][std::size_t(j)] == y[std::size_t(i)][std::size_t(j)];
    });
}
template <std::size_t R, std::size_t C>
bool Real_Matrices_Equal(const std::array<std::array<float, C>, R>& a, const std::array<std::array<float, C>, R>& b,
                         int n) {
    return detail::leading_blocks_equal(a, b, n, int(R), int(C), [](const auto& x, const auto& y, int i, int j) {
        return detail::real_values_equal(x[std::size_t(i)][std::size_t(j)], y[std::size_t(i)][std::size_t(j)]);
    });
}

}  // namespace LTMD_Numerics
