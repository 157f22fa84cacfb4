// Profile derivative accumulation for the point routines.

#include "refinement/cycle/derivative_accumulation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

// Below this, Omega A counts as no contribution (profiles 7 and 12).
constexpr float Smallest_Contribution = 1.0e-10f;

// 0-based index of profile slot s (1-based).
constexpr std::size_t slot(int s) { return std::size_t(s - 1); }

// Factors by parameter number (index j for parameter j), 1 between calls; grown with NPAR.
// One per thread, as the points of a pattern are computed on several.
thread_local std::vector<float> Factor_By_Parameter;
// The parameter numbers given a role by the current call, to put back to 1 afterwards.
constexpr int Max_Role_Entries = 128 + 3 * Max_Operators;
thread_local std::array<int, Max_Role_Entries> Role_Numbers;

struct Slot_Range {
    short First;
    short Last;
    Profile_Role Role;
};

// The profile slots with a role, in the order of precedence (a later role wins).
constexpr std::array<Slot_Range, 13> Leading_Slot_Roles{{
    {3, 5, Profile_Role::Width},
    {18, 32, Profile_Role::Strain},
    {15, 15, Profile_Role::X},
    {43, 45, Profile_Role::Width_Second},
    {46, 48, Profile_Role::Width_Right},
    {49, 49, Profile_Role::Eta_Right},
    {50, 50, Profile_Role::Eta_Right_X},
    {34, 34, Profile_Role::GauSiz},
    {16, 16, Profile_Role::Y},
    {51, 59, Profile_Role::Size},
    {17, 17, Profile_Role::Shape1},
    {6, 11, Profile_Role::Cell},
    {33, 33, Profile_Role::Xi},
}};

// Pattern places of Zero, SyCos, SySin and Lambda.
constexpr std::array<int, 4> Position_Places{1, 2, 3, 9};

}  // namespace

int Point_Parameter_Count(Refinement_Job& job) {
    const auto& a = job.Parameter_Arrays;
    long long npar = job.Job.N_Refined_Parameters;
    npar = std::min<long long>(npar, (long long)a.DERIV.size());
    npar = std::min<long long>(npar, a.DERSTO.Columns);
    return int(std::max<long long>(npar, 0));
}

Role_Factors Unit_Role_Factors() {
    Role_Factors f;
    f.fill(1.0f);
    return f;
}

namespace {

// Calls give(number, role) for every parameter number that has a role in the profile of a
// reflection of phase ph in pattern n with its own block at b0 (0 none), in the order of
// precedence: a number given twice keeps the later role.
template <class Give>
void Assign_Roles(Refinement_Job& job, int n, int ph, int b0, Give&& give) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    auto give_slot = [&](int sl, Profile_Role role) {
        if (sl >= 1 && sl <= Profile_Slots) give(pp.Profile_Param_Number[slot(sl)], role);
    };
    for (const Slot_Range& r : Leading_Slot_Roles)
        for (int sl = r.First; sl <= r.Last; ++sl) give_slot(sl, r.Role);
    const int nvk = std::clamp(phase.Nvk, 0, Max_Operators);
    for (int v = 0; v < nvk; ++v)
        for (int comp = 0; comp < 3; ++comp)
            give(int(std::lround(phase.Propagation_Vector_Param_Numbers[std::size_t(v)][std::size_t(comp)])),
                 Profile_Role::Cell);
    for (int place : Position_Places) give(pat.Pattern_Param_Number[std::size_t(place - 1)], Profile_Role::Position);
    for (int sl = 95; sl <= 97; ++sl) give_slot(sl, Profile_Role::Position);
    for (int sl = 38; sl <= 40; ++sl) give_slot(sl, Profile_Role::Position);
    if (phase.ModS != 0)
        for (int sl = 64; sl <= 84; ++sl) give_slot(sl, Profile_Role::Position);
    if (b0 > 0) {
        static constexpr std::array<Profile_Role, 5> own{Profile_Role::Own_Gauss, Profile_Role::Own_Lorentz,
                                                         Profile_Role::Own_Position, Profile_Role::Own_Tan2,
                                                         Profile_Role::Own_Size};
        for (int j = 0; j < 5; ++j) give_slot(b0 + j, own[std::size_t(j)]);
    }
    give_slot(41, Profile_Role::S_L);
    give_slot(42, Profile_Role::D_L);
    give_slot(14, Profile_Role::Asy_Fa);
    give_slot(36, Profile_Role::Asy_Fa);
    give_slot(35, Profile_Role::Asy_Fb);
    give_slot(37, Profile_Role::Asy_Fb);
}

