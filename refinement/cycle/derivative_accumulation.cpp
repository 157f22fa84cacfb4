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

// 0-based index of profile slot s (1-based).
constexpr std::size_t slot(int s) { return std::size_t(s - 1); }

// The most parameter numbers a reflection's profile gives a role.
constexpr int Max_Role_Entries = 128 + 3 * Max_Operators;
constexpr unsigned char No_Role = static_cast<unsigned char>(Profile_Role::Count);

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
    // In a block pass, the count the pass started with: the reflection routine may meanwhile
    // stand other storage in DERIV on the calling thread (the symmetry-mode structure factors
    // do, for a longer row), and the blocks' points run beside it.
    if (const Point_Block_Work* w = Bound_Point_Block(job)) return w->npar;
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
// parameters (first index, length), and the same values over one span from the first to the
// last with zeros between them, which a point adds without looking anything up.
constexpr int Span_Grain = 4;

bool Row_Arguments_Valid(Refinement_Job& job, int n, int ph, int s) {
    return n >= 1 && n <= Max_Patterns && ph >= 1 && ph <= Max_Phases && s >= 1 &&
           s <= job.Parameter_Arrays.DERSTO.Rows;
}

}  // namespace

void Add_Reflection_Derivatives(Refinement_Job& job, int n, int ph, int s, int b0, float Iw, const Role_Factors& c) {
    const int npar = Point_Parameter_Count(job);
    if (npar <= 0 || !Row_Arguments_Valid(job, n, ph, s)) return;
    auto& a = job.Parameter_Arrays;
    // The role of each parameter number, none between calls: the block's own in a block pass
    // (its points run on several threads), else the job's.
    Point_Block_Work* block = Bound_Point_Block(job);
    std::vector<unsigned char>& role_of =
        block != nullptr ? block->role_by_parameter : job.Reflection_Rows_Work.role_by_parameter;
    if (role_of.size() < std::size_t(npar) + 1) role_of.resize(std::size_t(npar) + 1, No_Role);
    std::array<int, Max_Role_Entries> numbers;
    int used = 0;
    Assign_Roles(job, n, ph, b0, [&](int number, Profile_Role role) {
        if (number < 1 || number > npar || used >= Max_Role_Entries) return;
        role_of[std::size_t(number)] = static_cast<unsigned char>(role);
        numbers[std::size_t(used++)] = number;
    });

    float* deriv = Point_Derivative_Row(job);
    const float* dersto = a.DERSTO.data() + (s - 1);
    const std::size_t stride = std::size_t(a.DERSTO.Rows);
    for (int j = 1; j <= npar; ++j) {
        const float d = dersto[stride * std::size_t(j - 1)];
        const unsigned char role = role_of[std::size_t(j)];
        if (d != 0.0f) deriv[j - 1] += d * Iw * (role == No_Role ? 1.0f : c[role]);
    }
    for (int e = 0; e < used; ++e) role_of[std::size_t(numbers[std::size_t(e)])] = No_Role;
}

namespace {

// The roles of the parameter numbers while a row is stored (none between calls): the storing
// thread's own, so that rows of different slots can be stored at once.
struct Row_Role_Scratch {
    std::vector<unsigned char> role_by_parameter;
    std::vector<int> role_numbers;
};

Row_Role_Scratch& Thread_Row_Roles() {
    static thread_local Row_Role_Scratch scratch;
    return scratch;
}

// Room for npar entries of each kind in every slot of DERSTO. Each slot holds at most npar
// entries of each kind: the slots are that far apart (rounded to whole spans), not the largest
// parameter count's, so a small job writes and reads a small store. A job whose count grows
// sizes it again.
void Size_Row_Store(Refinement_Job& job, int npar) {
    const auto& a = job.Parameter_Arrays;
    Reflection_Row_Store& store = job.Reflection_Rows_Work;
    const int needed = std::max(1, (npar + Span_Grain - 1) / Span_Grain) * Span_Grain;
    if (store.capacity >= needed && std::int64_t(store.tags.size()) == a.DERSTO.Rows) return;
    store.capacity = needed;
    const std::size_t size = std::size_t(a.DERSTO.Rows) * std::size_t(store.capacity);
    store.tags.assign(std::size_t(a.DERSTO.Rows), Reflection_Row_Tag{});
    store.index.assign(size, 0);
    store.value.assign(size, 0.0f);
    store.role.assign(size, No_Role);
    store.run_first.assign(size, 0);
    store.run_length.assign(size, 0);
    store.span.assign(size, 0.0f);
}

}  // namespace

