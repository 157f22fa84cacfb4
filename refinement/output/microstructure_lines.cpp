// One line of the microstructure file per reflection: the observed and instrumental widths,
// the sample's integral breadths, and the apparent size and maximum strain that the size and
// strain parameters of the phase give along the reflection's direction.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/microstructure_file.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

constexpr float Pi = 3.14159265f;
constexpr float Degree = Pi / 180.0f;
constexpr float Gauss_Breadth = 2.1289341f;  // sqrt(pi / ln 2)

// Profile slots of a phase in a pattern.
constexpr int Slot_U = 3, Slot_Metric = 6, Slot_X = 15, Slot_Y = 16, Slot_Xi = 33, Slot_GauSiz = 34;

// Total width and mixing of a pseudo-Voigt of Gaussian and Lorentzian widths hg and hl; both 0
// when the widths vanish (the width function divides by the total width).
void Total_Width(float hg, float hl, float& h, float& eta) {
    h = 0.0f;
    eta = 0.0f;
    if (std::fabs(hg) + std::fabs(hl) < 1.0e-6f) return;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(hg, hl, h, eta);
}

// Integral breadth of a pseudo-Voigt of width h and mixing eta, in the unit of h.
float Integral_Breadth(float h, float eta) { return 0.5f * h / (eta / Pi + (1.0f - eta) / Gauss_Breadth); }

void Write_Line(Refinement_Job& job, std::string_view format, const auto&... items) {
    Record_Microstructure_Write(job, runtime::Write(Microstructure_Unit, format, items...));
}

// The reflection's widths as refined: the observed profile's total width and mixing, its
// Gaussian and Lorentzian parts with the instrument's, and the special reflection's own terms.
struct Reflection_Widths {
    float h_tot = 0, two_theta = 0, d = 0, s = 0, eta_tot = 0;
    float hgo = 0, hlo = 0, hgi = 0, hli = 0;
    float d_hg2 = 0, d_hl = 0;  // D-HG^2, D-HL
};

// Step 1: the reflection's inputs. A reflection without a d-spacing has no reciprocal distance
// and gives no line (false).
bool Read_Reflection_Widths(const Refinement_Job& job, const Pattern_Record& pat, const Phase_Pattern_Record& pp,
                            std::int64_t row, std::int64_t col, Reflection_Widths& w) {
    const auto& ref = job.Reflection_Arrays;
    w.h_tot = ref.REFS(row, 0, col);
    w.two_theta = ref.REFS(row, 1, col);
    w.d = ref.REFS(row, 3, col);
    if (!(w.d > 0.0f)) return false;
    const float d = w.d;
    w.s = 1.0f / d;
    w.eta_tot = ref.GAM(row, col);
    w.hgo = ref.HALFG(row, col);
    w.hlo = ref.HALFL(row, col);
    if (pat.Uni == 0) {
        w.hgi = std::sqrt(std::fmax(ref.GGI(row, col), 0.0f));
        w.hli = ref.CCI(row, col);
    } else if (pat.Uni == 1) {
        const Instrument_Resolution_Record& irf = pat.Resolution;
        w.hgo = 2.35482f * std::sqrt(std::fmax(w.hgo, 0.0f));
        w.hgi = 2.35482f * std::sqrt(std::fmax((irf.Sig2_i * d * d + irf.Sig1_i) * d * d + irf.Sig0_i, 0.0f));
        w.hli = irf.Gamma1_i * d + irf.Gamma0_i + irf.Gamma2_i * d * d;
    }
    // The reflection's own width terms (D-HG^2, D-HL) when it is a special reflection.
    if (ref.SPEC_REF(row, col) & 1) {
        const int c = ref.ICOD(row, col);
        if (c >= 1 && c + 1 <= Profile_Slots) {
            w.d_hg2 = pp.Profile_Value[std::size_t(c - 1)];
            w.d_hl = pp.Profile_Value[std::size_t(c)];
        }
    }
    return true;
}

// Step 8: the strain and size shares of the sample profile, each as total width and mixing.
struct Sample_Shares {
    float h_st = 0.0f, eta_st = 0.0f, h_sz = 0.0f, eta_sz = 0.0f;
};

