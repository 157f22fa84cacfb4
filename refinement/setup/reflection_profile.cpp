// Position and peak widths of one reflection of a phase in a powder pattern.
#include "refinement/setup/reflection_profile.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/lorentz_factor.hpp"
#include "refinement/setup/resolution_report.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;
using Refinement_Broadening::Quadratic_Form;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr float Eight_Ln2 = 5.5451775f;
constexpr float Degrees = float(180.0 / Pi);

float slot(const Phase_Pattern_Record& r, int s) { return r.Profile_Value[std::size_t(s - 1)]; }

// The phase's 1/d^2 form from its metric slots 6..11 (A, B, C, D, E, F).
Quadratic_Form metric_form(const Phase_Pattern_Record& r) {
    Quadratic_Form m{};
    m[0][0] = slot(r, 6);
    m[1][1] = slot(r, 7);
    m[2][2] = slot(r, 8);
    m[1][2] = slot(r, 9);
    m[0][2] = slot(r, 10);
    m[0][1] = slot(r, 11);
    return m;
}

int phase_profile(const Pattern_Record& pat, const Phase_Pattern_Record& r) { return r.Npr != 0 ? r.Npr : pat.Npr; }

float root_or_zero(float v) { return v > 0.0f ? std::sqrt(v) : 0.0f; }

// Zero of the pattern with the resolution file's zero added.
float total_zero(const Pattern_Record& pat) { return pat.Pattern_Value[0] + pat.Resolution.Zero_i; }

float wavelength(const Pattern_Record& pat, int w) { return w == 2 ? pat.Lambda2 : pat.Lambda1; }

// 1/(a) or 0 when a vanishes: a time-of-flight decay constant without coefficients stays 0.
float reciprocal_or_zero(float a) { return a != 0.0f ? 1.0f / a : 0.0f; }

// Layer broadening of a layered phase: L of the reflection and its intensity factor N.
struct Layer_Terms {
    float L = 0.0f;
    float Factor = 1.0f;
};

Layer_Terms layer_terms(const Phase_Record& ph, const Phase_Pattern_Record& r, const std::array<float, 3>& v,
                        float two_s) {
    Layer_Terms t;
    const int axis = ph.Layer_Axis;
    if (axis < 1 || axis > 3) return t;
    const long hkl[3] = {std::lround(v[0]), std::lround(v[1]), std::lround(v[2])};
    const int a = axis - 1, b = (axis) % 3, c = (axis + 1) % 3;  // stacking axis, then the other two
    if ((hkl[b] != 0 || hkl[c] != 0) && two_s > 0.0f) t.L = v[std::size_t(a)] * slot(r, 6 + a) / two_s;
    t.Factor = Layer_Intensity_Factor(ph, v);
    return t;
}

}  // namespace

float Layer_Intensity_Factor(const Phase_Record& ph, const std::array<float, 3>& v) {
    const int axis = ph.Layer_Axis;
    if (axis < 1 || axis > 3) return 1.0f;
    const long hkl[3] = {std::lround(v[0]), std::lround(v[1]), std::lround(v[2])};
    const int a = axis - 1, b = (axis) % 3, c = (axis + 1) % 3;
    const int order = ph.Layer_Order;
    return order >= 1 && hkl[b] == 0 && hkl[c] == 0 && hkl[a] % order == 0 ? float(order) : 1.0f;
}