// The stored rows, one per overlap slot, in entries [slot x capacity, + capacity) of the
// arrays: first the parameters with a role (0-based index, DERSTO value, role), then the
// values of those of no role (factor 1) in increasing order, in runs of consecutive
// parameters (first index, length), which a point adds without looking anything up.
constexpr unsigned char No_Role = static_cast<unsigned char>(Profile_Role::Count);
struct Row_Tag {
    const float* store = nullptr;  // DERSTO's data when the row was stored
    int n = 0, k = 0, ph = 0, b0 = 0, npar = 0;
    int with_role = -1;            // -1: no row
    int plain = 0, runs = 0;
};
struct Reflection_Row_Store {
    std::int64_t capacity = 0;  // entries per slot: DERSTO's columns
    std::vector<Row_Tag> tags;
    std::vector<int> index;
    std::vector<float> value;
    std::vector<unsigned char> role;
    std::vector<int> run_first, run_length;
    std::vector<unsigned char> role_by_parameter;  // No_Role between calls
};
thread_local Reflection_Row_Store Stored_Rows;

bool Row_Arguments_Valid(Refinement_Job& job, int n, int ph, int s) {
    return n >= 1 && n <= Max_Patterns && ph >= 1 && ph <= Max_Phases && s >= 1 &&
           s <= job.Parameter_Arrays.DERSTO.Rows;
}

}  // namespace

void Add_Reflection_Derivatives(Refinement_Job& job, int n, int ph, int s, int b0, float Iw, const Role_Factors& c) {
    const int npar = Point_Parameter_Count(job);
    if (npar <= 0 || !Row_Arguments_Valid(job, n, ph, s)) return;
    auto& a = job.Parameter_Arrays;
    if (Factor_By_Parameter.size() < std::size_t(npar) + 1) Factor_By_Parameter.resize(std::size_t(npar) + 1, 1.0f);

    int used = 0;
    Assign_Roles(job, n, ph, b0, [&](int number, Profile_Role role) {
        if (number < 1 || number > npar || used >= Max_Role_Entries) return;
        Factor_By_Parameter[std::size_t(number)] = c[std::size_t(role)];
        Role_Numbers[std::size_t(used++)] = number;
    });

    float* deriv = Point_Derivative_Row(job);
    const float* dersto = a.DERSTO.data() + (s - 1);
    const std::size_t stride = std::size_t(a.DERSTO.Rows);
    const float* factor = Factor_By_Parameter.data();
    for (int j = 1; j <= npar; ++j) {
        const float d = dersto[stride * std::size_t(j - 1)];
        if (d != 0.0f) deriv[j - 1] += d * Iw * factor[j];
    }
    for (int e = 0; e < used; ++e) Factor_By_Parameter[std::size_t(Role_Numbers[std::size_t(e)])] = 1.0f;
}

