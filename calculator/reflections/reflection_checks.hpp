// The single entry of a reflection into the reflection list: the count and its capacity, the
// weak and strong counts, the NEG treatment, sin(theta)/lambda, d and theta from the current
// cell and wavelength, the stored values and the printable label, the OUT_n listing.
#pragma once

#include <array>

namespace Calculator {

// Adds one reflection at position hkl_count + 1. F2 and sig_F2 come back as stored (NEG).
void CHECK_HKL(int h, int k, int l, float& F2, float& sig_F2, int code, const std::array<float, 6>& cos);
// The same for a satellite reflection of index m (position h + m * QVEC for the derived values).
void CHECK_HKLM(int h, int k, int l, int m, float& F2, float& sig_F2, int code, const std::array<float, 6>& cos);
// An intensity or sigma a reflection file may bring: finite, and with a square within single
// precision (at most 1.8e19 in magnitude), since the statistics, merges and R values sum squares
// of them; one value beyond it would also make the copies divide every other value to nothing.
bool Usable_Reflection_Value(float value);
inline bool Usable_Reflection_Values(float F2, float sig) {
    return Usable_Reflection_Value(F2) && Usable_Reflection_Value(sig);
}
// NEG: F2 raised to 0.0001 at least, a sigma below 0.00001 replaced by sqrt(|F2|).
void CHECK_F2(float& F2, float& sig_F2);
// Stops the program, with the capacity message, when the count passes the capacity.
void CHECK_NREF(int count);
// Q = 1/d^2 of the reflection (h, k, l) in the direct cell (a, b, c, alpha, beta, gamma).
void CALCUL_Q(float h, float k, float l, const std::array<float, 6>& cell, float& Q);

}  // namespace Calculator
