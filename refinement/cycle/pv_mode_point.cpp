// Profile points of the pseudo-Voigt calculation modes: the Bragg intensity of a point from
// the reflections of its window, the derivative of the calculated profile with respect to
// every refined parameter, and the point's terms of the normal equations.
#include "refinement/cycle/pv_mode_point.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/pv_mode_reflection.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/point_weighting.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Fixed_Width = 1.0e-10f;
constexpr float No_Axial_D_L = 1.0e-5f;

constexpr int Slot_Scale = 1, Slot_Asy1 = 14, Slot_Xi = 33, Slot_Asy2 = 35, Slot_S_L = 41, Slot_D_L = 42;

// The roles of a row taken from DERSTO when the slot's sparse row is not at hand, grown to
// MaxPARAM once. The point routine runs on the threads of a block pass, each with its own map
// (no entry is kept from one call to the next: each call sets the entries it reads and puts
// them back).
thread_local std::vector<PV_Role> Fallback_Map;

int refined_count(Refinement_Job& job) {
    return std::clamp(job.Job.N_Refined_Parameters, 0, int(job.Parameter_Arrays.DERIV.size()));
}

}  // namespace

void Accumulate_Profile_Derivatives_PV(Refinement_Job& job, int n, int k, int slot, int special_code, float pk,
                                       float omega, float fa, float fb, float a, bool plain,
                                       const PV_Peak_Derivatives& peak) {
    const int npar = refined_count(job);
    if (npar <= 0 || !(omega * a > 1.0e-10f)) return;
    const Reflection_Arrays_Record& ra = job.Reflection_Arrays;
    const Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    const int r = k - 1, c = n - 1, o = slot - 1;
    const Packed_Reflection code = Decode_Reflection_Code(ra.IREFS(r, c));
    if (code.Phase < 1 || code.Phase > Max_Phases) return;
    const float xi =
        job.Per_Pattern_Block[std::size_t(c)].Phase[std::size_t(code.Phase - 1)].Profile_Value[Slot_Xi - 1];

    // Chain factors of the peak's quantities, relative to the peak factor pk = A Omega ...
    const float H = peak.H > 0.0f ? peak.H : 1.0f;
    const float inv_omega = 1.0f / omega;
    const float z = peak.Delta / H;
    const float f_P = peak.d_Position * inv_omega - peak.dA_dz / (H * a);
    const float f_H = peak.d_H * inv_omega - peak.dA_dz * z / (H * a);
    const float f_eta = peak.d_Eta * inv_omega;
    const float HG = ra.HALFG(r, c), HL = ra.HALFL(r, c);
    float dh_dhg = 0, dh_dhl = 0, de_dhg = 0, de_dhl = 0;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives(HG, HL, ra.REFS(r, 0, c), dh_dhg, dh_dhl, de_dhg, de_dhl);
    // A width fixed at 1.0e-10 does not follow its parameters.
    const float g_half = HG > Fixed_Width ? (f_H * dh_dhg + f_eta * de_dhg) / (2.0f * HG) : 0.0f;
    const float f_HL = HL != Fixed_Width ? f_H * dh_dhl + f_eta * de_dhl : 0.0f;
    const float t = pa.TANN[std::size_t(o)];
    const float hss = pa.HSS[std::size_t(o)];

    const PV_Slot_Row* row = PV_Slot_Row_Of(job, slot, n, k);
    const float sign = row ? row->Strain_Sign : 1.0f;
    std::array<float, 11> factor{};
    factor[std::size_t(PV_Role::Intensity)] = 1.0f;
    factor[std::size_t(PV_Role::Gauss_Square)] = g_half;
    factor[std::size_t(PV_Role::Lorentz)] = f_HL;
    factor[std::size_t(PV_Role::Lorentz_X)] = t * f_HL;
    factor[std::size_t(PV_Role::Strain)] =
        (1.0f - xi) * (1.0f - xi) * t * 2.0f * g_half + (hss > 0.0f ? xi * sign / hss * f_HL : 0.0f);
    factor[std::size_t(PV_Role::Xi)] = f_HL + (xi - 1.0f) * sign * hss * t * 2.0f * g_half;
    factor[std::size_t(PV_Role::Position)] = f_P;
    factor[std::size_t(PV_Role::Axial_S)] = peak.Asymmetry ? peak.d_S_L * inv_omega : 0.0f;
    factor[std::size_t(PV_Role::Axial_D)] = peak.Asymmetry ? peak.d_D_L * inv_omega : 0.0f;
    factor[std::size_t(PV_Role::Asymmetry_A)] = fa / a;
    factor[std::size_t(PV_Role::Asymmetry_B)] = fb / a;
    for (float& f : factor) f *= pk;

    float* deriv = Point_Derivative_Row(job);
    if (row) {
        const int* number = row->Number.data();
        const float* value = row->Value.data();
        const PV_Role* role = row->Role.data();
        for (int j = 0; j < row->Count; ++j) deriv[number[j] - 1] += value[j] * factor[std::size_t(role[j])];
        return;
    }
    // A row that was not left by the reflection routine: its roles from the phase's tables.
    if (Fallback_Map.size() < std::size_t(npar)) Fallback_Map.resize(std::size_t(npar), PV_Role::Intensity);
    std::array<PV_Role_Entry, Max_PV_Role_Entries> roles;
    const int nroles = PV_Role_List(job, n, k, special_code, plain, roles);
    for (int j = 0; j < nroles; ++j) Fallback_Map[std::size_t(roles[std::size_t(j)].Number - 1)] = roles[std::size_t(j)].Role;
    for (int j = 0; j < npar; ++j) {
        const float v = pa.DERSTO(o, j);
        if (v != 0.0f) deriv[j] += v * factor[std::size_t(Fallback_Map[std::size_t(j)])];
    }
    for (int j = 0; j < nroles; ++j) Fallback_Map[std::size_t(roles[std::size_t(j)].Number - 1)] = PV_Role::Intensity;
}