void Store_Reflection_Row(Refinement_Job& job, int n, int k, int ph, int s, int b0, const float* row) {
    const auto& a = job.Parameter_Arrays;
    if (s < 1 || s > a.DERSTO.Rows) return;
    if (Stored_Rows.capacity != a.DERSTO.Columns || std::int64_t(Stored_Rows.tags.size()) != a.DERSTO.Rows) {
        Stored_Rows.capacity = a.DERSTO.Columns;
        const std::size_t size = std::size_t(a.DERSTO.Rows) * std::size_t(Stored_Rows.capacity);
        Stored_Rows.tags.assign(std::size_t(a.DERSTO.Rows), Row_Tag{});
        Stored_Rows.index.assign(size, 0);
        Stored_Rows.value.assign(size, 0.0f);
        Stored_Rows.role.assign(size, No_Role);
        Stored_Rows.run_first.assign(size, 0);
        Stored_Rows.run_length.assign(size, 0);
    }
    Row_Tag& tag = Stored_Rows.tags[std::size_t(s - 1)];
    tag = Row_Tag{};
    const int npar = Point_Parameter_Count(job);
    if (npar <= 0 || !Row_Arguments_Valid(job, n, ph, s) || k < 1) return;
    if (Stored_Rows.role_by_parameter.size() < std::size_t(npar) + 1)
        Stored_Rows.role_by_parameter.resize(std::size_t(npar) + 1, No_Role);

    int used = 0;
    Assign_Roles(job, n, ph, b0, [&](int number, Profile_Role role) {
        if (number < 1 || number > npar || used >= Max_Role_Entries) return;
        Stored_Rows.role_by_parameter[std::size_t(number)] = static_cast<unsigned char>(role);
        Role_Numbers[std::size_t(used++)] = number;
    });
    // DERSTO(s, j) with its stride, or the row as the reflection routine wrote it
    const float* dersto = row != nullptr ? row : a.DERSTO.data() + (s - 1);
    const std::size_t stride = row != nullptr ? 1 : std::size_t(a.DERSTO.Rows);
    const std::size_t base = std::size_t(s - 1) * std::size_t(Stored_Rows.capacity);
    int with_role = 0;
    for (int j = 1; j <= npar; ++j) {
        const float d = dersto[stride * std::size_t(j - 1)];
        const unsigned char role = Stored_Rows.role_by_parameter[std::size_t(j)];
        if (d == 0.0f || role == No_Role) continue;
        Stored_Rows.index[base + std::size_t(with_role)] = j - 1;
        Stored_Rows.value[base + std::size_t(with_role)] = d;
        Stored_Rows.role[base + std::size_t(with_role)] = role;
        ++with_role;
    }
    int plain = 0, runs = 0;
    for (int j = 1; j <= npar; ++j) {
        const float d = dersto[stride * std::size_t(j - 1)];
        if (d == 0.0f || Stored_Rows.role_by_parameter[std::size_t(j)] != No_Role) continue;
        Stored_Rows.value[base + std::size_t(with_role + plain++)] = d;
        const std::size_t last = base + std::size_t(runs - 1);
        if (runs > 0 && Stored_Rows.run_first[last] + Stored_Rows.run_length[last] == j - 1) {
            ++Stored_Rows.run_length[last];
        } else {
            Stored_Rows.run_first[base + std::size_t(runs)] = j - 1;
            Stored_Rows.run_length[base + std::size_t(runs)] = 1;
            ++runs;
        }
    }
    for (int e = 0; e < used; ++e) Stored_Rows.role_by_parameter[std::size_t(Role_Numbers[std::size_t(e)])] = No_Role;
    tag = Row_Tag{a.DERSTO.data(), n, k, ph, b0, npar, with_role, plain, runs};
}

void Clear_Reflection_Rows() {
    for (Row_Tag& t : Stored_Rows.tags) t = Row_Tag{};
}

