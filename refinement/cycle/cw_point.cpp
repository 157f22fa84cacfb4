// Constant-wavelength point profile and its normal-equation terms, and the pattern pass.

#include "refinement/cycle/cw_point.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/point_terms.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/cycle/reflection_slot_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;
namespace RB = Refinement_Broadening;

namespace {

constexpr float Radian = 57.29578f;                // degrees per radian
// d(area normaliser of a split pseudo-Voigt half) / d(eta) over its width, and its constant:
// a half of width H and mixing eta has area H (1.0126586 eta + 2.128934) / 4.
constexpr float Split_Eta_Slope = 1.0126586f;
constexpr float Split_Constant = 2.128934f;

constexpr std::size_t slot(int s) { return std::size_t(s - 1); }


// What the point routine knows of reflection k at the point.
struct Reflection_At_Point {
    int p = 0;              // profile number
    float two_theta = 0;    // REFS(k, 2): 2theta_k before the zero and displacement terms
    float H = 0;            // REFS(k, 1): H_k
    float H_used = 0;       // the width of the side in use (profile 11)
    float delta = 0;        // x - P_k
    float z2 = 0;
    float tan_theta = 0;    // TANN(s)
    float xi = 0;           // Lorentzian strain coefficient
    float X = 0;            // the phase's X value
    float P_prime = 0;      // profile 11: 2theta_k with the pattern's displacement terms only
    float norm = 0;         // profile 11: area normaliser N
    Pearson_VII_Constant_Set pearson{};
};

// The unit-width pseudo-Voigt terms of the three-peak profile.
struct Three_Peak_Terms {
    float b = 0, c = 0, f = 0;          // Delta / H and the two offset arguments
    float pv_b = 0, pv_c = 0, pv_f = 0; // PV at b^2, c^2, f^2
    float q_b = 0, q_c = 0, q_f = 0;    // -dPV/d(z2) there
};

Three_Peak_Terms Three_Peak_Values(const Profile_Work_State& s) {
    Three_Peak_Terms t;
    if (s.H == 0.0f) return t;
    t.b = s.Delta / s.H;
    t.c = t.b + s.Offset / s.H;
    t.f = t.b - s.Offset / s.H;
    t.pv_b = RB::Pseudo_Voigt_Unit_Area(s.Eta, t.b * t.b);
    t.pv_c = RB::Pseudo_Voigt_Unit_Area(s.Eta, t.c * t.c);
    t.pv_f = RB::Pseudo_Voigt_Unit_Area(s.Eta, t.f * t.f);
    t.q_b = RB::Pseudo_Voigt_Unit_Area_Slope(s.Eta, t.b * t.b);
    t.q_c = RB::Pseudo_Voigt_Unit_Area_Slope(s.Eta, t.c * t.c);
    t.q_f = RB::Pseudo_Voigt_Unit_Area_Slope(s.Eta, t.f * t.f);
    return t;
}

// The asymmetry's share of d ln(contribution) / dP and / dH_k.
struct Asymmetry_Share {
    float dP = 0.0f;
    float dH = 0.0f;
};

Asymmetry_Share Asymmetry_Log_Slopes(const Asymmetry_Terms& a, float z, float H) {
    Asymmetry_Share g;
    if (!a.Varies || H <= 0.0f) return g;
    g.dP = a.dS_dz / (a.A * H);
    g.dH = a.dS_dz * z / (a.A * H);
    return g;
}

// Chain factors of the profiles whose reflection has one Gaussian-type width HG = H_k
// (every profile but 7, 11 and 12): Omega = f(z2) / H with -d ln f / d z2 = U from the
// profile function, the mixing or exponent of profiles 5 and 6, the three peaks of profile 4.
bool Single_Width_Factors(const Reflection_At_Point& r, const Profile_Work_State& st, float omega,
                          const Asymmetry_Terms& asym, Role_Factors& c) {
    const float H = r.H;
    if (!(omega > 0.0f) || H <= 0.0f) return false;
    const Asymmetry_Share ga = Asymmetry_Log_Slopes(asym, r.delta / H, H);
    float g_H = (2.0f * st.U * r.z2 - 1.0f) / H;
    float g_P = 2.0f * r.delta * st.U / (H * H);
    float e_shape = 0.0f, e_x = 0.0f, e_y = 0.0f, e_xi = 0.0f;
    switch (r.p) {
    case 4: {
        // exact derivatives of the three-peak sum g / H at b, b + delta/H, b - delta/H
        const Three_Peak_Terms t = Three_Peak_Values(st);
        const float wc = 1.0f - st.W_Left - st.W_Right;
        const float g = omega * H;
        if (!(g > 0.0f)) return false;
        g_P = 2.0f * (st.W_Left * t.c * t.q_c + wc * t.b * t.q_b + st.W_Right * t.f * t.q_f) / (H * g);
        g_H = -1.0f / H +
              2.0f * (st.W_Left * t.c * t.c * t.q_c + wc * t.b * t.b * t.q_b + st.W_Right * t.f * t.f * t.q_f) /
                  (H * g);
        float d1 = 0.0f, d2 = 0.0f, d3 = 0.0f, d4 = 0.0f;
        Three_Peak_Derivatives(0, 1, st, d1);
        Three_Peak_Derivatives(0, 2, st, d2);
        Three_Peak_Derivatives(0, 3, st, d3);
        Three_Peak_Derivatives(0, 4, st, d4);
        e_shape = d1 / g;
        e_x = d2 / g;
        e_y = d3 / g;
        // delta = S_L tan theta (degrees); w_r = Y + D_L tan theta
        Factor(c, Profile_Role::S_L) = d4 * Radian * r.tan_theta / g;
        Factor(c, Profile_Role::D_L) = d3 * r.tan_theta / g;
        break;
    }
    case 5: {
        const float e = RB::Pseudo_Voigt_Unit_Area_Log_Deta(st.Eta, r.z2);
        e_shape = e_x = e_xi = e;
        g_H += r.xi * e;  // eta = Shape1 + X 2theta + xi H
        break;
    }
    case 6: {
        const Pearson_VII_Constant_Set& k = r.pearson;
        const float d = 1.0f + k.K2 * r.z2;
        e_shape = e_x = e_y = r.z2 * k.K1 / d + k.K3 - std::log(d);
        break;
    }
    default: break;
    }
    g_H += ga.dH;
    g_P += ga.dP;
    const float c_w = Width_Follows_Parameters(H) ? g_H / (2.0f * H) : 0.0f;
    for (Profile_Role w : {Profile_Role::Width, Profile_Role::Width_Second, Profile_Role::Strain,
                           Profile_Role::GauSiz, Profile_Role::Own_Gauss})
        Factor(c, w) = c_w;
    Factor(c, Profile_Role::Position) = g_P;
    Factor(c, Profile_Role::Own_Position) = g_P;
    Factor(c, Profile_Role::Cell) = 0.5f * g_P;
    Factor(c, Profile_Role::Shape1) = e_shape;
    Factor(c, Profile_Role::X) = e_x;
    Factor(c, Profile_Role::Y) = e_y;
    Factor(c, Profile_Role::Xi) = e_xi;
    return true;
}

// Profile 11, the split pseudo-Voigt: left width H_k and mixing eta_left, right width
// HALFL(k) and mixing eta_right; Omega = u(eta_side, z2_side) / N with the area normaliser
// N = ((1.0126586 eta_l + 2.128934) H_l + (1.0126586 eta_r + 2.128934) H_r) / 4, which
// both sides' parameters move at every point.
bool Split_Factors(const Reflection_At_Point& r, const Profile_Work_State& st, float omega,
                   const Asymmetry_Terms& asym, Role_Factors& c) {
    const float HL = st.H, HR = st.H_Right, N = r.norm;
    if (!(omega > 0.0f) || HL <= 0.0f || HR <= 0.0f || !(N > 0.0f)) return false;
    const bool left = r.delta <= 0.0f;
    const float eta = left ? st.Eta : st.Eta_Right;
    const float g = std::exp(-2.7725887f * r.z2);
    const float l = 1.0f / (1.0f + 4.0f * r.z2);
    const float u0 = eta * l + (1.0f - eta) * g;
    if (!(u0 > 0.0f)) return false;
    const float side_eta = (l - g) / u0;
    const float e_left = (left ? side_eta : 0.0f) - Split_Eta_Slope * HL / (4.0f * N);
    const float e_right = (left ? 0.0f : side_eta) - Split_Eta_Slope * HR / (4.0f * N);
    const float width_term = 2.0f * st.U * r.z2 / r.H_used;
    float g_left = (left ? width_term : 0.0f) - (Split_Eta_Slope * st.Eta + Split_Constant) / (4.0f * N);
    const float g_right = (left ? 0.0f : width_term) - (Split_Eta_Slope * st.Eta_Right + Split_Constant) / (4.0f * N);
    const Asymmetry_Share ga = Asymmetry_Log_Slopes(asym, r.delta / r.H, r.H);
    g_left += r.xi * e_left + ga.dH;  // eta_left = Shape1 + X 2theta + xi H_k; z of A uses H_k
    const float c_left = Width_Follows_Parameters(HL) ? g_left / (2.0f * HL) : 0.0f;
    const float c_right = Width_Follows_Parameters(HR) ? g_right / (2.0f * HR) : 0.0f;
    const float g_P = 2.0f * r.delta * st.U / (r.H_used * r.H_used) + ga.dP;

    Factor(c, Profile_Role::Width) = c_left;
    Factor(c, Profile_Role::Width_Second) = c_left;
    Factor(c, Profile_Role::Own_Gauss) = c_left;
    Factor(c, Profile_Role::Width_Right) = c_right;
    // GauSiz and the strain enter both squared widths
    Factor(c, Profile_Role::Strain) = c_left + c_right;
    Factor(c, Profile_Role::GauSiz) = c_left + c_right;
    Factor(c, Profile_Role::S_L) = r.P_prime <= 90.0f ? c_left : 0.0f;
    Factor(c, Profile_Role::D_L) = r.P_prime > 90.0f ? c_right : 0.0f;
    Factor(c, Profile_Role::Position) = g_P;
    Factor(c, Profile_Role::Own_Position) = g_P;
    Factor(c, Profile_Role::Cell) = 0.5f * g_P;
    Factor(c, Profile_Role::Shape1) = e_left;
    Factor(c, Profile_Role::X) = e_left;
    Factor(c, Profile_Role::Xi) = e_left;
    Factor(c, Profile_Role::Y) = 0.0f;
    Factor(c, Profile_Role::Eta_Right) = e_right;
    Factor(c, Profile_Role::Eta_Right_X) = e_right;  // DERSTO holds |F|^2 2theta for Xr, as for X
    return true;
}


}  // namespace

