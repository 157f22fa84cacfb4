// Energy-dispersive point profile and its normal-equation terms, and the pattern pass.
#include "refinement/cycle/point_terms.hpp"
#include "refinement/cycle/energy_point.hpp"

#include "refinement/cycle/energy_reflection.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;
namespace RB = Refinement_Broadening;

namespace {

constexpr std::size_t slot(int s) { return std::size_t(s - 1); }

// Below this a profile-7 value counts as no contribution (as in its derivative accumulation).
constexpr float Smallest_Contribution = 1.0e-10f;



// Chain factors of the profiles with one width H (every profile but 7): Omega = f(z2) / H with
// -d ln f / d z2 = U left by the profile function. DERSTO holds d(H^2) for the widths, dE for
// the positions (twice that for the cell), d(eta) or dm for the shape parameters.
bool Single_Width_Factors(int p, float H, float delta, float z2, float omega, const Profile_Work_State& st,
                          const Pearson_VII_Constant_Set& pearson, Role_Factors& c) {
    if (!(omega > 0.0f) || !(H > 0.0f)) return false;
    const float f_w = Width_Follows_Parameters(H) ? (2.0f * st.U * z2 - 1.0f) / (2.0f * H * H) : 0.0f;
    const float f_p = 2.0f * st.U * delta / (H * H);
    float e_shape = 0.0f;
    if (p == 5) {
        e_shape = RB::Pseudo_Voigt_Unit_Area_Log_Deta(st.Eta, z2);
    } else if (p == 6) {
        const float dd = 1.0f + pearson.K2 * z2;
        e_shape = z2 * pearson.K1 / dd + pearson.K3 - std::log(dd);
    }
    for (Profile_Role w : {Profile_Role::Width, Profile_Role::Width_Second, Profile_Role::Strain,
                           Profile_Role::GauSiz})
        Factor(c, w) = f_w;
    Factor(c, Profile_Role::Position) = f_p;
    Factor(c, Profile_Role::Cell) = 0.5f * f_p;
    Factor(c, Profile_Role::Shape1) = e_shape;
    Factor(c, Profile_Role::X) = e_shape;
    // No entries of these in an energy reflection's store; 0 keeps them out if one appears.
    for (Profile_Role z : {Profile_Role::Y, Profile_Role::Xi, Profile_Role::Size, Profile_Role::Width_Right,
                           Profile_Role::Eta_Right, Profile_Role::Eta_Right_X, Profile_Role::S_L, Profile_Role::D_L,
                           Profile_Role::Asy_Fa, Profile_Role::Asy_Fb})
        Factor(c, z) = 0.0f;
    return true;
}

// The widths (and the profile-5 mixing) follow the reflection's energy E_k = Dtt1 / d, which
// Dtt1 and the cell move: their share of d(contribution)/dvalue beyond the position's.
// DERSTO holds I dE/dDtt1 for Dtt1 and 2 I dE/dQ x dQ/dvalue for the cell and the
// propagation-vector components, of which dE_k/dQ is the part Dtt1 d / 2. `w_e` is
// d ln(contribution) / dE_k through the widths; a the reflection's weight at the point.
void Add_Energy_Width_Terms(Refinement_Job& job, int n, int ph, int s, float a, float w_e, float d) {
    if (w_e == 0.0f || !std::isfinite(w_e)) return;
    const int npar = Point_Parameter_Count(job);
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    auto& pa = job.Parameter_Arrays;
    float* deriv = Point_Derivative_Row(job);
    auto add = [&](int number, float ratio) {
        if (number >= 1 && number <= npar) deriv[number - 1] += pa.DERSTO(s - 1, number - 1) * a * w_e * ratio;
    };
    add(pat.Pattern_Param_Number[1], 1.0f);
    const float dtt1 = pat.Pattern_Value[1] + pat.Dtt1_i, dtt2 = pat.Pattern_Value[2] + pat.Dtt2_i;
    const float whole = dtt1 * d + 2.0f * dtt2;
    if (whole == 0.0f) return;
    const float ratio = dtt1 * d / (2.0f * whole);
    // each parameter number once: DERSTO already sums every quantity a number moves
    std::array<int, 6 + 3 * Max_Operators> seen{};
    int used = 0;
    auto add_once = [&](int number) {
        if (number < 1 || number > npar) return;
        for (int e = 0; e < used; ++e)
            if (seen[std::size_t(e)] == number) return;
        if (used < int(seen.size())) seen[std::size_t(used++)] = number;
        add(number, ratio);
    };
    for (int sl = 6; sl <= 11; ++sl) add_once(pp.Profile_Param_Number[slot(sl)]);
    const int nvk = std::clamp(phase.Nvk, 0, Max_Operators);
    for (int v = 0; v < nvk; ++v)
        for (int c = 0; c < 3; ++c)
            add_once(int(std::lround(phase.Propagation_Vector_Param_Numbers[std::size_t(v)][std::size_t(c)])));
}

}  // namespace