void Size_Reflection_Row_Store(Refinement_Job& job) { Size_Row_Store(job, Point_Parameter_Count(job)); }

void Store_Reflection_Row(Refinement_Job& job, int n, int k, int ph, int s, int b0, const float* row) {
    if (s < 1 || s > job.Parameter_Arrays.DERSTO.Rows) return;
    // the terms a block keeps read the stored rows: they are added before a row changes
    if (Point_Block_Work* w = Bound_Point_Block(job)) Flush_Row_Tile(job, *w);
    const int npar = Point_Parameter_Count(job);
    Size_Row_Store(job, npar);
    Store_Reflection_Row_Of(job, npar, n, k, ph, s, b0, row);
}

void Store_Reflection_Row_Of(Refinement_Job& job, int npar, int n, int k, int ph, int s, int b0, const float* row) {
    const auto& a = job.Parameter_Arrays;
    Reflection_Row_Store& store = job.Reflection_Rows_Work;
    if (s < 1 || s > a.DERSTO.Rows || std::size_t(s) > store.tags.size()) return;
    Row_Role_Scratch& roles = Thread_Row_Roles();
    Reflection_Row_Tag& tag = store.tags[std::size_t(s - 1)];
    tag = Reflection_Row_Tag{};
    if (npar <= 0 || npar > store.capacity || !Row_Arguments_Valid(job, n, ph, s) || k < 1) return;
    if (roles.role_by_parameter.size() < std::size_t(npar) + 1)
        roles.role_by_parameter.resize(std::size_t(npar) + 1, No_Role);
    if (roles.role_numbers.size() < std::size_t(Max_Role_Entries))
        roles.role_numbers.resize(std::size_t(Max_Role_Entries));

    int used = 0;
    Assign_Roles(job, n, ph, b0, [&](int number, Profile_Role role) {
        if (number < 1 || number > npar || used >= Max_Role_Entries) return;
        roles.role_by_parameter[std::size_t(number)] = static_cast<unsigned char>(role);
        roles.role_numbers[std::size_t(used++)] = number;
    });
    // DERSTO(s, j) with its stride, or the row as the reflection routine wrote it
    const float* dersto = row != nullptr ? row : a.DERSTO.data() + (s - 1);
    const std::size_t stride = row != nullptr ? 1 : std::size_t(a.DERSTO.Rows);
    const std::size_t base = std::size_t(s - 1) * std::size_t(store.capacity);
    int with_role = 0;
    for (int j = 1; j <= npar; ++j) {
        const float d = dersto[stride * std::size_t(j - 1)];
        const unsigned char role = roles.role_by_parameter[std::size_t(j)];
        if (d == 0.0f || role == No_Role) continue;
        store.index[base + std::size_t(with_role)] = j - 1;
        store.value[base + std::size_t(with_role)] = d;
        store.role[base + std::size_t(with_role)] = role;
        ++with_role;
    }
    int plain = 0, runs = 0;
    for (int j = 1; j <= npar; ++j) {
        const float d = dersto[stride * std::size_t(j - 1)];
        if (d == 0.0f || roles.role_by_parameter[std::size_t(j)] != No_Role) continue;
        store.value[base + std::size_t(with_role + plain++)] = d;
        const std::size_t last = base + std::size_t(runs - 1);
        if (runs > 0 && store.run_first[last] + store.run_length[last] == j - 1) {
            ++store.run_length[last];
        } else {
            store.run_first[base + std::size_t(runs)] = j - 1;
            store.run_length[base + std::size_t(runs)] = 1;
            ++runs;
        }
    }
    for (int e = 0; e < used; ++e)
        roles.role_by_parameter[std::size_t(roles.role_numbers[std::size_t(e)])] = No_Role;
    tag = Reflection_Row_Tag{a.DERSTO.data(), a.Generation, n, k, ph, b0, npar, with_role, plain, runs};
    // The same values over the span of their parameters, with zeros for the others. The span
    // starts and, within npar, ends on a multiple of Span_Grain, so that the rows of all the
    // reflections at a point are read and written in the same aligned pieces.
    if (runs > 0) {
        const std::size_t last = base + std::size_t(runs - 1);
        const int end = store.run_first[last] + store.run_length[last];
        tag.span_first = store.run_first[base] / Span_Grain * Span_Grain;
        tag.span_length = std::min(npar, (end + Span_Grain - 1) / Span_Grain * Span_Grain) - tag.span_first;
        float* span = store.span.data() + base;
        std::fill_n(span, tag.span_length, 0.0f);
        const float* v = store.value.data() + base + std::size_t(with_role);
        for (int r = 0; r < runs; ++r) {
            const int first = store.run_first[base + std::size_t(r)] - tag.span_first;
            for (int t = 0; t < store.run_length[base + std::size_t(r)]; ++t) span[first + t] = *v++;
        }
    }
}

