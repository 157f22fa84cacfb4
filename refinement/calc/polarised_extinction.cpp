// Extinction of the three cross-section terms of polarised-neutron reflections: the Shelx-like
// empirical forms y = (1 + x g)^(-1/2), and the Becker & Coppens (1974) mosaic models through
// the set-up's single-crystal extinction factor.
#include "refinement/calc/polarised_extinction.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/extinction_factor.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"

namespace Refinement_Calc {

namespace {

using namespace Refinement_Model;
constexpr int Slot_Ext1 = 13;  // profile slot (1-based) of Ext1; Ext2..Ext6 follow

// y = (1 + x g)^(-1/2) and dy/dx = -g y^3 / 2; an argument 1 + x g <= 0 (a negative parameter
// beyond the formula's domain) gives no extinction.
struct Empirical {
    float y = 1.0f, dy_dx = 0.0f;
};
Empirical empirical(float x, float g) {
    const float arg = 1.0f + x * g;
    if (!(arg > 0.0f)) return {};
    const float y = 1.0f / std::sqrt(arg);
    return {y, -0.5f * g * y * y * y};
}

// dy/dI of an empirical factor, (y^3 - y) / (2 I), as D = (y^3 - y)/I without the 1/2 that the
// derivative of the intensity's 2 Re(FN FM*) term cancels.
float d_factor(float y, float intensity, float threshold) {
    if (std::fabs(intensity) <= threshold) return 0.0f;
    return (y * y * y - y) / intensity;
}

}  // namespace

Polarised_Extinction Polarised_Extinction_Factors(Refinement_Job& job, int pattern, int reflection, int phase,
                                                  const std::array<float, 3>& h, float s2,
                                                  const std::array<float, 4>& f) {
    Polarised_Extinction out;
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return out;
    if (std::lround(std::fabs(h[0]) + std::fabs(h[1]) + std::fabs(h[2])) == 0) return out;
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    const int model = job.Phase[std::size_t(phase - 1)].Ext_Model;
    if (std::abs(pp.iPow) >= 2 || model < 1 || model > 4) return out;

    const float re_n = f[0], im_n = f[1], re_m = f[2], im_m = f[3];
    const std::int64_t row = reflection - 1, col = pattern - 1;
    const auto& arrays = job.Reflection_Arrays;
    const bool in_table = row >= 0 && row < arrays.GAM.Rows && col < arrays.GAM.Columns;
    const float w = in_table ? arrays.GAM(row, col) : 0.0f;
    const float fn2 = re_n * re_n + im_n * im_n, fm2 = re_m * re_m + im_m * im_m;
    const float p = 2.0f * (re_n * re_m + im_n * im_m);
    const std::array<float, 3> intensity = {fn2 + w * (fm2 + p), fn2 - w * (p - fm2), w * (1.0f - w) * fm2};

    const float lambda = pp.Lambda;
    const float sl2 = s2 * lambda * lambda;
    float sin_2t = 0.0f;
    if (model == 4) {
        const float st = lambda * std::sqrt(std::max(s2, 0.0f));
        if (st <= 1.0f) sin_2t = std::sin(2.0f * std::asin(st));
    } else {
        sin_2t = 2.0f * std::sqrt(std::max(sl2 * (1.0f - sl2), 0.0f));
    }
    if (!(sin_2t > 0.0f) || !(s2 > 0.0f)) return out;

    std::array<float*, 3> y = {&out.y_plus, &out.y_minus, &out.y_3};
    std::array<std::array<float, 6>*, 3> e = {&out.e_plus, &out.e_minus, &out.e_3};
    const float l3 = lambda * lambda * lambda;
    const float ext1 = pp.Profile_Value[std::size_t(Slot_Ext1 - 1)];
    const float ext2 = pp.Profile_Value[std::size_t(Slot_Ext1)];

    if (model == 2 || model == 3) {
        Refinement_Setup::Extinction_Record record;
        if (in_table) {
            record.q = arrays.REFS(row, 0, col);
            record.A = arrays.REFS(row, 1, col);
            record.B = arrays.REFS(row, 2, col);
        }
        record.w = lambda / sin_2t;
        const bool refined = pp.Profile_Param_Number[std::size_t(Slot_Ext1 - 1)] != 0 ||
                             pp.Profile_Param_Number[std::size_t(Slot_Ext1)] != 0;
        for (std::size_t k = 0; k < 3; ++k) {
            float d1 = 0.0f, d2 = 0.0f;
            Refinement_Setup::Extinction_Factor(intensity[k], record, ext1, ext2, model - 1, *y[k],
                                                refined ? &d1 : nullptr, refined ? &d2 : nullptr);
            (*e[k])[0] = d1;
            (*e[k])[1] = d2;
        }
        return out;
    }

    // Shelx-like: the isotropic parameter, or the anisotropic form in the index products, the
    // latter with d^2 = 0.25/s2.
    std::array<float, 6> products = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float x = ext1, g_scale = 0.001f * l3 / sin_2t;
    float threshold = 0.001f;
    if (model == 4) {
        products = {h[0] * h[0], h[1] * h[1], h[2] * h[2], h[0] * h[1], h[0] * h[2], h[1] * h[2]};
        x = 0.0f;
        for (std::size_t i = 0; i < 6; ++i) x += pp.Profile_Value[std::size_t(Slot_Ext1 - 1) + i] * products[i];
        g_scale *= 0.25f / s2;
        threshold = 1e-5f;
    }
    std::array<float, 3> d{};
    for (std::size_t k = 0; k < 3; ++k) {
        const Empirical emp = empirical(x, g_scale * intensity[k]);
        *y[k] = emp.y;
        for (std::size_t i = 0; i < (model == 4 ? 6u : 1u); ++i) (*e[k])[i] = emp.dy_dx * products[i];
        d[k] = emp.dy_dx != 0.0f ? d_factor(emp.y, intensity[k], threshold) : 0.0f;
    }
    out.g = {d[0] * w * (re_m + re_n), d[0] * w * (im_m + im_n), d[1] * w * (re_m - re_n),
             d[1] * w * (im_m - im_n), d[2] * w * (1.0f - w) * re_m, d[2] * w * (1.0f - w) * im_m};
    return out;
}

}  // namespace Refinement_Calc