Sample_Shares Strain_And_Size_Shares(const Phase_Pattern_Record& pp, const Reflection_Widths& w, float dst2, float f_sz) {
    auto value = [&](int slot) { return pp.Profile_Value[std::size_t(slot - 1)]; };
    const float theta = 0.5f * w.two_theta * Degree;
    const float c = std::cos(theta), t = std::tan(theta);
    const float xi = value(Slot_Xi);
    const float hgs = t * std::sqrt(std::fabs(w.d_hg2 + dst2 * (1.0f - xi) * (1.0f - xi) + value(Slot_U)));
    const float hls = t * (value(Slot_X) + xi * std::sqrt(std::fabs(dst2)));
    // At 2theta = 180 degrees the size widths have no finite value: no size share.
    const bool cos_ok = std::fabs(c) > 1.0e-6f;
    const float hlz = cos_ok ? (w.d_hl + f_sz + value(Slot_Y)) / c : 0.0f;
    const float hgz = cos_ok ? std::sqrt(std::fabs(value(Slot_GauSiz))) / c : 0.0f;
    Sample_Shares out;
    Total_Width(hgs, hls, out.h_st, out.eta_st);
    Total_Width(hgz, hlz, out.h_sz, out.eta_sz);
    return out;
}

// Step 9: integral breadths in reciprocal-lattice units.
struct Reciprocal_Breadths {
    float beta_g = 0, beta_l = 0, beta = 0, beta_vo = 0, beta_pv = 0, beta_strain = 0, beta_size = 0;
};

// lambda: the wavelength of the reflection's own row (its position is that of lambda), which
// the observed and the strain breadths take. size_lambda: the wavelength the size widths are
// referred to; the profile gives the size widths (Y, GauSiz over cos theta) to both wavelengths
// unscaled, so they stand for the size of the first one.
Reciprocal_Breadths Breadths_In_Reciprocal_Units(float lambda, float size_lambda, const Reflection_Widths& w, float hl,
                                                 float beta_vo, float beta_pv, const Sample_Shares& sh) {
    const float theta = 0.5f * w.two_theta * Degree;
    const float c = std::cos(theta);
    const float hgo = w.hgo, hgi = w.hgi;
    Reciprocal_Breadths b;
    const float f = lambda > 0.0f ? c / lambda : 0.0f;
    const float f_size = size_lambda > 0.0f ? c / size_lambda : 0.0f;
    b.beta_g =
        std::sqrt(std::fabs((0.018578455f * hgo) * (0.018578455f * hgo) - (0.018578455f * hgi) * (0.018578455f * hgi))) * f;
    b.beta_l = 0.027415568f * hl * f;
    b.beta_vo = beta_vo * (Degree * f);
    b.beta_pv = beta_pv * (Degree * f);
    b.beta = b.beta_l;
    if (b.beta_g > 1.0e-8f) {
        const float k = std::fabs(b.beta_l / (1.7724539f * b.beta_g));
        b.beta = b.beta_g / ((-0.88622695f - 0.234f * std::exp(-2.176f * k)) * k + 0.5f * std::sqrt(Pi * k * k + 4.0f));
    }
    b.beta_strain = Integral_Breadth(sh.h_st, sh.eta_st) * Degree * f;
    b.beta_size = Integral_Breadth(sh.h_sz, sh.eta_sz) * Degree * f_size;
    return b;
}

}  // namespace