void Add_Reflection_Derivatives(Refinement_Job& job, int n, int k, int ph, int s, int b0, float Iw,
                                const Role_Factors& c) {
    const auto& a = job.Parameter_Arrays;
    const Row_Tag* tag = s >= 1 && std::size_t(s) <= Stored_Rows.tags.size() ? &Stored_Rows.tags[std::size_t(s - 1)] : nullptr;
    const int npar = Point_Parameter_Count(job);
    if (tag == nullptr || tag->with_role < 0 || tag->store != a.DERSTO.data() || tag->n != n || tag->k != k ||
        tag->ph != ph || tag->b0 != b0 || tag->npar != npar || k < 1) {
        Add_Reflection_Derivatives(job, n, ph, s, b0, Iw, c);
        return;
    }
    float* deriv = Point_Derivative_Row(job);
    const std::size_t base = std::size_t(s - 1) * std::size_t(Stored_Rows.capacity);
    const int* index = Stored_Rows.index.data() + base;
    const float* value = Stored_Rows.value.data() + base;
    const unsigned char* role = Stored_Rows.role.data() + base;
    for (int e = 0; e < tag->with_role; ++e) deriv[index[e]] += value[e] * Iw * c[role[e]];
    // the parameters of no role: d x Iw x 1
    const float* plain = value + tag->with_role;
    const int* first = Stored_Rows.run_first.data() + base;
    const int* length = Stored_Rows.run_length.data() + base;
    for (int r = 0; r < tag->runs; ++r) {
        float* d = deriv + first[r];
        for (int t = 0; t < length[r]; ++t) d[t] += plain[t] * Iw * 1.0f;
        plain += length[r];
    }
}

Asymmetry_Terms Reflection_Asymmetry(const Phase_Pattern_Record& r, bool applies, float z, float tan_theta,
                                     float tan_2theta) {
    Asymmetry_Terms t;
    if (!applies) return t;
    t.Applies = true;
    Gaussian_Odd_Terms(z, t.Fa, t.Fb);
    const float asy1 = r.Profile_Value[slot(14)], asy2 = r.Profile_Value[slot(35)];
    const float asy3 = r.Profile_Value[slot(36)], asy4 = r.Profile_Value[slot(37)];
    const float c1 = tan_theta != 0.0f ? 1.0f / tan_theta : 0.0f;
    const float c2 = tan_2theta != 0.0f ? 1.0f / tan_2theta : 0.0f;
    t.S = (asy1 * t.Fa + asy2 * t.Fb) * c1 + (asy3 * t.Fa + asy4 * t.Fb) * c2;
    t.A = 1.0f - t.S;
    if (t.A <= 0.0f) {
        t.A = 1.0e-4f;
        return t;
    }
    t.Varies = true;
    // dFa/dz = 2 exp(-z^2) (1 - 2 z^2); dFb/dz = dFa/dz (4 z^2 - 3) + 8 z Fa
    const float z2 = z * z;
    const float dfa = 2.0f * std::exp(-z2) * (1.0f - 2.0f * z2);
    const float dfb = dfa * (4.0f * z2 - 3.0f) + 8.0f * z * t.Fa;
    t.dS_dz = (asy1 * dfa + asy2 * dfb) * c1 + (asy3 * dfa + asy4 * dfb) * c2;
    return t;
}