Reflection_Position Set_Reflection_Profile_Position(const Refinement_Job& job, int pattern, int phase, int w, const std::array<float, 3>& v,
                                                    float s, int stored_count) {
    Reflection_Position pos;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& r = pat.Phase[std::size_t(phase - 1)];
    const Quadratic_Form form = metric_form(r);
    const float two_s = 2.0f * s, q = two_s * two_s;
    // A reflection without a scattering vector has no position of any kind.
    if (!(s > 0.0f) || !std::isfinite(s)) {
        pos.Dropped = true;
        return pos;
    }
    pos.d = 1.0f / two_s;
    const float zero = total_zero(pat);
    switch (pat.Uni) {
        case 1: {  // time of flight
            Refinement_Broadening::Reflection_Peak_Shift(job, pattern, stored_count, w, v[0], v[1], v[2], phase, pos.d,
                                                         pos.Shift, q, form);
            const float dtt1 = pat.Pattern_Value[1] + pat.Dtt1_i;
            const float dtt2 = pat.Pattern_Value[2] + pat.Dtt2_i;
            if (pat.Npr == 10) {
                // Epithermal and thermal conversion laws joined by an error-function crossover.
                const float zerot = pat.Pattern_Value[3] + pat.Resolution.Zerot_i;
                const float dtt1t = pat.Pattern_Value[4] + pat.Dtt1t_i;
                const float dtt2t = pat.Pattern_Value[5] + pat.Dtt2t_i;
                const float xcross = pat.Pattern_Value[6] + pat.Resolution.xcross_i;
                const float width = pat.Pattern_Value[7] + pat.Resolution.wcross_i;
                pos.ne = 0.5f * LTMD_Profile_Functions::Complementary_Error_Function_SP(width * (xcross - two_s));
                pos.p = pos.ne * (zero + dtt1 * pos.d) + (1.0f - pos.ne) * (zerot + dtt1t * pos.d - dtt2t * two_s);
                pos.x = pos.p + pos.Shift;
            } else {
                pos.p = dtt1 * pos.d;
                pos.x = zero + dtt2 * pos.d * pos.d + pos.Shift + pos.p;
            }
            break;
        }
        case 2: {  // energy
            Refinement_Broadening::Reflection_Peak_Shift(job, pattern, stored_count, w, v[0], v[1], v[2], phase, two_s,
                                                         pos.Shift, q, form);
            const float ste1 = pat.Pattern_Value[1] + pat.Dtt1_i;
            const float ste2 = pat.Pattern_Value[2] + pat.Dtt2_i;
            pos.p = ste1 * two_s;
            pos.x = zero + ste2 * q + pos.Shift + pos.p;
            break;
        }
        case 3:  // Q
            pos.p = float(2.0 * Pi) * two_s;
            pos.x = zero + pos.p;
            break;
        case 4:  // S = 1/d
            pos.p = two_s;
            pos.x = zero + pos.p;
            break;
        default: {  // 2theta
            const float lambda = wavelength(pat, w);
            const float sin2 = s * s * lambda * lambda;
            if (!(sin2 >= 1.0e-10f && sin2 < 1.0f)) {
                pos.Dropped = true;
                return pos;
            }
            pos.Sin2_Theta = sin2;
            pos.Sin_Theta = std::sqrt(sin2);
            pos.Cos_Theta = std::sqrt(1.0f - sin2);
            pos.Tan_Theta = pos.Sin_Theta / pos.Cos_Theta;
            const float theta = std::atan(std::sqrt(sin2 / (1.0f - sin2))) * Degrees;
            Refinement_Broadening::Reflection_Peak_Shift(job, pattern, stored_count, w, v[0], v[1], v[2], phase,
                                                         pos.Tan_Theta, pos.Shift, q, form);
            pos.p = 2.0f * theta + pos.Shift;
            const float sin_2theta = 2.0f * pos.Sin_Theta * pos.Cos_Theta;
            const float cos_2theta = 1.0f - 2.0f * sin2;
            const float sycos = pat.Pattern_Value[1], sysin = pat.Pattern_Value[2];
            const float t_sys = sysin * sin_2theta + sycos * (pat.Job_Ilo_Switch ? cos_2theta : pos.Cos_Theta);
            pos.x = zero + t_sys + pos.p;
            break;
        }
    }
    return pos;
}