void List_Reflection_Microstructure(Refinement_Job& job, int pattern, int phase, const Final_Reflection& r, Microstructure_Sums& sums,
                                    int& no_size, int& no_strain) {
    no_size = 0;
    no_strain = 0;
    const auto& ref = job.Reflection_Arrays;
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases || r.u < 1 ||
        r.u > ref.REFS.Rows || pattern > ref.REFS.Columns) {
        no_size = no_strain = 1;
        return;
    }
    const std::int64_t row = r.u - 1, col = pattern - 1;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    auto value = [&](int slot) { return pp.Profile_Value[std::size_t(slot - 1)]; };

    Reflection_Widths w;
    if (!Read_Reflection_Widths(job, pat, pp, row, col, w)) {
        no_size = no_strain = 1;
        return;
    }
    const float s = w.s, hgo = w.hgo, hgi = w.hgi, hlo = w.hlo, hli = w.hli;

    // Step 2: the real indices (a satellite carries its propagation vector).
    const float hr = r.Hr[0], kr = r.Hr[1], lr = r.Hr[2];
    const bool satellite = job.Phase[std::size_t(phase - 1)].Nvk != 0 && r.Ivk != 0;

    // Steps 3 and 4: the observed profile's breadth and the sample's widths.
    const float beta_vo = Integral_Breadth(w.h_tot, w.eta_tot);
    const float hg2 = hgo * hgo - hgi * hgi;
    const float hl = hlo - hli;
    float h_s = 0.0f, eta_s = 0.0f;
    Total_Width(std::sqrt(std::fabs(hg2)), hl, h_s, eta_s);
    const float beta_pv = Integral_Breadth(h_s, eta_s);

    // Step 5: instrumental widths above the observed ones.
    if (hg2 < 0.0f || hl < 0.0f) {
        Write_Line(job, "(7F8.4,3I6,I6,A)", s, hgo, hgi, hlo, hli, hg2, hl, r.h, r.k, r.l, r.Ivk, " <- Resolution limited");
        no_size = no_strain = 1;
        return;
    }

    // Step 6: the anisotropic strain and size terms along the reflection.
    Refinement_Broadening::Quadratic_Form g{};
    g[0][0] = value(Slot_Metric);
    g[1][1] = value(Slot_Metric + 1);
    g[2][2] = value(Slot_Metric + 2);
    g[1][2] = value(Slot_Metric + 3);
    g[0][2] = value(Slot_Metric + 4);
    g[0][1] = value(Slot_Metric + 5);
    float dst2 = 0.0f, f_sz = 0.0f;
    Refinement_Broadening::STRAIN(job, pattern, r.u, hr, kr, lr, phase, dst2, s * s, g);
    Refinement_Broadening::Size_Broadening_Harmonics(job, pattern, r.u, 1, hr, kr, lr, phase, f_sz, s * s, g);

    // Step 7: only constant-wavelength patterns get the analysis.
    if (pat.Uni != 0) return;
    const Sample_Shares shares = Strain_And_Size_Shares(pp, w, dst2, f_sz);
    // A reflection of the second wavelength (code 2) lies where lambda2 puts it.
    const float lambda = r.Code == 2 && pat.Lambda2 > 0.0f ? pat.Lambda2 : pat.Lambda1;
    const Reciprocal_Breadths b = Breadths_In_Reciprocal_Units(lambda, pat.Lambda1, w, hl, beta_vo, beta_pv, shares);

    // Steps 10 and 11: apparent size and maximum strain.
    float size = 99999.0f;
    if (b.beta_size < 1.0e-5f) {
        no_size = 1;
    } else {
        size = 1.0f / b.beta_size;
        sums.Size_Sum += size;
        sums.Size_Sum2 += double(size) * double(size);
    }
    float strain = 0.0f;
    if (b.beta_strain < 1.0e-5f) {
        no_strain = 1;
    } else {
        strain = 0.5f * b.beta_strain / s * 10000.0f;
        sums.Strain_Sum += strain;
        sums.Strain_Sum2 += double(strain) * double(strain);
    }

    // Step 12: the line.
    if (satellite) {
        Write_Line(job, "(9F10.4,F10.2,F10.4,3F6.2,2X,3F8.4,2F10.2,F10.4)", s, hgo, hgi, hlo, hli, b.beta_g * 1000.0f,
                   b.beta_l * 1000.0f, b.beta * 1000.0f, b.beta_vo * 1000.0f, size, strain, hr, kr, lr, w.two_theta,
                   w.h_tot, w.eta_tot, r.Icalc, r.Iobs, b.beta_pv * 1000.0f);
    } else {
        Write_Line(job, "(9F10.4,F10.2,F10.4,3I6,2X,3F8.4,2F10.2,F10.4)", s, hgo, hgi, hlo, hli, b.beta_g * 1000.0f,
                   b.beta_l * 1000.0f, b.beta * 1000.0f, b.beta_vo * 1000.0f, size, strain, r.h, r.k, r.l, w.two_theta,
                   w.h_tot, w.eta_tot, r.Icalc, r.Iobs, b.beta_pv * 1000.0f);
    }
}

}  // namespace Refinement_Output
