// Anisotropic size broadening: quadratic form, platelets and needles, index classes, selective
// conditions and harmonic expansions.
#include <cmath>
#include <cstdlib>

#include "refinement/broadening/broadening_internal.hpp"
#include "refinement/model/model_arrays.hpp"

namespace Refinement_Broadening {

using namespace Refinement_Model;

namespace {

using Detail::Harmonic_List;
using H = Harmonic;

// Pairs a harmonic list with the axis frame its unit vector must be built in. The two belong
// together: the same names evaluated in another frame would describe another shape.
struct Size_Harmonics {
    Harmonic_List List;
    Harmonic_Direction Direction = Harmonic_Direction::Cartesian;
};

// Harmonic size models 15 .. 22.
Size_Harmonics Size_Harmonic_Model(int model) {
    constexpr auto cart = Harmonic_Direction::Cartesian;
    switch (model) {
        // Nine terms is the longest list here and fills the nine-entry y buffer of
        // Size_Broadening_Harmonics, so a longer list needs a larger buffer there. The order of
        // the names fixes which Z_j multiplies which harmonic.
        case 15: return {{{H::Y00, H::Y20, H::Y22P, H::Y22M, H::Y40, H::Y42P, H::Y42M, H::Y44P, H::Y44M}, 9, Polar_Axis::Y}, cart};
        case 16: return {{{H::Y00, H::Y20, H::Y40, H::Y43M, H::Y60, H::Y63M, H::Y66P}, 7}, cart};
        case 17: return {{{H::K00, H::K41, H::K61, H::K62, H::K81}, 5}, cart};
        case 18: return {{{H::Y00, H::Y20, H::Y22P, H::Y40, H::Y42P, H::Y44P}, 6}, cart};
        case 19: return {{{H::Y00, H::Y20, H::Y40, H::Y60, H::Y66P, H::Y66M}, 6}, Harmonic_Direction::Hexagonal};
        case 20: return {{{H::Y00, H::Y20, H::Y40, H::Y43P, H::Y43M}, 5}, Harmonic_Direction::Hexagonal};
        case 21:
            return {{{H::Y00, H::Y20, H::Y40, H::Y44P, H::Y44M, H::Y60, H::Y64P, H::Y64M}, 8},
                    Harmonic_Direction::Orthogonal};
        default: return {{{H::Y00, H::Y20, H::Y21P, H::Y21M, H::Y22P, H::Y22M}, 6}, cart};  // 22
    }
}

// Scale of SZ by pattern kind: coefficients in units of 1e-3 reciprocal length, SZ a Lorentzian
// FWHM term (degrees 2theta for constant wavelength: lambda 360/pi^2 1e-3).
float Size_Scale(const Pattern_Record& pattern, int t) {
    // The second wavelength is taken only for t = 2. With a wavelength of 1.54 the scale is 1.54 x
    // 0.036475625 = 0.0562. An unknown pattern kind gives 0, which turns off both SZ and its
    // derivatives.
    switch (pattern.Uni) {
        case 0: return (t == 2 ? pattern.Lambda2 : pattern.Lambda1) * 0.036475625f;
        case 1:
        case 2: return pattern.Dtt1_Effective * 0.00063661975f;  // Dtt1, or StE1 of an energy pattern
        default: return 0.0f;
    }
}

int Sign(int v) { return (v > 0) - (v < 0); }

// Whether the integer m satisfies "m = n n4 + n5" for some integer n (m = n5 when n4 is 0).
bool Matches_Multiple(int m, int n4, int n5) { return n4 == 0 ? m == n5 : (m - n5) % n4 == 0; }

// The sign code is 1 x sign(h), 2 x sign(k), 3 x sign(l), so (1, 0, -2) needs the code (1, 0, -3),
// and a zero index matches only a zero code. Three zeros accept any signs. The index sum must then
// also satisfy the multiple rule.
bool Size_Condition_Matches(const Size_Condition_Record& c, int h, int k, int l) {
    const auto& s = c.hkl_cond;
    const bool any_sign = s[0] == 0 && s[1] == 0 && s[2] == 0;
    if (!any_sign && !(Sign(h) == s[0] && 2 * Sign(k) == s[1] && 3 * Sign(l) == s[2])) return false;
    const int m = int(std::lround(c.n[0] * float(h) + c.n[1] * float(k) + c.n[2] * float(l)));
    const int n4 = int(std::lround(c.n[3]));
    const int n5 = int(std::lround(c.n[4]));
    if (n4 == n5 && m == 0) return true;
    // For n4 = 2 and n5 = 1 the sum 3 matches, as (3 - 1) % 2 = 0, and so does -1, as (-1 - 1) % 2
    // = 0. The sign of the remainder does not matter because it is compared with 0.
    return Matches_Multiple(m, n4, n5);
}

// Whether a reflection of integer indices belongs to the class of Size-Model 2 .. 14.
bool In_Index_Class(int model, int h, int k, int l, int satellite) {
    // Compares with 0 and not with 1, because the remainder of a negative odd index is -1 in C++.
    const auto odd = [](int v) { return v % 2 != 0; };
    switch (model) {
        case 2: return h == 0 && k == 0 && l != 0;
        case 3: return h == 0 && k != 0 && l == 0;
        case 4: return h != 0 && k == 0 && l == 0;
        case 5: return h != 0 && k != 0 && l == 0;
        case 6: return h != 0 && l != 0 && k == 0;
        case 7: return k != 0 && l != 0 && h == 0;
        case 8: return satellite != 0;
        case 9: return odd(h) && odd(k);
        case 10: return !odd(h + l) && k == 0;
        case 11: return h != k;
        case 12: return odd(h);
        case 13: return !odd(h) && odd(k);
        case 14: return odd(l) && (odd(h) || odd(k));
        default: return false;
    }
}

}  // namespace

// Sets SZ and, in entry j - 1 of the row, its derivative by Z_j. SZ is linear in the coefficients,
// so each derivative is simply the factor that multiplies Z_j. Both start at zero, and a
// reflection that no rule selects keeps them so. The numbers n, i and p count from 1.
void Size_Broadening_Harmonics(const Refinement_Job& job, int n, int i, int t, float h, float k, float l, int p,
                               float& sz, float q, const Quadratic_Form& form, Derivative_Row* deriv) {
    sz = 0.0f;
    const Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Record& phase = job.Phase[std::size_t(p - 1)];
    const auto& value = pattern.Phase[std::size_t(p - 1)].Profile_Value;
    const auto z = [&](int j) { return value[std::size_t(50 + j - 1)]; };  // Z_j, slot 50 + j
    const float fs = Size_Scale(pattern, t);
    const int ih = int(std::lround(h));
    const int ik = int(std::lround(k));
    const int il = int(std::lround(l));
    float* d = deriv ? deriv->data() : nullptr;
    if (d) deriv->fill(0.0f);
    const int model = phase.Size_Model;

    // The quadratic form takes precedence over whatever Size_Model says. It uses the real-valued
    // indices, unlike the index classes below, which use the rounded ones. q is a divisor here and
    // must not be zero.
    if (phase.Str == 2 || phase.Str == 3 || model == 30) {
        const float f = fs / q;
        // The cross terms carry the factor 2 of a symmetric form: (1, 1, 0) gives 1, 1, 0, 0, 0,
        // 2.
        const float m[6] = {h * h, k * k, l * l, 2.0f * k * l, 2.0f * h * l, 2.0f * h * k};
        for (int j = 1; j <= 6; ++j) {
            sz += z(j) * m[j - 1];
            if (d) d[j - 1] = f * m[j - 1];
        }
        sz *= f;
        return;
    }
    if (model == 0) return;

    const auto whole = [&](float factor) {  // SZ = fs Z1 factor
        sz = fs * z(1) * factor;
        if (d) d[0] = fs * factor;
    };
    if (model == -14) {
        const bool all_even = ih % 2 == 0 && ik % 2 == 0 && il % 2 == 0;
        const bool all_odd = ih % 2 != 0 && ik % 2 != 0 && il % 2 != 0;
        // Only mixed parity is broadened: (2, 1, 0) gets Z1, while (1, 1, 1) and (2, 0, 0) get
        // nothing.
        if (!all_even && !all_odd) whole(1.0f);
    } else if (model >= -13 && model <= -10) {
        whole(1.0f);
    } else if (model >= -9 && model <= -2) {
        // The model number holds the number of conditions, less those counted as zero: model -5
        // with two of them tests three.
        const int count = std::abs(model) - phase.Zero_hkl_Size_Conditions;
        for (int c = 1; c <= count && c <= Max_Size_Conditions; ++c) {
            if (Size_Condition_Matches(phase.Size_Conditions[std::size_t(c - 1)], ih, ik, il)) {
                sz = fs * z(c);
                if (d) d[c - 1] = fs;
                // The first condition that matches decides, so the order of the conditions matters
                // when a reflection satisfies several.
                break;
            }
        }
    } else if (model == 1 || model == -1) {
        // Angle psi between the scattering vector and the platelet normal or needle axis v.
        const auto& v = phase.Size_Axis;
        // v[3] serves as the squared length of the axis, so it must belong to the same form as q.
        // A null axis leaves the cosine at 0, which gives no broadening for model 1 and the full
        // Z1 for model -1.
        const float length2 = q * v[3];
        const float cos_psi = length2 > 0.0f ? Form_Scalar_Product(form, {h, k, l}, {v[0], v[1], v[2]}) /
                                                   std::sqrt(length2)
                                             : 0.0f;
        // A cosine of 0.6 gives the factor 0.6 for model 1 and 0.8 for model -1. The absolute
        // value under the root keeps rounding of a cosine just above 1 from producing a NaN.
        whole(model == 1 ? std::fabs(cos_psi) : std::sqrt(std::fabs(1.0f - cos_psi * cos_psi)));
    } else if (model >= 2 && model <= 14) {
        const int satellite = model == 8 ? job.Reflection_Arrays.IHKL(i - 1, n - 1) : 0;
        if (In_Index_Class(model, ih, ik, il, satellite)) whole(1.0f);
    } else if (model >= 15 && model <= 22) {
        const Size_Harmonics harmonics = Size_Harmonic_Model(model);
        const Real3 u = Reflection_Direction(harmonics.Direction, h, k, l, q, form, phase.Cell);
        std::array<float, 9> y{};
        // Slot 50 is Z1, and the harmonic values left in y are reused below as the derivatives.
        const float e = Detail::Harmonic_Sum(harmonics.List, u, &value[50], y);
        sz = fs * e;
        if (d)
            for (int j = 0; j < harmonics.List.Count; ++j) d[j] = fs * y[std::size_t(j)];
    } else {
        // Models above 22 other than 30, and those below -14, broaden every reflection alike by
        // Z1.
        whole(1.0f);
    }
}

}  // namespace Refinement_Broadening