namespace {

// The asymmetry's share of d ln(contribution) / dP and / dH_k at z = Delta / H_k: A depends on
// the point through z = (x - P) / H_k.
struct Asymmetry_Slopes {
    float dP = 0.0f;
    float dH = 0.0f;
};

Asymmetry_Slopes Asymmetry_Log_Slopes(Refinement_Job& job, const Phase_Pattern_Record& r, bool applies, float delta,
                                      float H, int s) {
    Asymmetry_Slopes g;
    if (!applies || H <= 0.0f) return g;
    const auto& a = job.Parameter_Arrays;
    const float z = delta / H;
    const Asymmetry_Terms t = Reflection_Asymmetry(r, true, z, a.TANN[std::size_t(s - 1)], a.TANN2[std::size_t(s - 1)]);
    if (!t.Varies) return g;
    g.dP = t.dS_dz / (t.A * H);
    g.dH = t.dS_dz * z / (t.A * H);
    return g;
}

// Asy1..Asy4 factors: d ln A / dAsy divided by what DERSTO holds (-1/tan), 0 when A is floored
// or the asymmetry does not apply.
void Asymmetry_Coefficient_Factors(Role_Factors& c, bool applies, float Fa, float Fb, float A, float S) {
    const bool varies = applies && (1.0f - S) > 0.0f && A > 0.0f;
    Factor(c, Profile_Role::Asy_Fa) = varies ? Fa / A : 0.0f;
    Factor(c, Profile_Role::Asy_Fb) = varies ? Fb / A : 0.0f;
}

int Reflection_Phase(Refinement_Job& job, int k, int n) {
    const int code = job.Reflection_Arrays.IREFS(k - 1, n - 1);
    const int q = code / (1 << 27);
    return q >= 0 ? q : 8 - q;
}

float Asymmetry_Sum(Refinement_Job& job, const Phase_Pattern_Record& r, float Fa, float Fb, int s) {
    const auto& a = job.Parameter_Arrays;
    const float t1 = a.TANN[std::size_t(s - 1)], t2 = a.TANN2[std::size_t(s - 1)];
    return (r.Profile_Value[slot(14)] * Fa + r.Profile_Value[slot(35)] * Fb) * (t1 != 0.0f ? 1.0f / t1 : 0.0f) +
           (r.Profile_Value[slot(36)] * Fa + r.Profile_Value[slot(37)] * Fb) * (t2 != 0.0f ? 1.0f / t2 : 0.0f);
}

}  // namespace

void Accumulate_Derivatives_Profile7(Refinement_Job& job, int n, int k, int s, int b0, float Iw, float Omega, float Fa,
                                     float Fb, float A, bool size_flag, const Profile_Work_State& state) {
    const float o = Omega * A;
    if (!(o > Smallest_Contribution)) return;
    if (n < 1 || n > Max_Patterns || k < 1 || s < 1) return;
    const int ph = Reflection_Phase(job, k, n);
    if (ph < 1 || ph > Max_Phases) return;
    const Phase_Pattern_Record& r = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
    const auto& ra = job.Reflection_Arrays;
    const auto& pa = job.Parameter_Arrays;
    const float HG = ra.HALFG(k - 1, n - 1);
    const float HL = ra.HALFL(k - 1, n - 1);
    const float H = state.H;
    const float t = pa.TANN[std::size_t(s - 1)];
    const float D = pa.HSS[std::size_t(s - 1)];
    const float xi = r.Profile_Value[slot(33)];

    const Asymmetry_Slopes asym = Asymmetry_Log_Slopes(job, r, state.Asymmetry, state.Delta, H, s);
    const float g_H = state.d_H / Omega + asym.dH;
    const float g_eta = state.d_Eta / Omega;
    float dh_dhg = 0.0f, dh_dhl = 0.0f, de_dhg = 0.0f, de_dhl = 0.0f;
    Slot_Fwhm_Eta_Derivatives(state, s, HG, HL, H, dh_dhg, dh_dhl, de_dhg, de_dhl);
    // a_G: d ln / dHG over HG, so that a_G / 2 is d ln / d(HG^2); a_L: d ln / dHL.
    const float a_G = Width_Follows_Parameters(HG) ? (g_H * dh_dhg + g_eta * de_dhg) / HG : 0.0f;
    const float a_L = HL == Replaced_Width ? 0.0f : g_H * dh_dhl + g_eta * de_dhl;
    const float a_P = state.d_Position / Omega + asym.dP;

    Role_Factors c = Unit_Role_Factors();
    Factor(c, Profile_Role::Width) = 0.5f * a_G;
    Factor(c, Profile_Role::Width_Second) = 0.5f * a_G;
    Factor(c, Profile_Role::GauSiz) = 0.5f * a_G;
    // HG^2 holds D^2 (1 - xi)^2 tan^2 theta and HL xi D tan theta; DERSTO holds d(D^2) tan theta / 2
    Factor(c, Profile_Role::Strain) = (D > 0.0f ? xi * a_L / D : 0.0f) + (1.0f - xi) * (1.0f - xi) * a_G * t;
    Factor(c, Profile_Role::X) = a_L * t;
    Factor(c, Profile_Role::Y) = a_L;
    Factor(c, Profile_Role::Size) = size_flag ? 1.0f : a_L;
    Factor(c, Profile_Role::Xi) = (xi - 1.0f) * a_G * D * t + a_L;
    Factor(c, Profile_Role::Position) = a_P;
    Factor(c, Profile_Role::Cell) = 0.5f * a_P;
    Factor(c, Profile_Role::Own_Gauss) = 0.5f * a_G;
    Factor(c, Profile_Role::Own_Lorentz) = a_L;
    Factor(c, Profile_Role::Own_Position) = a_P;
    Factor(c, Profile_Role::Own_Tan2) = 0.5f * a_G;
    Factor(c, Profile_Role::Own_Size) = a_L;
    Factor(c, Profile_Role::S_L) = state.Asymmetry ? state.d_S_L / Omega : 0.0f;
    Factor(c, Profile_Role::D_L) = state.Asymmetry ? state.d_D_L / Omega : 0.0f;
    const float S = state.Asymmetry ? Asymmetry_Sum(job, r, Fa, Fb, s) : 0.0f;
    Asymmetry_Coefficient_Factors(c, state.Asymmetry, Fa, Fb, A, S);
    Add_Reflection_Derivatives(job, n, k, ph, s, b0, Iw, c);
}