void Clear_Reflection_Rows(Refinement_Job& job) {
    if (Point_Block_Work* w = Bound_Point_Block(job)) Flush_Row_Tile(job, *w);
    for (Reflection_Row_Tag& t : job.Reflection_Rows_Work.tags) t = Reflection_Row_Tag{};
}

namespace {

// The row stored for reflection k of phase ph in slot s (own block b0) when it is still the
// one DERSTO holds for npar parameters, else null.
const Reflection_Row_Tag* Stored_Row(const Refinement_Job& job, int n, int k, int ph, int s, int b0, int npar) {
    const Reflection_Row_Store& store = job.Reflection_Rows_Work;
    if (k < 1 || s < 1 || std::size_t(s) > store.tags.size()) return nullptr;
    const Reflection_Row_Tag& tag = store.tags[std::size_t(s - 1)];
    if (tag.with_role < 0 || tag.store != job.Parameter_Arrays.DERSTO.data() ||
        tag.generation != job.Parameter_Arrays.Generation || tag.n != n || tag.k != k ||
        tag.ph != ph || tag.b0 != b0 || tag.npar != npar)
        return nullptr;
    return &tag;
}

// DERIV(j) += DERSTO(s, j) x Iw x C(role of j) from the stored row of slot s: the entries of
// no role (factor 1) and those with a role.
void Add_Stored_Row(Refinement_Job& job, const Reflection_Row_Tag& tag, int s, float Iw, const Role_Factors& c) {
    const Reflection_Row_Store& store = job.Reflection_Rows_Work;
    float* deriv = Point_Derivative_Row(job);
    const std::size_t base = std::size_t(s - 1) * std::size_t(store.capacity);
    const int* index = store.index.data() + base;
    const float* value = store.value.data() + base;
    const unsigned char* role = store.role.data() + base;
    // The parameters of no role: d x Iw x 1, over their whole span when Iw is finite. The
    // zeros between them then add 0 x Iw, a zero, which leaves every entry as it is: the
    // entries start at +0 and a sum of such terms is never -0. Each parameter receives one
    // term of the reflection, so the order within the row does not matter.
    if (std::isfinite(Iw)) {
        const float* span = store.span.data() + base;
        float* d = deriv + tag.span_first;
        for (int t = 0; t < tag.span_length; ++t) d[t] += span[t] * Iw;
        for (int e = 0; e < tag.with_role; ++e) deriv[index[e]] += value[e] * Iw * c[role[e]];
        return;
    }
    for (int e = 0; e < tag.with_role; ++e) deriv[index[e]] += value[e] * Iw * c[role[e]];
    const float* plain = value + tag.with_role;
    const int* first = store.run_first.data() + base;
    const int* length = store.run_length.data() + base;
    for (int r = 0; r < tag.runs; ++r) {
        float* d = deriv + first[r];
        for (int t = 0; t < length[r]; ++t) d[t] += plain[t] * Iw * 1.0f;
        plain += length[r];
    }
}

}  // namespace

const Reflection_Row_Tag* Stored_Reflection_Row(Refinement_Job& job, int n, int k, int ph, int s, int b0) {
    return Stored_Row(job, n, k, ph, s, b0, Point_Parameter_Count(job));
}