void Set_Point_Window(Refinement_Job& job, int n, int first, int last) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    pat.Point_Window_First = first;
    pat.Point_Window_Last = last;
}

void Three_Peak_Derivatives(int /*n*/, int mode, const Profile_Work_State& state, float& d) {
    if (mode < 1 || mode > 4) return;
    const Three_Peak_Terms t = Three_Peak_Values(state);
    const float wl = state.W_Left, wr = state.W_Right;
    switch (mode) {
    case 1:
        d = wl * RB::Pseudo_Voigt_Unit_Area_Deta(t.c * t.c) + (1.0f - wl - wr) * RB::Pseudo_Voigt_Unit_Area_Deta(t.b * t.b) +
            wr * RB::Pseudo_Voigt_Unit_Area_Deta(t.f * t.f);
        break;
    case 2: d = t.pv_c - t.pv_b; break;
    case 3: d = t.pv_f - t.pv_b; break;
    case 4: d = state.H != 0.0f ? 2.0f * (-wl * t.c * t.q_c + wr * t.f * t.q_f) / state.H : 0.0f; break;
    default: break;
    }
}

namespace {

// The mixing parameter, or the Pearson VII exponent and its constants, of the reflection.
void Peak_Shape_Terms(int n, const Phase_Pattern_Record& pp, Reflection_At_Point& r, Profile_Work_State& st) {
    auto v = [&](int sl) { return pp.Profile_Value[slot(sl)]; };
    st.Eta = 0.0f;
    if (r.p == 5 || r.p == 11 || r.p == 12) st.Eta = v(17) + r.X * r.two_theta + r.xi * r.H;
    if (r.p == 11) st.Eta_Right = v(49) + v(50) * r.two_theta;
    if (r.p == 6) {
        const float m = v(17) + 100.0f * r.X / r.two_theta + 10000.0f * v(16) / (r.two_theta * r.two_theta);
        Pearson_VII_Constants(n, m, r.pearson);
        st.Eta = m;
        st.Pearson_Normaliser = r.pearson.Normaliser;
        st.Pearson_Four_M_H2 = r.pearson.Four_M_H2;
    }
}

// The peak position with the zero and the displacement terms of the pattern and of the phase.
// The trigonometric terms depend on the reflection alone: kept in its slot s of the block.
float Peak_Position(int s, const Pattern_Record& pat, const Phase_Pattern_Record& pp,
                    float x, bool asymmetric, Reflection_At_Point& r, Profile_Work_State& st) {
    auto v = [&](int sl) { return pp.Profile_Value[slot(sl)]; };
    const float zero = pat.Pattern_Value[0], sycos = pat.Pattern_Value[1], sysin = pat.Pattern_Value[2];
    float sin2t = 0.0f, cdisp = 0.0f;
    Slot_Position_Trigonometry(st.Slot_Scratch, st.Slot_Count, s, r.two_theta, pat.Job_Ilo_Switch, sin2t, cdisp);
    const float P = r.two_theta + zero + v(95) + (sycos + v(96)) * cdisp + (sysin + v(97)) * sin2t;
    r.P_prime = r.two_theta + sycos * cdisp + sysin * sin2t;
    r.delta = x - P;
    st.Delta = r.delta;
    st.Position = P;
    st.H = r.H;
    st.Asymmetry = asymmetric;
    r.H_used = r.H;
    return P;
}

// The widths and axial terms of the profile at the point: false when the point is beyond the
// reflection's reach (Wdt widths) or the width in use is not positive.
bool Peak_Widths(Refinement_Job& job, int k, int n, const Phase_Pattern_Record& pp, float wdt2, Reflection_At_Point& r,
                 Profile_Work_State& st) {
    const auto& ra = job.Reflection_Arrays;
    auto v = [&](int sl) { return pp.Profile_Value[slot(sl)]; };
    if (r.p == 7) {
        st.Eta = ra.GAM(k - 1, n - 1);
        st.S_L = v(41) + ra.SL_I(k - 1, n - 1);
        st.D_L = v(42) + ra.DL_I(k - 1, n - 1);
    } else if (r.p == 12) {
        st.S_L = v(41) + ra.SL_I(k - 1, n - 1);
        st.D_L = v(42) + ra.DL_I(k - 1, n - 1);
    } else if (r.p == 11) {
        st.H_Right = ra.HALFL(k - 1, n - 1);
        r.norm = ((Split_Eta_Slope * st.Eta + Split_Constant) * r.H +
                  (Split_Eta_Slope * st.Eta_Right + Split_Constant) * st.H_Right) /
                 4.0f;
        if (r.delta > 0.0f) r.H_used = st.H_Right;
    }
    if (!(r.H_used > 0.0f)) return false;
    r.z2 = (r.delta / r.H_used) * (r.delta / r.H_used);
    if (r.z2 > wdt2) return false;
    if (r.p == 4) {
        st.W_Left = r.X;
        st.W_Right = v(16) + v(42) * r.tan_theta;
        st.Offset = v(41) * r.tan_theta * Radian;
        st.Eta = v(17);
    }
    if (r.p == 8) st.Numerical = &job.Job.Numerical_Profile;
    return true;
}

// The reflection's derivatives at the point: profiles 7 and 12 by their own accumulation, the
// others through the chain factors of their roles.
void Add_Point_Derivatives(Refinement_Job& job, int n, int k, int ph, int s, int b0, float Iw, float omega,
                           const Asymmetry_Terms& asym, const Reflection_At_Point& r, const Profile_Work_State& st) {
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    if (r.p == 7) {
        const bool size_flag = !(phase.Size_Model != 0 || phase.Str >= 2);
        Accumulate_Derivatives_Profile7(job, n, k, s, b0, Iw, omega, asym.Fa, asym.Fb, asym.A, size_flag, st, &asym);
        return;
    }
    if (r.p == 12) {
        Accumulate_Derivatives_Profile12(job, n, ph, s, b0, Iw, omega, asym.Fa, asym.Fb, asym.S, asym.A, st, r.xi, k);
        return;
    }
    Role_Factors c = Unit_Role_Factors();
    // the own block's Lorentzian, tan^2 theta and 1/cos theta terms act only under profile 7
    Factor(c, Profile_Role::Own_Lorentz) = 0.0f;
    Factor(c, Profile_Role::Own_Tan2) = 0.0f;
    Factor(c, Profile_Role::Own_Size) = 0.0f;
    Factor(c, Profile_Role::Asy_Fa) = asym.Varies ? asym.Fa / asym.A : 0.0f;
    Factor(c, Profile_Role::Asy_Fb) = asym.Varies ? asym.Fb / asym.A : 0.0f;
    const bool formed = r.p == 11 ? Split_Factors(r, st, omega, asym, c) : Single_Width_Factors(r, st, omega, asym, c);
    if (formed) Add_Reflection_Derivatives(job, n, k, ph, s, b0, Iw, c);
}

// The pseudo-Voigt window: what the window kernel gives for one point.
struct Window_Point {
    float omega = 0, A = 1, g_P = 0, g_H = 0, e = 0, fa_a = 0, fb_a = 0;
};

constexpr std::size_t Window_Arrays = 8;  // x - P and the kernel's seven outputs

bool Same_Bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool Same_Inputs(const Pseudo_Voigt_Window_Inputs& a, const Pseudo_Voigt_Window_Inputs& b) {
    return a.Asymmetric == b.Asymmetric && Same_Bits(a.H, b.H) && Same_Bits(a.Eta, b.Eta) && Same_Bits(a.Xi, b.Xi) &&
           Same_Bits(a.Asy1, b.Asy1) && Same_Bits(a.Asy2, b.Asy2) && Same_Bits(a.Asy3, b.Asy3) &&
           Same_Bits(a.Asy4, b.Asy4) && Same_Bits(a.Inv_Tan_Theta, b.Inv_Tan_Theta) &&
           Same_Bits(a.Inv_Tan_2Theta, b.Inv_Tan_2Theta);
}

// The kernel over the points from i (1-based) to the end of i's block or to the first point
// past the reflection's reach on the high side, whichever comes first, into the slot's entry.
// False when point i is past the reach or its x - P is not `delta`.
bool Fill_Window(Refinement_Job& job, int i, int n, const Pattern_Record& pat, const Pseudo_Voigt_Window_Inputs& in,
                 float P, float delta, float wdt2, Reflection_Slot_Scratch& scratch, Pseudo_Voigt_Window_Entry& e) {
    const auto& txv = job.Pattern_Point_Arrays.TXV;
    const int npts = int(std::min<std::int64_t>(pat.NPTS, txv.Rows));
    if (i < 1 || i > npts || n > txv.Columns) return false;
    const int block_end = std::min(npts, ((i - 1) / Points_Per_Block + 1) * Points_Per_Block);
    float* d = Window_Room(scratch, Window_Arrays * std::size_t(block_end - i + 1));
    int m = 0;
    for (int j = i; j <= block_end; ++j) {
        const float dj = txv(j - 1, n - 1) - P;
        if (dj > 0.0f && (dj / in.H) * (dj / in.H) > wdt2) break;
        d[m++] = dj;
    }
    if (m == 0 || !Same_Bits(d[0], delta)) return false;
    const std::size_t count = std::size_t(m);
    Pseudo_Voigt_Window(d, m, in,
                        {d + count, d + 2 * count, d + 3 * count, d + 4 * count, d + 5 * count, d + 6 * count,
                         d + 7 * count});
    e.Inputs = in;
    e.First_Point = i;
    e.Count = m;
    e.Offset = scratch.Window_Used;
    e.Generation = scratch.Generation;
    scratch.Window_Used += Window_Arrays * count;
    return true;
}

// The pseudo-Voigt terms of the reflection in slot s at point i from the slot's window in the
// bound block, filled by the kernel when the slot holds none for these inputs at this point;
// false outside a block pass (the point routine then forms them itself).
bool Window_Terms(Refinement_Job& job, int i, int n, int s, const Pattern_Record& pat, const Profile_Work_State& st,
                  const Pseudo_Voigt_Window_Inputs& in, float P, float delta, float wdt2, Window_Point& t) {
    Reflection_Slot_Scratch* scratch = st.Slot_Scratch;
    Reflection_Slot_Terms* slot_terms = Slot_Terms_Of(scratch, st.Slot_Count, s);
    if (slot_terms == nullptr) return false;
    Pseudo_Voigt_Window_Entry& e = slot_terms->Window;
    const auto holds = [&] {
        if (e.Generation != scratch->Generation || i < e.First_Point || i >= e.First_Point + e.Count) return false;
        const float kept = scratch->Window_Values[e.Offset + std::size_t(i - e.First_Point)];
        return Same_Bits(kept, delta) && Same_Inputs(e.Inputs, in);
    };
    if (!holds() && !Fill_Window(job, i, n, pat, in, P, delta, wdt2, *scratch, e)) return false;
    const std::size_t count = std::size_t(e.Count);
    const float* v = scratch->Window_Values.data() + e.Offset + std::size_t(i - e.First_Point);
    t.omega = v[count];
    t.A = v[2 * count];
    t.g_P = v[3 * count];
    t.g_H = v[4 * count];
    t.e = v[5 * count];
    t.fa_a = v[6 * count];
    t.fb_a = v[7 * count];
    return true;
}

// The derivatives of a pseudo-Voigt reflection at the point from its window terms: the chain
// factors of Single_Width_Factors for profile 5.
void Add_Window_Derivatives(Refinement_Job& job, int n, int k, int ph, int s, int b0, float Iw, float H,
                            const Window_Point& t) {
    if (!(t.omega > 0.0f) || H <= 0.0f) return;
    Role_Factors c = Unit_Role_Factors();
    Factor(c, Profile_Role::Own_Lorentz) = 0.0f;
    Factor(c, Profile_Role::Own_Tan2) = 0.0f;
    Factor(c, Profile_Role::Own_Size) = 0.0f;
    Factor(c, Profile_Role::Asy_Fa) = t.fa_a;
    Factor(c, Profile_Role::Asy_Fb) = t.fb_a;
    const float c_w = Width_Follows_Parameters(H) ? t.g_H / (2.0f * H) : 0.0f;
    for (Profile_Role w : {Profile_Role::Width, Profile_Role::Width_Second, Profile_Role::Strain,
                           Profile_Role::GauSiz, Profile_Role::Own_Gauss})
        Factor(c, w) = c_w;
    Factor(c, Profile_Role::Position) = t.g_P;
    Factor(c, Profile_Role::Own_Position) = t.g_P;
    Factor(c, Profile_Role::Cell) = 0.5f * t.g_P;
    Factor(c, Profile_Role::Shape1) = t.e;
    Factor(c, Profile_Role::X) = t.e;
    Factor(c, Profile_Role::Y) = 0.0f;
    Factor(c, Profile_Role::Xi) = t.e;
    Add_Reflection_Derivatives(job, n, k, ph, s, b0, Iw, c);
}

// The axial-divergence window: the points' 2theta and then the window entry's six outputs, each
// over the run's points (the entry writes them where they are kept), over runs of at most
// Axial_Run points (the window entry's own chunk), so that the windows of the reflections a
// block meets stay in the core's cache next to the rest of the point's work; a run that ends is
// filled again from the next point on. A run of m points takes the room of Axial_Stride m values.
constexpr std::size_t Axial_Stride = 8;
constexpr int Axial_Run = 64;

bool Same_Axial_Inputs(const Axial_Window_Entry& e, const Profile_Work_State& st) {
    return e.Asymmetric == st.Asymmetry && Same_Bits(e.Eta, st.Eta) && Same_Bits(e.H, st.H) &&
           Same_Bits(e.S_L, st.S_L) && Same_Bits(e.D_L, st.D_L) && Same_Bits(e.Position, st.Position);
}

// The window entry over the points from i (1-based) on, to the end of the run, of i's block or
// before the first point past the reflection's reach on the high side, whichever comes first,
// with the arguments the point routine passes (they depend on the reflection alone), into the
// slot's entry. Called where the point routine would make its call for the reflection at point
// i, so the geometries are looked up in the point routine's order. False when point i's 2theta
// is not x.
bool Fill_Axial_Window(Refinement_Job& job, int i, int n, const Pattern_Record& pat, const Profile_Work_State& st,
                       float wdt2, Reflection_Slot_Scratch& scratch, Axial_Window_Entry& e) {
    const auto& txv = job.Pattern_Point_Arrays.TXV;
    const int npts = int(std::min<std::int64_t>(pat.NPTS, txv.Rows));
    if (i < 1 || i > npts || n > txv.Columns || !Same_Bits(txv(i - 1, n - 1), st.X)) return false;
    const int block_end = std::min(npts, ((i - 1) / Points_Per_Block + 1) * Points_Per_Block);
    const int run_end = std::min(block_end, i + Axial_Run - 1);
    float* x = Window_Room(scratch, Axial_Stride * std::size_t(run_end - i + 1));
    int m = 0;
    for (int j = i; j <= run_end; ++j) {
        const float xj = txv(j - 1, n - 1);
        const float dj = xj - st.Position;
        if (dj > 0.0f && (dj / st.H) * (dj / st.H) > wdt2) break;
        x[m++] = xj;
    }
    if (m == 0) return false;
    const std::size_t count = std::size_t(m);
    LTMD_Profile_Functions::Axial_Divergence_Profile_Window(
        st.Eta, st.H, st.S_L, st.D_L, st.Position, x, m,
        {x + count, x + 2 * count, x + 3 * count, x + 4 * count, x + 5 * count, x + 6 * count}, st.Asymmetry, false);
    e.Eta = st.Eta;
    e.H = st.H;
    e.S_L = st.S_L;
    e.D_L = st.D_L;
    e.Position = st.Position;
    e.Asymmetric = st.Asymmetry;
    e.First_Point = i;
    e.Count = m;
    e.Offset = scratch.Window_Used;
    e.Generation = scratch.Generation;
    scratch.Window_Used += Axial_Stride * count;
    return true;
}

// The axial window entry e of slot s at point i: its values there (2theta, the five
// derivatives, the value, e.Count apart), filled when the slot holds none for these arguments
// at this point; null when it cannot be filled.
const float* Axial_Window_Point(Refinement_Job& job, int i, int n, const Pattern_Record& pat, float wdt2,
                                const Profile_Work_State& st, Reflection_Slot_Scratch& scratch, Axial_Window_Entry& e) {
    const auto holds = [&] {
        if (e.Generation != scratch.Generation || i < e.First_Point || i >= e.First_Point + e.Count) return false;
        return Same_Bits(scratch.Window_Values[e.Offset + std::size_t(i - e.First_Point)], st.X) &&
               Same_Axial_Inputs(e, st);
    };
    if (!holds() && !Fill_Axial_Window(job, i, n, pat, st, wdt2, scratch, e)) return nullptr;
    return scratch.Window_Values.data() + e.Offset + std::size_t(i - e.First_Point);
}

// The profile value and its derivatives in `st` from the axial window values v at a point,
// `count` apart.
float Axial_Point_Value(const float* v, std::size_t count, Profile_Work_State& st) {
    st.U = 0.0f;
    st.d_Position = v[count];
    st.d_H = v[2 * count];
    st.d_Eta = v[3 * count];
    st.d_S_L = v[4 * count];
    st.d_D_L = v[5 * count];
    return v[6 * count];
}

// The profile value of the reflection in slot s at point i, with its derivatives in `st`: for
// the axial-divergence profiles in a block pass from the slot's window (filled when the slot
// holds none for these arguments at this point), otherwise from the profile function.
float Point_Profile_Value(Refinement_Job& job, int i, int n, int s, const Pattern_Record& pat, float wdt2,
                          const Reflection_At_Point& r, float P, Profile_Work_State& st) {
    Reflection_Slot_Terms* slot_terms =
        r.p == 7 || r.p == 12 ? Slot_Terms_Of(st.Slot_Scratch, st.Slot_Count, s) : nullptr;
    if (slot_terms == nullptr) return Profile_Function_Value(n, r.p, r.z2, P, st);
    const float* v = Axial_Window_Point(job, i, n, pat, wdt2, st, *st.Slot_Scratch, slot_terms->Axial);
    if (v == nullptr) return Profile_Function_Value(n, r.p, r.z2, P, st);
    return Axial_Point_Value(v, std::size_t(slot_terms->Axial.Count), st);
}

// The reflection terms of profile 7 for reflection k of phase ph in slot s.
Profile7_Reflection_Terms Profile7_Terms_Of(Refinement_Job& job, int n, int k, int s, int ph,
                                            const Phase_Pattern_Record& pp, const Profile_Work_State& st) {
    const auto& ra = job.Reflection_Arrays;
    const auto& pa = job.Parameter_Arrays;
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    Profile7_Reflection_Terms t;
    t.HG = ra.HALFG(k - 1, n - 1);
    t.HL = ra.HALFL(k - 1, n - 1);
    t.H = st.H;
    t.t = pa.TANN[std::size_t(s - 1)];
    t.D = pa.HSS[std::size_t(s - 1)];
    t.xi = pp.Profile_Value[slot(33)];
    t.size_flag = !(phase.Size_Model != 0 || phase.Str >= 2);
    t.asymmetric = st.Asymmetry;
    Slot_Fwhm_Eta_Derivatives(st, s, t.HG, t.HL, t.H, t.dh_dhg, t.dh_dhl, t.de_dhg, t.de_dhl);
    return t;
}

// The twelve distinct chain factors of profile 7 (Profile7_Factors), and all of them again
// from those (1 for the roles it leaves at 1).
void Keep_Profile7_Factors(const Role_Factors& c, std::array<float, 12>& f) {
    using R = Profile_Role;
    const R kept[12] = {R::Width, R::Strain, R::X, R::Y, R::Size, R::Cell,
                        R::Xi, R::Position, R::S_L, R::D_L, R::Asy_Fa, R::Asy_Fb};
    for (std::size_t j = 0; j < 12; ++j) f[j] = c[std::size_t(kept[j])];
}

void Profile7_Factors_Of(const std::array<float, 12>& f, Role_Factors& c) {
    for (std::size_t r = 0; r < c.size(); ++r) {
        const std::size_t m = Profile7_Factor_Of_Role[r];
        c[r] = m < f.size() ? f[m] : 1.0f;
    }
}

// Profile 7's point terms of reflection k over the points of the axial entry `a` from point i
// on, into e: per point the reach, the asymmetry at z = (x - P) / H, the weight, the Bragg
// intensity and the chain factors, by the formulas and in the order of the point routine with
// Accumulate_Derivatives_Profile7.
void Fill_Profile7_Run(Refinement_Job& job, int i, int n, int k, int s, const Phase_Pattern_Record& pp,
                       const Profile7_Reflection_Terms& t, float wdt2, const Reflection_Slot_Scratch& scratch,
                       const Axial_Window_Entry& a, const Profile_Work_State& st, Profile7_Run_Entry& e) {
    if (e.Points.size() < std::size_t(Axial_Run)) e.Points.resize(std::size_t(Axial_Run));
    const auto& ra = job.Reflection_Arrays;
    const float scale = pp.Profile_Value[slot(1)], intensity = ra.REFS(k - 1, 2, n - 1);
    const float ff = ra.FF(k - 1, n - 1), corr = ra.CORR(k - 1, n - 1);
    const float tan_2theta = job.Parameter_Arrays.TANN2[std::size_t(s - 1)];
    const Asymmetry_Constants asymmetry = Reflection_Asymmetry_Constants(pp, t.asymmetric, t.t, tan_2theta);
    const int m = a.First_Point + a.Count - i;
    // the window's values at point i, a.Count apart
    const std::size_t stride = std::size_t(a.Count);
    const float* w = scratch.Window_Values.data() + a.Offset + std::size_t(i - a.First_Point);
    for (int j = 0; j < m; ++j, ++w) {
        Profile7_Run_Point& q = e.Points[std::size_t(j)];
        const float delta = w[0] - st.Position;
        q.X = w[0];
        q.Within_Reach = !((delta / t.H) * (delta / t.H) > wdt2);
        const Asymmetry_Terms asym = Reflection_Asymmetry(asymmetry, delta / t.H);
        float dP = 0.0f, dH = 0.0f;
        if (t.asymmetric && t.H > 0.0f && asym.Varies) {
            const float z = delta / t.H;
            dP = asym.dS_dz / (asym.A * t.H);
            dH = asym.dS_dz * z / (asym.A * t.H);
        }
        const float S = t.asymmetric ? asym.S : 0.0f;
        const float omega = w[6 * stride];
        Role_Factors c;
        Profile7_Factors(t, omega, w[stride], w[2 * stride], w[3 * stride], w[4 * stride], w[5 * stride], dP, dH,
                         asym.Fa, asym.Fb, asym.A, S, c);
        Keep_Profile7_Factors(c, q.Factors);
        q.Derivatives = omega * asym.A > Least_Profile_Contribution;
        q.Iw = omega * asym.A * scale * intensity;
        q.Bragg = q.Iw * ff * corr;
    }
    e.First_Point = i;
    e.Count = m;
    e.Axial_Offset = a.Offset;
    e.Generation = scratch.Generation;
}

// Profile 7 in a block pass: the terms of reflection k (own block b0) in slot s at point i
// from the slot's run, formed over the rest of its axial window; null outside a block pass or
// when the window cannot be filled (the point routine then forms them itself).
const Profile7_Run_Point* Profile7_Run_Terms(Refinement_Job& job, int i, int n, int k, int s, int ph, int b0,
                                             const Pattern_Record& pat, const Phase_Pattern_Record& pp, float wdt2,
                                             Profile_Work_State& st) {
    Reflection_Slot_Terms* slot_terms = Slot_Terms_Of(st.Slot_Scratch, st.Slot_Count, s);
    if (slot_terms == nullptr) return nullptr;
    Reflection_Slot_Scratch& scratch = *st.Slot_Scratch;
    const float* v = Axial_Window_Point(job, i, n, pat, wdt2, st, scratch, slot_terms->Axial);
    if (v == nullptr) return nullptr;
    Axial_Point_Value(v, std::size_t(slot_terms->Axial.Count), st);
    Profile7_Run_Entry& e = slot_terms->Profile7;
    const Profile7_Reflection_Terms t = Profile7_Terms_Of(job, n, k, s, ph, pp, st);
    e.Reflection = k;
    e.Phase = ph;
    e.B0 = b0;
    e.Row = Stored_Reflection_Row(job, n, k, ph, s, b0);
    Fill_Profile7_Run(job, i, n, k, s, pp, t, wdt2, scratch, slot_terms->Axial, st, e);
    return &e.Points[0];
}

// The terms of reflection k at point i (2theta x) that slot s keeps from this block pass, or null.
const Profile7_Run_Point* Kept_Profile7_Point(const Reflection_Slot_Scratch* scratch, int s, int k, int i, float x) {
    if (scratch == nullptr || s < 1 || std::size_t(s) > scratch->Slots.size()) return nullptr;
    const Profile7_Run_Entry& e = scratch->Slots[std::size_t(s - 1)].Profile7;
    if (e.Generation != scratch->Generation || e.Reflection != k || i < e.First_Point || i >= e.First_Point + e.Count)
        return nullptr;
    const Profile7_Run_Point& q = e.Points[std::size_t(i - e.First_Point)];
    return Same_Bits(q.X, x) ? &q : nullptr;
}

// Profile 7's derivative terms q of reflection k (slot s, run entry e) at the point added to
// its row, when the block's tile does not keep them (`stored`: e's row is the reflection's).
[[gnu::noinline]] void Add_Profile7_Row(Refinement_Job& job, int n, int k, int ph, int s, bool stored,
                                        const Profile7_Run_Entry& e, const Profile7_Run_Point& q) {
    Role_Factors c;
    Profile7_Factors_Of(q.Factors, c);
    if (stored)
        Add_Stored_Reflection_Row(job, *e.Row, s, q.Iw, c);
    else
        Add_Reflection_Derivatives(job, n, k, ph, s, e.B0, q.Iw, c);
}

// Adds profile 7's terms q of reflection k (slot s, run entry e) at the point to ybragg and the
// derivatives. Inlined in the point loop: the common case is a few tests and the terms kept.
[[gnu::always_inline]] inline void Add_Profile7_Point(Refinement_Job& job, Point_Block_Work* block, int n, int k,
                                                      int ph, int s, bool refine, int npar,
                                                      const Profile7_Run_Entry& e, const Profile7_Run_Point& q,
                                                      float& ybragg) {
    ybragg += q.Bragg;
    if (!refine || npar <= 0 || !q.Derivatives) return;
    // the row found for the run, while the slot's stored row is still the reflection's: in a
    // block its terms are kept in the block's tile, added with the other points' there
    const bool stored = e.Row != nullptr && e.Row->k == k && e.Row->with_role >= 0;
    if (stored && block != nullptr && Keep_Tile_Terms(job, *block, block->tile, k, s, *e.Row, q.Iw, q.Factors))
        return;
    Add_Profile7_Row(job, n, k, ph, s, stored, e, q);
}

}  // namespace