void Accumulate_Derivatives_Profile12(Refinement_Job& job, int n, int ph, int s, int b0, float Iw, float Omega,
                                      float Fa, float Fb, float S, float A, const Profile_Work_State& state,
                                      float deta_dH, int k) {
    const float o = Omega * A;
    if (!(o > Smallest_Contribution)) return;
    if (n < 1 || n > Max_Patterns || ph < 1 || ph > Max_Phases || s < 1) return;
    const Phase_Pattern_Record& r = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
    const float H = state.H;
    const Asymmetry_Slopes asym = Asymmetry_Log_Slopes(job, r, state.Asymmetry, state.Delta, H, s);
    const float a_eta = state.d_Eta / Omega;
    const float a_H = Width_Follows_Parameters(H) ? (state.d_H / Omega + deta_dH * a_eta + asym.dH) / (2.0f * H) : 0.0f;
    const float a_P = state.d_Position / Omega + asym.dP;

    Role_Factors c = Unit_Role_Factors();
    for (Profile_Role w : {Profile_Role::Width, Profile_Role::Width_Second, Profile_Role::Strain,
                           Profile_Role::GauSiz, Profile_Role::Own_Gauss})
        Factor(c, w) = a_H;
    for (Profile_Role e : {Profile_Role::X, Profile_Role::Shape1, Profile_Role::Xi}) Factor(c, e) = a_eta;
    Factor(c, Profile_Role::Position) = a_P;
    Factor(c, Profile_Role::Own_Position) = a_P;
    Factor(c, Profile_Role::Cell) = 0.5f * a_P;
    // The Lorentzian and the tan^2 and 1/cos terms of the own block enter only profile 7's widths.
    Factor(c, Profile_Role::Own_Lorentz) = 0.0f;
    Factor(c, Profile_Role::Own_Tan2) = 0.0f;
    Factor(c, Profile_Role::Own_Size) = 0.0f;
    Factor(c, Profile_Role::S_L) = state.Asymmetry ? state.d_S_L / Omega : 0.0f;
    Factor(c, Profile_Role::D_L) = state.Asymmetry ? state.d_D_L / Omega : 0.0f;
    Asymmetry_Coefficient_Factors(c, state.Asymmetry, Fa, Fb, A, S);
    Add_Reflection_Derivatives(job, n, k, ph, s, b0, Iw, c);
}

}  // namespace Refinement_Cycle