namespace {

// One component of a reflection as the width steps read and fill it: where it is stored, the
// kind of pattern, its position terms and the widths from the instrument and the sample.
struct Width_Reflection {
    const Pattern_Record& pat;
    const Phase_Pattern_Record& r;
    int pattern = 0, phase = 0, w = 0, n = 0;
    std::int64_t row = 0, column = 0;
    bool from_list = false;
    int npr = 0;
    bool tof = false, energy = false, q_kind = false, two_theta = false;
    float two_s = 0, q = 0, d = 0, lambda = 0, t = 0, c = 0, p = 0;
    float ggi = 0, cci = 0, alfi = 0, beti = 0;  // instrumental contributions
    float S = 0, Z = 0, root_S = 0;             // strain and size
    float layer_hg2 = 0, layer_sigma2 = 0;      // layer broadening
};

// Fixed intensity factor of the component.
float Component_Lorentz_Factor(Refinement_Job& job, const Width_Reflection& x, float s, const Reflection_Position& pos) {
    if (x.two_theta)
        return Lorentz_Polarization_Absorption_Factor(job, x.phase, x.pattern, pos.Sin2_Theta, pos.Sin_Theta, pos.Cos_Theta,
                                                      x.p, x.w);
    if (x.tof || x.energy)
        return Lorentz_Polarization_Absorption_Factor(job, x.phase, x.pattern, x.d, 0.0f, 0.0f, x.p, x.w);
    // Q and S patterns: the constant-wavelength factor at the Bragg angle of the pattern's
    // wavelength; without a usable wavelength there is no angle and no factor.
    const float sin2 = s * s * x.lambda * x.lambda;
    if (sin2 >= 1.0e-10f && sin2 < 1.0f)
        return Lorentz_Polarization_Absorption_Factor(job, x.phase, x.pattern, sin2, std::sqrt(sin2),
                                                      std::sqrt(1.0f - sin2), x.p, x.w);
    return 1.0f;
}

// Instrumental contributions (from the resolution file), strain and size of the component.
void Instrument_And_Sample_Widths(Refinement_Job& job, Width_Reflection& x, const std::array<float, 3>& v,
                                  const Quadratic_Form& form) {
    auto& ref = job.Reflection_Arrays;
    const std::int64_t row = x.row, column = x.column;
    ref.GGI(row, column) = 0.0f;
    ref.CCI(row, column) = 0.0f;
    ref.ALFI(row, column) = 0.0f;
    ref.BETI(row, column) = 0.0f;
    if (x.pat.Res != 0) {
        if (x.two_theta)
            Instrumental_Widths_At_Reflection(job, x.pattern, x.w, x.n, x.p, x.t * x.t, x.t, x.c);
        else if (x.tof && x.pat.Resolution.List_Count > 0)
            Interpolate_Resolution_List(job, x.pattern, x.n, x.d);
        else if (x.energy)
            Instrumental_Widths_At_Reflection(job, x.pattern, x.w, x.n, x.p, x.p * x.p, x.p, 1.0f);
    }
    x.ggi = ref.GGI(row, column);
    x.cci = ref.CCI(row, column);
    x.alfi = ref.ALFI(row, column);
    x.beti = ref.BETI(row, column);
    Refinement_Broadening::STRAIN(job, x.pattern, x.n, v[0], v[1], v[2], x.phase, x.S, x.q, form);
    Refinement_Broadening::Size_Broadening_Harmonics(job, x.pattern, x.n, x.w, v[0], v[1], v[2], x.phase, x.Z, x.q, form);
    x.root_S = root_or_zero(x.S);
}

// Squared layer-broadening width: Gaussian FWHM^2 at constant wavelength, sigma^2 in time of flight.
void Layer_Broadening_Widths(Width_Reflection& x, const Layer_Terms& layer) {
    if (x.two_theta && x.c != 0.0f) {
        const float term = layer.L * float(360.0 / Pi) * x.lambda / x.c;
        x.layer_hg2 = term * term;
    } else if (x.tof) {
        const float term = layer.L * (x.pat.Pattern_Value[1] + x.pat.Dtt1_i) * x.d;
        x.layer_sigma2 = term * term / Eight_Ln2;
    }
}

// The working widths of the component: the second set for the second wavelength when the
// pattern has one. At constant wavelength the Gaussian U, V, W follow Caglioti, Paoletti & Ricci
// (1958), Nucl. Instrum. 3, 223, the Lorentzian X tan + Y/cos Thompson, Cox & Hastings (1987),
// J. Appl. Cryst. 20, 79.
struct Working_Widths {
    float U = 0, V = 0, W = 0, X = 0, Y = 0, gausiz = 0, xi = 0, mix_g = 0;
};

Working_Widths Component_Working_Widths(const Width_Reflection& x) {
    const Phase_Pattern_Record& r = x.r;
    const bool second = x.w == 2 && x.pat.Lambda2_UVW == 1;
    Working_Widths g;
    g.U = slot(r, second ? 43 : 3);
    g.V = slot(r, second ? 44 : 4);
    g.W = slot(r, second ? 45 : 5);
    g.X = slot(r, 15);
    g.Y = slot(r, 16);
    g.gausiz = slot(r, 34);
    g.xi = slot(r, 33);
    g.mix_g = (1.0f - g.xi) * (1.0f - g.xi);
    return g;
}

// Time-of-flight widths, with the resolution file's values added.
void Tof_Widths(const Width_Reflection& x, const Working_Widths& g, bool with_layer, float& sigma2, float& hg,
                float& hl) {
    const Phase_Pattern_Record& r = x.r;
    const auto& res = x.pat.Resolution;
    const float d = x.d;
    const float sig2 = slot(r, 3) + res.Sig2_i, sig1 = slot(r, 4) + res.Sig1_i, sig0 = slot(r, 5) + res.Sig0_i;
    const float gam2 = slot(r, 46) + res.Gamma2_i, gam1 = slot(r, 47) + res.Gamma1_i;
    const float gam0 = slot(r, 48) + res.Gamma0_i, lstr = slot(r, 49);
    sigma2 = sig0 + x.ggi + ((sig2 + g.gausiz) * d * d + sig1 + g.mix_g * x.S) * d * d +
             (with_layer ? x.layer_sigma2 : 0.0f);
    hg = root_or_zero(Eight_Ln2 * sigma2);
    hl = gam0 + (gam1 + lstr + g.xi * x.root_S) * d + (gam2 + x.Z) * d * d;
}

void Store_Voigt_Widths(Refinement_Job& job, const Width_Reflection& x, float hg, float hl, float halfg) {
    auto& ref = job.Reflection_Arrays;
    float h = 0.0f, eta = 0.0f;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, hl, h, eta);
    ref.REFS(x.row, 0, x.column) = h;
    ref.GAM(x.row, x.column) = eta;
    ref.HALFG(x.row, x.column) = halfg;
    ref.HALFL(x.row, x.column) = hl;
}