// Adds one point's terms to the normal equations: only its non-zero derivatives enter.
static void Add_Point_Normal_Terms(Refinement_Job& job, const float* deriv, int npar, float residual, float weight) {
    // the job's row of the parameter numbers with a non-zero derivative, grown to MaxPARAM once
    std::vector<int>& Nonzero = job.Cycle_Work.PV_Nonzero;
    if (Nonzero.size() < std::size_t(npar)) Nonzero.resize(std::size_t(npar));
    int nz = 0;
    for (int j = 0; j < npar; ++j)
        if (deriv[j] != 0.0f) Nonzero[std::size_t(nz++)] = j;
    float* vx = job.Parameter_Arrays.VX.data();
    auto& rjac = job.Parameter_Arrays.RJAC;
    const std::int64_t rows = rjac.Rows;
    float* m = rjac.data();
    for (int u = 0; u < nz; ++u) {
        const int a = Nonzero[std::size_t(u)];
        const float w = deriv[a] * weight;
        vx[a] += residual * w;
        for (int v = u; v < nz; ++v) {
            const int b = Nonzero[std::size_t(v)];
            m[a + rows * b] += w * deriv[b];
        }
    }
}

void Profile_Point_Pseudo_Voigt(Refinement_Job& job, int i, int n, float x) {
    const int npar = refined_count(job);
    float* deriv = Point_Derivative_Row(job);
    std::fill(deriv, deriv + npar, 0.0f);
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Reflection_Arrays_Record& ra = job.Reflection_Arrays;
    const Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    Pattern_Point_Arrays_Record& pp = job.Pattern_Point_Arrays;
    const int c = n - 1;
    const bool derivatives = std::abs(pat.Job) < 2 && npar > 0;
    float yc = 0.0f;

    // The point's window of reflections, first + MaxREFLX x last.
    const int max_reflx = std::max(job.Refinement_Limits.MaxREFLX, 1);
    const int max_overl = std::max(job.Refinement_Limits.MaxOVERL, 1);
    const int kr = pp.KR(i - 1, c);
    const int first = kr == max_reflx ? 0 : kr % max_reflx;
    const int last = kr == max_reflx ? 0 : (kr / max_reflx) % max_reflx;
    const float zero = pat.Pattern_Value[0], sycos = pat.Pattern_Value[1], sysin = pat.Pattern_Value[2];
    const float wdt2 = pat.Wdt * pat.Wdt;

    const auto& phases = job.Phase;
    for (int j = first; first != 0 && j <= last; ++j) {
        const int r = j - 1;
        const Packed_Reflection code = Decode_Reflection_Code(ra.IREFS(r, c));
        if (code.Phase < 1 || code.Phase > Max_Phases) continue;
        const Phase_Pattern_Record& ppr = pat.Phase[std::size_t(code.Phase - 1)];
        if (ppr.Contribution == 0) continue;
        const int slot = j % max_overl + 1;
        const float two_theta = ra.REFS(r, 1, c);
        const bool asy = two_theta <= pat.AsyLim;
        const float H = ra.REFS(r, 0, c);
        if (!(H > 0.0f)) continue;
        const float P = Systematic_Peak_Position(zero, sycos, sysin, pat.Job_Ilo_Switch, two_theta);
        const float delta = x - P;
        const float x2 = delta * delta / (H * H);
        if (x2 > wdt2) continue;
        const float s_l = ra.SL_I(r, c) + ppr.Profile_Value[Slot_S_L - 1];
        float d_l = ra.DL_I(r, c) + ppr.Profile_Value[Slot_D_L - 1];
        const bool no_d_l = d_l < No_Axial_D_L;
        if (no_d_l) d_l = 0.0f;
        const float eta = ra.GAM(r, c);

        // Asymmetry factor of the two odd terms.
        Odd_Term_Asymmetry odd;
        if (asy)
            odd = Odd_Term_Asymmetry_At(delta / H, pa.TANN[std::size_t(slot - 1)], pa.TANN2[std::size_t(slot - 1)],
                                        ppr.Profile_Value[Slot_Asy1 - 1], ppr.Profile_Value[Slot_Asy2 - 1],
                                        ppr.Profile_Value[Slot_Asy2], ppr.Profile_Value[Slot_Asy2 + 1], false);
        const float a = odd.A, fa = odd.Fa, fb = odd.Fb, da_dz = odd.dA_dz;

        // The axial-divergence profile needs a divergence to integrate over; without S_L and
        // D_L it is the plain pseudo-Voigt.
        PV_Peak_Derivatives peak;
        peak.H = H;
        peak.Delta = delta;
        peak.dA_dz = da_dz;
        peak.Asymmetry = asy && (s_l > 0.0f || d_l > 0.0f);
        LTMD_Profile_Functions::Axial_Divergence_Profile(eta, H, s_l, d_l, x, P, peak.d_Position, peak.d_H, peak.d_Eta,
                                                         peak.d_S_L, peak.d_D_L, peak.Omega, peak.Asymmetry, no_d_l);
        const float pk = a * peak.Omega * ppr.Profile_Value[Slot_Scale - 1] * ra.REFS(r, 2, c);
        yc += pk * ra.FF(r, c) * ra.CORR(r, c);
        if (derivatives) {
            const bool special = !ra.SPEC_REF.empty() && (ra.SPEC_REF(r, c) & 1) != 0;
            const int code_j = special ? ra.ICOD(r, c) : 0;
            const Phase_Record& ph = phases[std::size_t(code.Phase - 1)];
            const bool plain = ph.Size_Model == 0 && ph.Str < 2;
            Accumulate_Profile_Derivatives_PV(job, n, j, slot, code_j, pk, peak.Omega, fa, fb, a, plain, peak);
        }
    }

    // Background derivatives, with the additional background profiles: the terms of the
    // places that are refined.
    if (npar > 0) {
        std::array<Background_Term, Max_Background_Terms> terms;
        const int count = Background_Derivatives(job, n, i, terms);
        for (int j = 0; j < count; ++j) {
            const int place = terms[std::size_t(j)].Place;
            if (place < 1 || place > Pattern_Parameter_Slots) continue;
            const int number = pat.Pattern_Param_Number[std::size_t(place - 1)];
            if (number >= 1 && number <= npar)
                deriv[number - 1] += pat.Pattern_Code[std::size_t(place - 1)] * terms[std::size_t(j)].Value;
        }
    }

    pp.YC(i - 1, c) = yc;

    // Normal equations: only the non-zero derivatives of the point enter.
    if (std::abs(pat.Job) >= 2 || npar <= 0) return;
    const float background = Refinement_Broadening::Point_Background(job, i, n);
    const float residual = pp.Y(i - 1, c) - yc - background;
    if (pat.Iwg == 1) {
        const int iww = pp.IWW(i - 1, c);
        if (iww != 0) pp.VAR(i - 1, c) = std::fabs((yc + background) / float(iww)) * pat.Variance_Scale;
    }
    const float var = Point_Weighting_Of(job, n).Variance(pp.VAR(i - 1, c), pp.Y(i - 1, c), yc + background);
    if (!(var > 0.0f)) return;  // a point without a variance carries no weight
    const float weight = pat.W_PAT / var;
    // in a block pass the point's row is recorded in its block, which adds its terms in point order
    if (Point_Block_Work* block = Bound_Point_Block(job)) {
        Record_Block_Point(*block, npar, residual, weight);
        return;
    }
    Add_Point_Normal_Terms(job, deriv, npar, residual, weight);
}

}  // namespace Refinement_Cycle
