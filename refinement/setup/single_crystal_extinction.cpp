// Extinction correction of an integrated-intensity reflection: the isotropic and anisotropic
// empirical models, the Becker-Coppens mosaic models with their angular coefficients, and the
// powder-cluster factor of powder data.
#include "refinement/setup/single_crystal_extinction.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Setup {

namespace {

using namespace Refinement_Model;

// Profile slots (1-based) of Ext1 .. Ext6 of a phase in an integrated-intensity pattern.
constexpr int Slot_Ext1 = 13;
constexpr int Warning_Line_Length = 120;

float& Refs(Refinement_Job& job, int r, int k, int pattern) { return job.Reflection_Arrays.REFS(r - 1, k - 1, pattern - 1); }

struct Extinction_Parameter {
    float* value;
    int number;  // refined parameter number, 0 when not refined
};

Extinction_Parameter Parameter(Phase_Pattern_Record& pp, int i) {
    const auto s = std::size_t(Slot_Ext1 + i - 2);
    return {&pp.Profile_Value[s], pp.Profile_Param_Number[s]};
}

void Set_Derivative(Refinement_Job& job, int number, float value) {
    auto& d = job.Parameter_Arrays.DERIV;
    if (number < 1 || std::size_t(number) > d.size()) return;
    d[std::size_t(number - 1)] = std::isfinite(value) ? value : 0.0f;
}

// Step 1: the satellite moment factor and the time-of-flight per-reflection scale.
float Base_Factor(Refinement_Job& job, int pattern, int r, const Phase_Record& ph, const Phase_Pattern_Record& pp) {
    float f = 1.0f;
    if (ph.Minus_K_Distinct == 'Y' && ph.Eff_Moment && job.Reflection_Arrays.IHKL(r - 1, pattern - 1) != 0)
        f = float(ph.Nvk);
    if (pp.Jtyp == -1 && Refs(job, r, 6, pattern) > 0.0f) f *= Refs(job, r, 6, pattern);
    return f;
}

// Step 5: the factor stays the base factor, and the calculators show the warning later.
void Warn_Fixed_Correction(Refinement_Job& job, const std::array<float, 3>& H) {
    std::string line = " ----> WARNING!: Extinction correction fixed to 1.0 for reflection: " +
                       runtime::Format("(3f8.2)", H[0], H[1], H[2]) + "  Check cell parameters !!!";
    if (line.size() > std::size_t(Warning_Line_Length)) line.resize(std::size_t(Warning_Line_Length));
    job.Job.Warning_Line = std::move(line);
    job.Job.Warning_Flag = true;
}

// A negative extinction term (the cycles keep the terms at or above their bound, so only a
// control file gives one) is set to the bound, in the parameter itself, and the screen says so.
void Raise_Negative_Term(Refinement_Job& job, const Extinction_Parameter& e, int term, const char* model) {
    if (!(*e.value < 0.0f)) return;
    *e.value = Smallest_Extinction_Term;
    job.Job.Warning_Line = std::string(" ----> WARNING!: negative ") + model + " extinction term Ext" + std::to_string(term) +
                           " set to its bound 1.0E-05";
    job.Job.Warning_Flag = true;
}

// Models 1 and 4 (empirical, SHELX-like): y = (1 + q x)^(-1/2); returns y and dy/dq = -x y^3/2.
struct Empirical_Factor {
    float y = 1.0f;
    float g = 0.0f;
};

Empirical_Factor Empirical(float q, float x) {
    Empirical_Factor e;
    e.y = 1.0f / std::sqrt(1.0f + q * x);
    e.g = -0.5f * x * e.y * e.y * e.y;
    if (!std::isfinite(e.y) || !std::isfinite(e.g)) e = {};  // 1 + q x <= 0: no extinction
    return e;
}

// Models 2 and 3: Becker & Coppens (1974), type I extinction of a Gaussian or Lorentzian
// mosaic (Ext1 the domain term, Ext2 the mosaic spread term).
void Becker_Coppens(Refinement_Job& job, int model, int pattern, int r, float F, float f, float sin_t, float sin_2t, float lambda,
                    Phase_Pattern_Record& pp, int jtyp) {
    auto& a_corr = job.Reflection_Arrays.CORR(r - 1, pattern - 1);
    const float Q = Refs(job, r, 1, pattern);
    const float A = Refs(job, r, 2, pattern);
    const float B = Refs(job, r, 3, pattern);
    const Extinction_Parameter e1 = Parameter(pp, 1);
    const Extinction_Parameter e2 = Parameter(pp, 2);
    // As in the Shelx-like model, the domain and mosaic terms are positive: below 0 the angular
    // factor has its pole at Ext1 = -Ext2 w, and a fit that crosses it ends in a factor with no
    // physical meaning.
    Raise_Negative_Term(job, e1, 1, "Becker-Coppens");
    Raise_Negative_Term(job, e2, 2, "Becker-Coppens");
    const float ext1 = *e1.value;
    const float ext2 = *e2.value;
    const float w = jtyp == -1 ? (lambda / sin_t) * (lambda / sin_t) : lambda / sin_2t;
    const float a = 1.5f * ext1 / w;
    // phi(a, g), g = Ext2, in forms that hold at g = 0: Gaussian phi = sqrt(2) g / sqrt(2 g^2 + a^2),
    // Lorentzian phi = 1.5 g / (1.5 g + a), both 1 when a = 0 and 0 when g = 0 < a (no
    // extinction). Their derivatives are taken in the same forms, so that at g = 0 the mosaic
    // term keeps its finite slope (sqrt(2)/a and 1.5/a) instead of 0/0, and a refinement
    // started there moves it: phi + a dphi/da is phi^3 and phi^2, dphi/dg is
    // sqrt(2) a^2 / (2 g^2 + a^2)^(3/2) and 1.5 a / (1.5 g + a)^2.
    const bool gaussian = model == Extinction_Becker_Coppens_Gaussian;
    float phi = 1.0f, inverse = 0.0f;  // inverse: 1 / sqrt(2 g^2 + a^2), or 1 / (1.5 g + a)
    if (a != 0.0f) {
        inverse = gaussian ? 1.0f / std::sqrt(2.0f * ext2 * ext2 + a * a) : 1.0f / (1.5f * ext2 + a);
        phi = (gaussian ? std::sqrt(2.0f) : 1.5f) * ext2 * inverse;
    }
    // x = (Q F / 1.5) a phi = k Ext1 phi.
    const float k = (Q * F / 1.5f) * (1.5f / w);
    const float x = k * ext1 * phi;
    const float bx = 1.0f + B * x;
    const float D = 1.0f / (1.0f + 2.0f * x + A * x * x / bx);
    const float y = std::sqrt(D);
    if (!std::isfinite(y)) {  // outside the formula's domain: no extinction
        a_corr = f;
        return;
    }
    a_corr = f * y;
    if (e1.number == 0 && e2.number == 0) return;
    // The derivatives are F d(ln y)/dExt, as the empirical models give them (the intensity
    // routine multiplies them by the scale and the correction): with y = D^(1/2) and
    // 1/D = 1 + 2x + A x^2/(1 + B x), d(ln y)/dx = -D (1 + A x (2 + B x) / (2 (1 + B x)^2)).
    const float ln_y_prime = -D * (1.0f + A * x * (2.0f + B * x) / (2.0f * bx * bx));
    // phi + a dphi/da, and dphi/dg (0 when a = 0, where phi is 1 whatever g).
    const float dx_factor = gaussian ? phi * phi * phi : phi * phi;
    const float dphi_dg = gaussian ? std::sqrt(2.0f) * a * a * inverse * inverse * inverse : 1.5f * a * inverse * inverse;
    Set_Derivative(job, e1.number, F * k * dx_factor * ln_y_prime);
    Set_Derivative(job, e2.number, F * k * ext1 * dphi_dg * ln_y_prime);
}

}  // namespace