// Profile 7: Gaussian and Lorentzian widths combined into a pseudo-Voigt.
void Pseudo_Voigt_Profile_Widths(Refinement_Job& job, const Width_Reflection& x, const Working_Widths& g) {
    auto& ref = job.Reflection_Arrays;
    const float t = x.t, c = x.c, p = x.p, S = x.S;
    if (x.two_theta) {
        const float strain_g = x.from_list ? S : g.mix_g * S;
        const float strain_l = x.from_list ? 0.0f : g.xi * x.root_S;
        const float hg =
            root_or_zero((g.U + strain_g) * t * t + g.V * t + g.W + g.gausiz / (c * c) + x.ggi + x.layer_hg2);
        const float hl = (g.X + strain_l) * t + (g.Y + x.Z) / c + x.cci;
        Store_Voigt_Widths(job, x, hg, hl, hg);
    } else if (x.tof) {
        float sigma2 = 0.0f, hg = 0.0f, hl = 0.0f;
        Tof_Widths(x, g, true, sigma2, hg, hl);
        Store_Voigt_Widths(job, x, hg, hl, sigma2);
        ref.REFS(x.row, 4, x.column) = 0.0f;
        ref.REFS(x.row, 5, x.column) = 0.0f;
    } else if (x.energy) {
        const float strain_g = x.from_list ? S : g.mix_g * S;
        const float strain_l = x.from_list ? 0.0f : g.xi * x.root_S;
        const float hg = root_or_zero(g.W + g.gausiz + (g.V + (g.U + strain_g) * p) * p + x.ggi);
        const float hl = g.Y + x.Z + (g.X + strain_l) * p + x.cci;
        Store_Voigt_Widths(job, x, hg, hl, hg);
    }
    // Q and S patterns: this profile defines no width.
}

// Constant-wavelength widths of the other profiles (with the right-hand widths of profile 11).
void Two_Theta_Profile_Widths(Refinement_Job& job, const Width_Reflection& x, const Working_Widths& g,
                              const Reflection_Position& pos) {
    auto& ref = job.Reflection_Arrays;
    const Phase_Pattern_Record& r = x.r;
    const float t = x.t, c = x.c, S = x.S;
    const float t2 = t * t;
    const float base = g.gausiz / (c * c);
    float h2 = (g.U + S) * t2 + g.V * t + g.W + base;
    if (x.npr == 11 && pos.x <= 90.0f) h2 += slot(r, 41) / t2;
    if (x.from_list) h2 += x.layer_hg2;
    ref.REFS(x.row, 0, x.column) = root_or_zero(h2);
    if (x.npr == 11) {
        const float ur = slot(r, 46), vr = slot(r, 47), wr = slot(r, 48);
        float r2 = x.from_list ? ur * t2 + vr * t + wr : (ur + S) * t2 + vr * t + wr + base;
        if (pos.x > 90.0f) r2 += slot(r, 42) / t2;
        ref.HALFL(x.row, x.column) = root_or_zero(r2);
    }
}

