// State of the numerics module: error pair, comparison tolerance, prime table, tolerance tests.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace LTMD_Numerics {

inline constexpr std::size_t Error_Message_Length = 150;
inline constexpr float Default_Tolerance = 1.0e-5f;

inline thread_local bool Numerics_Error = false;
inline thread_local std::string Numerics_Error_Message;  // without trailing blanks, at most 150 characters
inline thread_local float Numerics_Tolerance = Default_Tolerance;

void Clear_Numerics_Error();
// Sets the error pair; the message is cut at 150 characters.
void Set_Numerics_Error(std::string_view message);

// Any value is accepted, zero and negative ones too.
void Set_Comparison_Tolerance(float eps);
void Reset_Comparison_Tolerance();

namespace detail {
// The first count primes by trial division over the primes already found.
template <std::size_t count>
constexpr std::array<int, count> first_primes() {
    std::array<int, count> p{};
    std::size_t found = 0;
    for (int candidate = 2; found < count; ++candidate) {
        bool prime = true;
        for (std::size_t k = 0; k < found && p[k] * p[k] <= candidate; ++k) {
            if (candidate % p[k] == 0) {
                prime = false;
                break;
            }
        }
        if (prime) p[found++] = candidate;
    }
    return p;
}
}  // namespace detail

// The first 1000 primes, 2 .. 7919; entry k (1-based) is Prime_Table[k - 1].
inline constexpr std::array<int, 1000> Prime_Table = detail::first_primes<1000>();

// Tolerance tests against the current Numerics_Tolerance: a value counts as zero when its
// magnitude is not above the tolerance.
bool Is_Near_Zero(float x);
// The modulus is taken in double precision and rounded to single before the comparison.
bool Is_Near_Zero_Complex(LTMD::Complex_sp z);
// Distance to the nearest integer (halves away from zero).
bool Is_Near_Integer(float x);
// Every component near an integer; an empty vector gives true.
bool Is_Integer_Vector(std::span<const float> v);
// Every element near an integer; a matrix with no rows or no columns gives true.
bool Is_Integer_Matrix(const LTMD::Matrix<float>& a);
template <std::size_t rows, std::size_t cols>
bool Is_Integer_Matrix(const std::array<std::array<float, cols>, rows>& a) {
    for (const auto& row : a)
        if (!Is_Integer_Vector(row)) return false;
    return true;
}

}  // namespace LTMD_Numerics