void Add_Stored_Reflection_Row(Refinement_Job& job, const Reflection_Row_Tag& tag, int s, float Iw,
                               const Role_Factors& c) {
    Add_Stored_Row(job, tag, s, Iw, c);
}

void Add_Reflection_Derivatives(Refinement_Job& job, int n, int k, int ph, int s, int b0, float Iw,
                                const Role_Factors& c) {
    const Reflection_Row_Tag* tag = Stored_Row(job, n, k, ph, s, b0, Point_Parameter_Count(job));
    if (tag == nullptr) {
        Add_Reflection_Derivatives(job, n, ph, s, b0, Iw, c);
        return;
    }
    Add_Stored_Row(job, *tag, s, Iw, c);
}

Asymmetry_Constants Reflection_Asymmetry_Constants(const Phase_Pattern_Record& r, bool applies, float tan_theta,
                                                   float tan_2theta) {
    Asymmetry_Constants k;
    if (!applies) return k;
    k.Applies = true;
    k.Asy1 = r.Profile_Value[slot(14)];
    k.Asy2 = r.Profile_Value[slot(35)];
    k.Asy3 = r.Profile_Value[slot(36)];
    k.Asy4 = r.Profile_Value[slot(37)];
    k.C1 = tan_theta != 0.0f ? 1.0f / tan_theta : 0.0f;
    k.C2 = tan_2theta != 0.0f ? 1.0f / tan_2theta : 0.0f;
    return k;
}

Asymmetry_Terms Reflection_Asymmetry(const Phase_Pattern_Record& r, bool applies, float z, float tan_theta,
                                     float tan_2theta) {
    return Reflection_Asymmetry(Reflection_Asymmetry_Constants(r, applies, tan_theta, tan_2theta), z);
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

// The same from the terms the point routine formed at z = delta / H.
Asymmetry_Slopes Asymmetry_Log_Slopes(const Asymmetry_Terms& t, bool applies, float delta, float H) {
    Asymmetry_Slopes g;
    if (!applies || H <= 0.0f || !t.Varies) return g;
    const float z = delta / H;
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
                                     float Fb, float A, bool size_flag, const Profile_Work_State& state,
                                     const Asymmetry_Terms* asym_terms) {
    const float o = Omega * A;
    if (!(o > Least_Profile_Contribution)) return;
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

    const Asymmetry_Slopes asym = asym_terms != nullptr
                                      ? Asymmetry_Log_Slopes(*asym_terms, state.Asymmetry, state.Delta, H)
                                      : Asymmetry_Log_Slopes(job, r, state.Asymmetry, state.Delta, H, s);
    const Reflection_Row_Tag* tag = Stored_Row(job, n, k, ph, s, b0, Point_Parameter_Count(job));
    Profile7_Reflection_Terms terms;
    terms.HG = HG;
    terms.HL = HL;
    terms.H = H;
    terms.t = t;
    terms.D = D;
    terms.xi = xi;
    terms.size_flag = size_flag;
    terms.asymmetric = state.Asymmetry;
    Slot_Fwhm_Eta_Derivatives(state, s, HG, HL, H, terms.dh_dhg, terms.dh_dhl, terms.de_dhg, terms.de_dhl);
    const float S = !state.Asymmetry ? 0.0f : asym_terms != nullptr ? asym_terms->S : Asymmetry_Sum(job, r, Fa, Fb, s);
    Role_Factors c;
    Profile7_Factors(terms, Omega, state.d_Position, state.d_H, state.d_Eta, state.d_S_L, state.d_D_L, asym.dP,
                     asym.dH, Fa, Fb, A, S, c);
    if (tag != nullptr)
        Add_Stored_Row(job, *tag, s, Iw, c);
    else
        Add_Reflection_Derivatives(job, n, ph, s, b0, Iw, c);
}

void Accumulate_Derivatives_Profile12(Refinement_Job& job, int n, int ph, int s, int b0, float Iw, float Omega,
                                      float Fa, float Fb, float S, float A, const Profile_Work_State& state,
                                      float deta_dH, int k) {
    const float o = Omega * A;
    if (!(o > Least_Profile_Contribution)) return;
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
