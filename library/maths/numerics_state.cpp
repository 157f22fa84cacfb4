// Comparison tolerance of the numerics module and the tests that read it.
#include <cmath>

#include "library/maths/numerics_state.hpp"

namespace LTMD_Numerics {

void Set_Comparison_Tolerance(float eps) { Numerics_Tolerance = eps; }

void Reset_Comparison_Tolerance() { Numerics_Tolerance = Default_Tolerance; }

// Written as "<= tol" so that a NaN is never taken for zero.
bool Is_Near_Zero(float x) { return std::abs(x) <= Numerics_Tolerance; }

bool Is_Near_Zero_Complex(LTMD::Complex_sp z) {
    const double re = z.real();
    const double im = z.imag();
    const float modulus = static_cast<float>(std::sqrt(re * re + im * im));
    return modulus <= Numerics_Tolerance;
}

// std::round rounds halves away from zero like a four-byte nint; beyond 2^31 every float
// is already an integer, so the test is true there instead of overflowing a conversion.
bool Is_Near_Integer(float x) { return std::abs(x - std::round(x)) <= Numerics_Tolerance; }

bool Is_Integer_Vector(std::span<const float> v) {
    for (float x : v)
        if (!Is_Near_Integer(x)) return false;
    return true;
}

bool Is_Integer_Matrix(const LTMD::Matrix<float>& a) {
    if (a.empty()) return true;
    return Is_Integer_Vector(a.data);
}

}  // namespace LTMD_Numerics