void Calc_Point_Profile_Energy(Refinement_Job& job, int i, int n, float x) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& ra = job.Reflection_Arrays;
    auto& pts = job.Pattern_Point_Arrays;
    if (i < 1 || i > pts.YC.Rows || n > pts.YC.Columns) return;
    const auto [npar, refine, first, last, maxoverl, rows] = Begin_Profile_Point(job, pat);
    Profile_Work_State st;
    st.X = x;
    float ybragg = 0.0f;
    const float wdt2 = pat.Wdt * pat.Wdt;
    const float zero = pat.Pattern_Value[0];
    const float dtt2 = pat.Pattern_Value[2] + pat.Dtt2_i;

    if (first > 0) {
        const auto& phases = job.Phase;
        for (int k = first; k <= last && k <= rows; ++k) {
            const int ph = Reflection_Code_Phase(ra.IREFS(k - 1, n - 1));
            if (ph < 1 || ph > Max_Phases) continue;
            const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
            if (pp.Contribution == 0) continue;
            const Phase_Record& phase = phases[std::size_t(ph - 1)];
            const int p = pp.Npr != 0 ? pp.Npr : pat.Npr;
            const int s = (k % maxoverl) + 1;

            // mixing parameter, or the Pearson VII exponent and its constants
            Pearson_VII_Constant_Set pearson{};
            st.Eta = 0.0f;
            if (p == 5) st.Eta = pp.Profile_Value[slot(17)] + pp.Profile_Value[slot(15)] * ra.REFS(k - 1, 1, n - 1);
            if (p == 7) st.Eta = ra.GAM(k - 1, n - 1);
            if (p == 6) {
                const float m = pp.Profile_Value[slot(17)];
                Pearson_VII_Constants(n, m, pearson);
                st.Eta = m;
                st.Pearson_Normaliser = pearson.Normaliser;
                st.Pearson_Four_M_H2 = pearson.Four_M_H2;
            }

            // peak position with the zero and the second-order term
            const float H = ra.REFS(k - 1, 0, n - 1);
            const float d = ra.REFS(k - 1, 3, n - 1);
            if (!(H > 0.0f) || !(d > 0.0f)) continue;
            const float P = zero + ra.REFS(k - 1, 1, n - 1) + dtt2 / (d * d);
            const float delta = x - P;
            st.Delta = delta;
            st.Position = P;
            st.H = H;
            st.Asymmetry = false;
            st.S_L = 0.0f;
            st.D_L = 0.0f;

            const float z2 = (delta / H) * (delta / H);
            if (z2 > wdt2) continue;
            const float omega = Profile_Function_Value(n, p, z2, P, st);
            const float a = pp.Profile_Value[slot(1)] * omega * ra.REFS(k - 1, 2, n - 1);
            ybragg += ra.FF(k - 1, n - 1) * a * ra.CORR(k - 1, n - 1);
            if (!refine || npar <= 0) continue;

            const Energy_Width_Slopes slope = Energy_Width_Slope(job, s - 1);
            if (p == 7) {
                const bool size_flag = phase.Size_Model == 0 && phase.Str < 2;
                Accumulate_Derivatives_Profile7(job, n, k, s, 0, a, omega, 0.0f, 0.0f, 1.0f, size_flag, st);
                if (!(omega > Smallest_Contribution)) continue;
                const float hg = ra.HALFG(k - 1, n - 1), hl = ra.HALFL(k - 1, n - 1);
                float dh_dhg = 0.0f, dh_dhl = 0.0f, de_dhg = 0.0f, de_dhl = 0.0f;
                RB::Pseudo_Voigt_Fwhm_Eta_Derivatives(hg, hl, H, dh_dhg, dh_dhl, de_dhg, de_dhl);
                const float g_h = st.d_H / omega, g_eta = st.d_Eta / omega;
                const float a_g = Width_Follows_Parameters(hg) ? (g_h * dh_dhg + g_eta * de_dhg) / hg : 0.0f;
                const float a_l = hl == Replaced_Width ? 0.0f : g_h * dh_dhl + g_eta * de_dhl;
                Add_Energy_Width_Terms(job, n, ph, s, a, 0.5f * a_g * slope.Gauss_Square + a_l * slope.Lorentz, d);
                continue;
            }
            Role_Factors c = Unit_Role_Factors();
            if (Single_Width_Factors(p, H, delta, z2, omega, st, pearson, c)) {
                Add_Reflection_Derivatives(job, n, ph, s, 0, a, c);
                const float w_e = Factor(c, Profile_Role::Width) * slope.Gauss_Square +
                                  Factor(c, Profile_Role::Shape1) * slope.Mixing;
                Add_Energy_Width_Terms(job, n, ph, s, a, w_e, d);
            }
        }
    }

    Close_Profile_Point(job, i, n, npar, refine, ybragg);
}

void Run_Energy_Pattern_Pass(Refinement_Job& job, int n, int& neg_g, int& neg_l) {
    Run_Point_Pass(job, n, neg_g, neg_l, Calc_Reflection_Energy, Calc_Point_Profile_Energy);
}

}  // namespace Refinement_Cycle