void Calc_Point_Profile_CW(Refinement_Job& job, int i, int n, float x) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& pa = job.Parameter_Arrays;
    auto& ra = job.Reflection_Arrays;
    const auto [npar, refine, first, last, maxoverl, rows] = Begin_Profile_Point(job, pat);
    Profile_Work_State st;
    st.X = x;
    Point_Block_Work* block = Bound_Point_Block(job);
    st.Slot_Scratch = block != nullptr ? &block->slot_terms : nullptr;
    st.Slot_Count = maxoverl;
    Start_Window_Point(st.Slot_Scratch, job, n, i);
    float ybragg = 0.0f;
    const float wdt2 = pat.Wdt * pat.Wdt;

    // reflection k's slot s = (k mod maxoverl) + 1, counted along with k
    for (int k = first, s = first > 0 ? (first % maxoverl) + 1 : 1; first > 0 && k <= last && k <= rows;
         ++k, s = s == maxoverl ? 1 : s + 1) {
        // profile 7: the terms the block pass keeps for the reflection at this point (kept for a
        // reflection of profile 7 and its phase, which do not change within the pass)
        if (const Profile7_Run_Point* q = Kept_Profile7_Point(st.Slot_Scratch, s, k, i, x)) {
            const Profile7_Run_Entry& e = st.Slot_Scratch->Slots[std::size_t(s - 1)].Profile7;
            if (q->Within_Reach) Add_Profile7_Point(job, block, n, k, e.Phase, s, refine, npar, e, *q, ybragg);
            continue;
        }
        const int ph = Reflection_Code_Phase(ra.IREFS(k - 1, n - 1));
        if (ph < 1 || ph > Max_Phases) continue;
        const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
        const int p = pp.Npr != 0 ? pp.Npr : pat.Npr;
        Reflection_At_Point r;
        r.p = p;
        const int b0 = ra.SPEC_REF(k - 1, n - 1) ? ra.ICOD(k - 1, n - 1) : 0;
        r.H = ra.REFS(k - 1, 0, n - 1);
        r.two_theta = ra.REFS(k - 1, 1, n - 1);
        r.xi = pp.Profile_Value[slot(33)];
        r.X = pp.Profile_Value[slot(15)];
        r.tan_theta = pa.TANN[std::size_t(s - 1)];
        const bool asymmetric = pat.AsyLim >= r.two_theta;

        Peak_Shape_Terms(n, pp, r, st);
        const float P = Peak_Position(s, pat, pp, x, asymmetric, r, st);
        if (!Peak_Widths(job, k, n, pp, wdt2, r, st)) continue;

        // the pseudo-Voigt from its window over the block's points
        if (r.p == 5) {
            const float t1 = r.tan_theta, t2 = pa.TANN2[std::size_t(s - 1)];
            const Pseudo_Voigt_Window_Inputs in{r.H,
                                                st.Eta,
                                                r.xi,
                                                asymmetric,
                                                pp.Profile_Value[slot(14)],
                                                pp.Profile_Value[slot(35)],
                                                pp.Profile_Value[slot(36)],
                                                pp.Profile_Value[slot(37)],
                                                t1 != 0.0f ? 1.0f / t1 : 0.0f,
                                                t2 != 0.0f ? 1.0f / t2 : 0.0f};
            Window_Point t;
            if (Window_Terms(job, i, n, s, pat, st, in, P, r.delta, wdt2, t)) {
                const float Iw = t.omega * t.A * pp.Profile_Value[slot(1)] * ra.REFS(k - 1, 2, n - 1);
                ybragg += Iw * ra.FF(k - 1, n - 1) * ra.CORR(k - 1, n - 1);
                if (refine && npar > 0) Add_Window_Derivatives(job, n, k, ph, s, b0, Iw, r.H, t);
                continue;
            }
        }

        // profile 7 from the slot's run over the block's points
        if (r.p == 7) {
            const Profile7_Run_Point* q = Profile7_Run_Terms(job, i, n, k, s, ph, b0, pat, pp, wdt2, st);
            if (q != nullptr) {
                Add_Profile7_Point(job, block, n, k, ph, s, refine, npar,
                                   st.Slot_Scratch->Slots[std::size_t(s - 1)].Profile7, *q, ybragg);
                continue;
            }
        }

        // asymmetry of the Gaussian odd terms
        const Asymmetry_Terms asym =
            Reflection_Asymmetry(pp, asymmetric, r.delta / r.H, r.tan_theta, pa.TANN2[std::size_t(s - 1)]);

        const float omega = Point_Profile_Value(job, i, n, s, pat, wdt2, r, P, st);
        const float Iw = omega * asym.A * pp.Profile_Value[slot(1)] * ra.REFS(k - 1, 2, n - 1);
        ybragg += Iw * ra.FF(k - 1, n - 1) * ra.CORR(k - 1, n - 1);
        if (refine && npar > 0) Add_Point_Derivatives(job, n, k, ph, s, b0, Iw, omega, asym, r, st);
    }

    Close_Profile_Point(job, i, n, npar, refine, ybragg);
}

void Run_Pattern_Point_Pass(Refinement_Job& job, int n, int& neg_g, int& neg_l) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    void (*reflection)(Refinement_Model::Refinement_Job&, int, int, int&, int&) = Calc_Reflection_CW;
    void (*point)(Refinement_Model::Refinement_Job&, int, int, float) = Calc_Point_Profile_CW;
    if (pat.Calculation_Mode == 1 || pat.Calculation_Mode == 5) {
        reflection = Reflection_Profile_Terms_Routine;
        point = Profile_Point_Routine;
    } else if (pat.Calculation_Mode >= 10) {
        reflection = Reflection_Profile_Terms_CW;
        point = Profile_Point_Pseudo_Voigt;
    }
    Run_Point_Pass(job, n, neg_g, neg_l, reflection, point);
}

}  // namespace Refinement_Cycle
