// Anisotropic reflection peak shift: axial, structure-factor-phase, quartic-form and selective
// models, chosen by the phase's ModS.
#include <cmath>
#include <cstdlib>

#include "refinement/broadening/broadening_internal.hpp"
#include "refinement/model/model_arrays.hpp"

namespace Refinement_Broadening {

using namespace Refinement_Model;

namespace {

// Factor b of the quartic and selective models by pattern kind.
float Shift_Kind_Factor(const Pattern_Record& pattern, float g, float q) {
    switch (pattern.Uni) {
        case 0: return 2.0f * g / q * 0.01f;
        case 1: return -0.01f * g * pattern.Dtt1_Effective / q;
        case 2: return 0.005f * pattern.Dtt1_Effective / g;  // StE1 of an energy pattern
        default: return 0.0f;
    }
}

}  // namespace

void Reflection_Peak_Shift(const Refinement_Job& job, int n, int i, int t, float h, float k, float l, int p,
                           float g, float& shift, float q, const Quadratic_Form& form, Derivative_Row* deriv) {
    shift = 0.0f;
    float* d = deriv ? deriv->data() : nullptr;
    if (d) deriv->fill(0.0f);
    const Phase_Record& phase = job.Phase[std::size_t(p - 1)];
    const int mods = phase.ModS;
    if (mods == 0) return;
    const Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(n - 1)];
    const auto& value = pattern.Phase[std::size_t(p - 1)].Profile_Value;
    const float shift1 = value[37];  // slot 38
    const auto block = [&](int j) { return value[std::size_t(63 + j - 1)]; };  // shift block entry j, slot 63 + j
    const float b = Shift_Kind_Factor(pattern, g, q);

    if (mods == 1 || mods == -1) {
        // Cosine of the angle between the scattering vector and the shift axis (sine for -1);
        // the shift is in the abscissa's own units.
        const auto& a = phase.Shift_Axis;
        const float length2 = q * a[3];
        float c = length2 > 0.0f
                      ? std::fabs(Form_Scalar_Product(form, {h, k, l}, {a[0], a[1], a[2]})) / std::sqrt(length2)
                      : 0.0f;
        if (mods == -1) c = std::sqrt(std::fabs(1.0f - c * c));
        shift = c * shift1;
        if (d) d[0] = c;
        return;
    }
    if (mods == 2) {
        // tan(theta) times the phase of the structure factor.
        const float lambda = t == 2 ? pattern.Lambda2 : pattern.Lambda1;
        const float s2 = q * lambda * lambda * 0.25f;
        const float f = std::sqrt(std::fabs(s2 / (1.0f - s2))) * job.Reflection_Arrays.FHASEN(i - 1, n - 1);
        shift = f * shift1;
        if (d) d[0] = f;
        return;
    }
    if ((mods >= 101 && mods <= 114) || mods == -102) {
        const int index = mods == -102 ? -2 : mods - 100;
        std::array<float, 6> m2{};
        std::array<float, 15> m4{};
        const int n2 = Detail::Quadratic_Monomials(index, h, k, l, m2);
        const int n4 = Detail::Quartic_Monomials(index, h, k, l, m4);
        float sum = 0.0f;
        for (int j = 1; j <= n2; ++j) {
            sum += block(j) * m2[std::size_t(j - 1)];
            if (d) d[j - 1] = b * m2[std::size_t(j - 1)];
        }
        for (int j = 1; j <= n4; ++j) {
            sum += block(6 + j) * m4[std::size_t(j - 1)];
            if (d) d[6 + j - 1] = b * m4[std::size_t(j - 1)];
        }
        shift = b * sum;
        return;
    }
    if (mods <= -2 && mods >= -10) {
        const int count = std::abs(mods) - phase.Shift_General_Count;
        for (int c = 1; c <= count && c <= Max_Shift_Conditions; ++c) {
            const auto& cond = phase.Shift_Conditions[std::size_t(c - 1)];
            const int m = int(std::lround(float(cond[0]) * h + float(cond[1]) * k + float(cond[2]) * l));
            const int n4 = cond[3];
            const int n5 = cond[4];
            bool match = n4 == n5 && m == 0;
            if (!match) {
                if (m == 0) return;  // no shift, and the later conditions are not tried
                match = n4 == 0 ? m == n5 : (m - n5) % n4 == 0;
            }
            if (match) {
                shift = b * block(c);
                if (d) d[c - 1] = b;
                return;
            }
        }
    }
}

}  // namespace Refinement_Broadening