// Time-of-flight widths of the other profiles with the exponential decay constants by the
// pattern's profile; their coefficients count only for profiles 8 and above.
void Tof_Profile_Widths(Refinement_Job& job, const Width_Reflection& x, const Working_Widths& g,
                        const Reflection_Position& pos) {
    auto& ref = job.Reflection_Arrays;
    const Phase_Pattern_Record& r = x.r;
    const auto& res = x.pat.Resolution;
    const float d = x.d;
    float sigma2 = 0.0f, hg = 0.0f, hl = 0.0f;
    Tof_Widths(x, g, x.from_list, sigma2, hg, hl);
    Store_Voigt_Widths(job, x, hg, hl, sigma2);
    const bool decay = x.npr >= 8;
    auto coefficient = [&](int s_slot, float inst) { return decay ? slot(r, s_slot) + inst : 0.0f; };
    const float alph0 = coefficient(14, res.Alpha0_i), beta0 = coefficient(35, res.Beta0_i);
    const float alph1 = coefficient(36, res.Alpha1_i), beta1 = coefficient(37, res.Beta1_i);
    float alpha = 0.0f, beta = 0.0f;
    if (x.pat.Npr == 9) {
        alpha = alph0 + x.alfi + alph1 / d;
        beta = beta0 + x.beti + beta1 / (d * d * d * d);
    } else if (x.pat.Npr == 10) {
        const float alph0t = coefficient(60, res.Alpha0t_i), beta0t = coefficient(61, res.Beta0t_i);
        const float alph1t = coefficient(62, res.Alpha1t_i), beta1t = coefficient(63, res.Beta1t_i);
        const float ne = pos.ne;
        alpha = reciprocal_or_zero((alph0 + alph1 * d) * ne + (alph0t - alph1t / d) * (1.0f - ne));
        beta = reciprocal_or_zero((beta0 + beta1 * d) * ne + (beta0t - beta1t / d) * (1.0f - ne));
    } else if (x.pat.Npr == 13) {
        const float b = x.pat.Pattern_Value[8];
        alpha = reciprocal_or_zero(alph0 + alph1 * b * d) + x.alfi;
        beta = x.beti + reciprocal_or_zero(beta0);
    } else {
        return;
    }
    ref.REFS(x.row, 4, x.column) = alpha;
    ref.REFS(x.row, 5, x.column) = beta;
}

}  // namespace

void Set_Reflection_Profile_Widths(Refinement_Job& job, int pattern, int phase, int w, const std::array<float, 3>& v, float s, int n,
                                   float moment_factor, Reflection_Profile_Caller caller,
                                   const Reflection_Position& pos) {
    auto& ref = job.Reflection_Arrays;
    // A dropped component has no angle to build widths on; a slot outside the arrays is not
    // the caller's to write.
    if (pos.Dropped || pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases || n < 1 ||
        !ref.REFS.Allocated || n > ref.REFS.Rows || pattern > ref.REFS.Columns)
        return;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& r = pat.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Width_Reflection x{pat, r, pattern, phase, w, n, n - 1, pattern - 1,
                       caller == Reflection_Profile_Caller::Reflection_List, phase_profile(pat, r)};
    const Quadratic_Form form = metric_form(r);
    x.two_s = 2.0f * s;
    x.q = x.two_s * x.two_s;
    x.d = pos.d;
    x.lambda = wavelength(pat, w);
    x.tof = pat.Uni == 1;
    x.energy = pat.Uni == 2;
    x.q_kind = pat.Uni == 3;
    const bool s_kind = pat.Uni == 4;
    x.two_theta = !x.tof && !x.energy && !x.q_kind && !s_kind;
    x.t = pos.Tan_Theta;
    x.c = pos.Cos_Theta;
    x.p = pos.p;

    // Step 4: fixed intensity factor and the instrumental contributions.
    const float lp = Component_Lorentz_Factor(job, x, s, pos);
    Instrument_And_Sample_Widths(job, x, v, form);

    // Step 5: layer broadening.
    const Layer_Terms layer = layer_terms(ph, r, v, x.two_s);
    Layer_Broadening_Widths(x, layer);

    // Step 6: widths.
    const Working_Widths g = Component_Working_Widths(x);
    const std::int64_t row = x.row, column = x.column;
    if (x.npr == 7) {
        Pseudo_Voigt_Profile_Widths(job, x, g);
    } else if (x.two_theta) {
        Two_Theta_Profile_Widths(job, x, g, pos);
    } else if (x.tof) {
        Tof_Profile_Widths(job, x, g, pos);
    } else if (x.energy) {
        const float p = x.p;
        ref.REFS(row, 0, column) = root_or_zero(x.Z + g.gausiz + g.W + (g.V + (g.U + x.S) * p) * p);
    } else {
        const float sum = x.Z + g.gausiz + g.W + (g.V + x.S + g.U * x.two_s) * x.two_s;
        ref.REFS(row, 0, column) = std::fabs(x.q_kind ? float(2.0 * Pi) * sum : sum);
    }

    // Step 7: position, fixed factor and d (one meaning of column 4 for every kind).
    ref.REFS(row, 1, column) = x.p;
    ref.REFS(row, 2, column) = lp * moment_factor * layer.Factor;
    ref.REFS(row, 3, column) = x.d;
}

}  // namespace Refinement_Setup