std::string_view Extinction_Model_Name(int model) {
    switch (model) {
    case Extinction_None: return "No correction";
    case Extinction_Shelx_Isotropic: return "Shelx-like Isotropic";
    case Extinction_Becker_Coppens_Gaussian: return "Becker-Coppens Gaussian";
    case Extinction_Becker_Coppens_Lorentzian: return "Becker-Coppens Lorentzian";
    case Extinction_Shelx_Anisotropic: return "Shelx-like Anisotropic";
    default: return "";
    }
}

float Becker_Coppens_A_Gaussian(float c) { return 0.58f + 0.48f * c + 0.24f * c * c; }
float Becker_Coppens_B_Gaussian(float c) { return 0.02f - 0.025f * c; }
float Becker_Coppens_A_Lorentzian(float c) { return 0.025f + 0.285f * c; }
float Becker_Coppens_B_Lorentzian(float c) {
    if (c > 0.0f) return 0.15f - 0.2f * (0.75f - c) * (0.75f - c);
    return -0.45f * c;
}

void Single_Crystal_Extinction(Refinement_Job& job, int pattern, int r, int phase, const std::array<float, 3>& H, float s2, float lambda) {
    Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    float& corr = job.Reflection_Arrays.CORR(r - 1, pattern - 1);
    const float f = Base_Factor(job, pattern, r, ph, pp);
    if (std::fabs(H[0]) + std::fabs(H[1]) + std::fabs(H[2]) <= 1.0e-5f) {
        corr = f;
        return;
    }
    if (std::abs(pp.iPow) >= 2) {
        corr = Refs(job, r, 1, pattern);
        return;
    }
    const float F = job.Reflection_Arrays.FF(r - 1, pattern - 1);
    const float sin_t = std::sqrt(std::max(s2, 0.0f)) * lambda;
    const float t0 = (pp.Jtyp == 0 || pp.Jtyp == 2) ? 1.0e-6f : 0.001f;
    const int model = ph.Ext_Model;
    if (model < 1 || model > 4) {
        corr = f;
        return;
    }
    // sin(2 theta) = 2 sin(theta) cos(theta); beyond sin(theta) = 1, and at 90 degrees where it
    // vanishes, the cell does not fit the reflection: base factor and warning, for every model.
    const float sin_2t = 2.0f * sin_t * std::sqrt(std::max(1.0f - sin_t * sin_t, 0.0f));
    if (std::fabs(sin_t) > 1.0f || !(sin_2t > 0.0f)) {
        corr = f;
        Warn_Fixed_Correction(job, H);
        return;
    }
    const float l3 = lambda * lambda * lambda;
    if (model == Extinction_Shelx_Isotropic) {
        const Extinction_Parameter e1 = Parameter(pp, 1);
        Raise_Negative_Term(job, e1, 1, "Shelx-like");
        const float x = 0.001f * l3 * F / sin_2t;
        const Empirical_Factor e = Empirical(*e1.value, x);
        corr = f * e.y;
        // F d(ln y)/dExt1, as for the Becker-Coppens models: the intensity routine multiplies
        // it by the scale and CORR, base factor included.
        if (e1.number != 0) Set_Derivative(job, e1.number, F * e.g / e.y);
        return;
    }
    if (model == Extinction_Shelx_Anisotropic) {
        const float x = t0 * l3 * F * (0.25f / s2) / sin_2t;
        const float m[6] = {H[0] * H[0], H[1] * H[1], H[2] * H[2], H[0] * H[1], H[0] * H[2], H[1] * H[2]};
        float q = 0.0f;
        for (int i = 0; i < 6; ++i) q += *Parameter(pp, i + 1).value * m[i];
        const Empirical_Factor e = Empirical(q, x);
        corr = f * e.y;
        for (int i = 0; i < 6; ++i) {
            const Extinction_Parameter p = Parameter(pp, i + 1);
            if (p.number != 0) Set_Derivative(job, p.number, F / e.y * e.g * m[i]);
        }
        return;
    }
    Becker_Coppens(job, model, pattern, r, F, f, sin_t, sin_2t, lambda, pp, pp.Jtyp);
}

}  // namespace Refinement_Setup
