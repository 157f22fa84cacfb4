// Time-of-flight point profile and its normal-equation terms.
#include "refinement/cycle/tof_point.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/point_terms.hpp"
#include "refinement/cycle/reflection_slot_terms.hpp"
#include "refinement/cycle/tof_reflection.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/refinement_codes.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;
namespace PF = LTMD_Profile_Functions;
namespace RB = Refinement_Broadening;

namespace {

constexpr float Eight_Ln2 = 5.5451775f;
constexpr float Half_Fwhm_Of_Sigma = 1.17741f;  // d(HG)/d(sigma) / 2
constexpr float Fwhm_Of_Sigma = 2.35482f;
constexpr float Half_Eight_Ln2 = 2.7725887f;    // 2.35482^2 / 2
constexpr float Smallest_Peak = 1.0e-10f;

// The quantity a refined parameter moves in a reflection's peak; the order of the classes
// decides for a parameter number that occurs in two of them (the first one wins).
enum Role : unsigned char {
    Role_Intensity = 0,  // factor 1: scale, atoms, corrections, anything not named
    Role_Sigma,          // Sig-2, Sig-1, Sig-0 (ahead of the own block)
    Role_Variance,       // GauSiz, own o1 and o4
    Role_Lorentz,        // Gam-2, Gam-1, Gam-0, LStr, the size terms, own o2 and o5
    Role_Position,       // every position parameter
    Role_Alpha,
    Role_Beta,
    Role_Beta1,          // profile 13: the switching constant of the moderator pulse
    Role_Strain,
    Role_Xi,
    Role_Cell,           // cell coefficients and propagation-vector components: through d
    Role_Cross,          // profile 10: xcross, wcross, through the cross-over argument
    Role_Unset,
    Role_Count
};

// The roles follow from the job's codes alone, which a pass over the points does not change.
// Each thread keeps its own tables: the reflection routine marks the calling thread's stale,
// and a thread of a block pass builds its tables again once in each pass (`pass`: the pass they
// were built in, 0 outside a block pass).
struct Role_Table {
    std::vector<unsigned char> role;  // by parameter number - 1
    bool stale = true;
    std::uint64_t pass = 0;
};
thread_local std::array<std::array<Role_Table, Max_Phases>, Max_Patterns> Role_Tables;

int Number_Of(Refinement_Job& job, float code, int number) {
    if (job.Job.Codes_Decoded) return number;
    return Split_Codeword(code).Number;
}

void Build_Roles(Refinement_Job& job, Role_Table& t, int n, int ph, int npar) {
    if (t.role.size() < std::size_t(npar)) t.role.resize(std::size_t(npar));
    std::fill_n(t.role.begin(), npar, Role_Unset);
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    const int npr = pp.Npr != 0 ? pp.Npr : pat.Npr;
    auto set = [&](int number, Role r) {
        if (number >= 1 && number <= npar && t.role[std::size_t(number - 1)] == Role_Unset)
            t.role[std::size_t(number - 1)] = r;
    };
    auto slot = [&](int s, Role r) {
        set(Number_Of(job, pp.Profile_Code[std::size_t(s - 1)], pp.Profile_Param_Number[std::size_t(s - 1)]), r);
    };
    auto place = [&](int p, Role r) {
        set(Number_Of(job, pat.Pattern_Code[std::size_t(p - 1)], pat.Pattern_Param_Number[std::size_t(p - 1)]), r);
    };
    for (int s = 3; s <= 5; ++s) slot(s, Role_Sigma);
    for (int s = 18; s <= 32; ++s) slot(s, Role_Strain);
    slot(34, Role_Variance);
    for (int s = 46; s <= 49; ++s) slot(s, Role_Lorentz);
    slot(33, Role_Xi);
    for (int s = 51; s <= 59; ++s) slot(s, Role_Lorentz);
    for (int p = 1; p <= 3; ++p) place(p, Role_Position);
    for (int s = 38; s <= 40; ++s) slot(s, Role_Position);
    slot(14, Role_Alpha);
    slot(36, Role_Alpha);
    slot(35, Role_Beta);
    slot(37, npr == 13 ? Role_Beta1 : Role_Beta);
    if (npr == 10) {
        slot(60, Role_Alpha);
        slot(62, Role_Alpha);
        slot(61, Role_Beta);
        slot(63, Role_Beta);
        for (int p = 4; p <= 6; ++p) place(p, Role_Position);
        place(7, Role_Cross);
        place(8, Role_Cross);
    }
    for (int s = 6; s <= 11; ++s) slot(s, Role_Cell);
    for (int v = 0; v < std::min(phase.Nvk, Max_Operators); ++v)
        for (int c = 0; c < 3; ++c)
            set(Number_Of(job, phase.Propagation_Vector_Codes[std::size_t(v)][std::size_t(c)],
                          int(phase.Propagation_Vector_Param_Numbers[std::size_t(v)][std::size_t(c)])),
                Role_Cell);
    if (phase.ModS != 0)
        for (int s = 64; s <= 84; ++s) slot(s, Role_Position);
    for (int p = 0; p < npar; ++p)
        if (t.role[std::size_t(p)] == Role_Unset) t.role[std::size_t(p)] = Role_Intensity;
    t.stale = false;
    const Point_Block_Work* block = Bound_Point_Block(job);
    t.pass = block != nullptr ? block->pass : 0;
}

}  // namespace

void Mark_TOF_Roles_Stale(int n, int ph) {
    if (n < 1 || n > Max_Patterns || ph < 1 || ph > Max_Phases) return;
    Role_Tables[std::size_t(n - 1)][std::size_t(ph - 1)].stale = true;
}

namespace {

// The peak of a reflection at a point: its value Omega and the derivatives of Omega with
// respect to alpha, beta, the offset Delta (profile 7: the position T), H, eta and (profile
// 13) beta1.
struct TOF_Peak {
    float omega = 0.0f, d_a = 0.0f, d_b = 0.0f, d_p = 0.0f, d_H = 0.0f, d_eta = 0.0f, d_b1 = 0.0f;
};

TOF_Peak Peak_Value(int npr, float x, float T, float d, float alpha, float beta, float H, float eta, float beta1,
                    float lambda, bool refine) {
    TOF_Peak pk;
    const float delta = x - T;
    if (npr == 13) {
        std::array<float, 7> g{};
        PF::Tof_BackToBack_PseudoVoigt({delta, d, alpha, beta, H, eta, beta1, lambda}, pk.omega, refine ? &g : nullptr);
        pk.d_a = g[0], pk.d_b = g[1], pk.d_p = g[2], pk.d_H = g[4], pk.d_eta = g[5], pk.d_b1 = g[6];
    } else if (npr == 7) {
        float d_a1 = 0.0f, d_a2 = 0.0f;
        PF::Axial_Divergence_Profile(eta, H, 0.0f, 0.0f, x, T, pk.d_p, pk.d_H, pk.d_eta, d_a1, d_a2, pk.omega, false,
                                     false);
    } else {
        std::array<float, 6> g{};
        PF::Tof_BackToBack_Gauss(delta, alpha, beta, H, eta, pk.omega, refine ? &g : nullptr);
        pk.d_a = g[0], pk.d_b = g[1], pk.d_p = g[2], pk.d_H = g[4], pk.d_eta = g[5];
    }
    if (!std::isfinite(pk.omega)) pk.omega = 0.0f;
    return pk;
}

// The back-to-back windows of a block pass: per point x - T and the kernel's six outputs (the
// value, the alpha, beta, Delta, H and eta derivatives), side by side in the block scratch's
// Window_Values, each window over at most the block's points.
constexpr std::size_t Tof_Window_Arrays = 7;

bool Same_Tof_Inputs(const Tof_Window_Entry& e, float alpha, float beta, float H, float eta, float T, bool lorentzian) {
    return e.Lorentzian == lorentzian && Same_Input(e.Alpha, alpha) && Same_Input(e.Beta, beta) &&
           Same_Input(e.H, H) && Same_Input(e.Eta, eta) && Same_Input(e.Position, T);
}

// The kernel over the points from i (1-based) to the end of i's block or to the first point
// whose reflection window starts after reflection k (or that has none), whichever comes first,
// into entry e. False when point i's x - T is not `delta`.
bool Fill_Tof_Window(Refinement_Job& job, int i, int n, int k, float T, float alpha, float beta, float H, float eta,
                     bool lorentzian, float delta, Reflection_Slot_Scratch& scratch, Tof_Window_Entry& e) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const auto& pts = job.Pattern_Point_Arrays;
    const int maxreflx = job.Refinement_Limits.MaxREFLX;
    const int npts = int(std::min<std::int64_t>(pat.NPTS, std::min(pts.TXV.Rows, pts.KR.Rows)));
    if (i < 1 || i > npts || n > pts.TXV.Columns || n > pts.KR.Columns || maxreflx <= 0) return false;
    const int block_end = std::min(npts, ((i - 1) / Points_Per_Block + 1) * Points_Per_Block);
    float* d = Window_Room(scratch, Tof_Window_Arrays * std::size_t(block_end - i + 1));
    int m = 0;
    for (int j = i; j <= block_end; ++j) {
        const int first = pts.KR(j - 1, n - 1) % maxreflx;
        if (j > i && (first == 0 || first > k)) break;
        d[m++] = pts.TXV(j - 1, n - 1) - T;
    }
    if (std::bit_cast<std::uint32_t>(d[0]) != std::bit_cast<std::uint32_t>(delta)) return false;
    const std::size_t count = std::size_t(m);
    PF::Tof_BackToBack_Gauss_Window(d, m, alpha, beta, H, eta, lorentzian,
                                    {d + count, d + 2 * count, d + 3 * count, d + 4 * count, d + 5 * count,
                                     d + 6 * count});
    e = {alpha, beta, H, eta, T, lorentzian, i, m, scratch.Window_Used, scratch.Generation};
    scratch.Window_Used += Tof_Window_Arrays * count;
    return true;
}

// The back-to-back peak of reflection k (1-based, in slot s, 1-based) at point i from the slot's
// window in the bound block, filled by the kernel when the slot holds none for these inputs at
// this point; false outside a block pass (the point routine then forms it itself).
bool Tof_Window_Peak(Refinement_Job& job, Reflection_Slot_Scratch* scratch, int slots, int i, int n, int k, int s,
                     float x, float T, float alpha, float beta, float H, float eta, bool lorentzian, TOF_Peak& pk) {
    Reflection_Slot_Terms* slot_terms = Slot_Terms_Of(scratch, slots, s);
    if (slot_terms == nullptr) return false;
    Tof_Window_Entry& e = slot_terms->Tof;
    const float delta = x - T;
    const auto holds = [&] {
        if (e.Generation != scratch->Generation || i < e.First_Point || i >= e.First_Point + e.Count) return false;
        const float kept = scratch->Window_Values[e.Offset + std::size_t(i - e.First_Point)];
        return std::bit_cast<std::uint32_t>(kept) == std::bit_cast<std::uint32_t>(delta) &&
               Same_Tof_Inputs(e, alpha, beta, H, eta, T, lorentzian);
    };
    if (!holds() && !Fill_Tof_Window(job, i, n, k, T, alpha, beta, H, eta, lorentzian, delta, *scratch, e))
        return false;
    const std::size_t count = std::size_t(e.Count);
    const float* v = scratch->Window_Values.data() + e.Offset + std::size_t(i - e.First_Point);
    pk = {};
    pk.omega = v[count];
    pk.d_a = v[2 * count], pk.d_b = v[3 * count], pk.d_p = v[4 * count], pk.d_H = v[5 * count];
    pk.d_eta = v[6 * count];
    if (!std::isfinite(pk.omega)) pk.omega = 0.0f;
    return true;
}

// Chain factors: the relative changes of Omega with each reflection quantity, by role.
std::array<float, Role_Count> Chain_Factors(Refinement_Job& job, const TOF_Peak& pk, int npr, int s, float d, float H,
                                            float sigma2, float HL, bool lorentzian, float xi) {
    const float omega = pk.omega;
    std::array<float, Role_Count> c{};
    c[Role_Intensity] = 1.0f;
    c[Role_Alpha] = pk.d_a / omega;
    c[Role_Beta] = pk.d_b / omega;
    c[Role_Beta1] = pk.d_b1 / omega;
    c[Role_Position] = pk.d_p / omega;
    float dh_dhg = 1.0f, dh_dhl = 0.0f, de_dhg = 0.0f, de_dhl = 0.0f;
    const float hg = std::sqrt(Eight_Ln2 * std::max(sigma2, 0.0f));
    if (lorentzian) RB::Pseudo_Voigt_Fwhm_Eta_Derivatives(hg, HL, H, dh_dhg, dh_dhl, de_dhg, de_dhl);
    // a variance or width held at its floor no longer follows its parameters
    const float r_g = Width_Follows_Parameters(sigma2)
                          ? (pk.d_H * dh_dhg + pk.d_eta * de_dhg) * (Half_Fwhm_Of_Sigma / std::sqrt(sigma2)) / omega
                          : 0.0f;
    const float r_l =
        (lorentzian && Width_Follows_Parameters(HL)) ? (pk.d_H * dh_dhl + pk.d_eta * de_dhl) / omega : 0.0f;
    c[Role_Sigma] = c[Role_Variance] = r_g;
    c[Role_Lorentz] = r_l;
    const float hs = job.Parameter_Arrays.HSS[std::size_t(s)];
    const float vs = (hs / Fwhm_Of_Sigma) * (hs / Fwhm_Of_Sigma);
    // The Gaussian share of the strain follows its parameters at any strain; the Lorentzian
    // share xi H_s has no derivative where H_s is 0.
    c[Role_Strain] = r_g * (1.0f - xi) * (1.0f - xi) * d + (hs >= 1.0e-10f ? xi * Half_Eight_Ln2 * r_l / hs : 0.0f);
    c[Role_Xi] = hs * r_l - 2.0f * (1.0f - xi) * r_g * vs * d;
    // d ln(Omega) / dd and / du: the position term with the sign of the profile's R_p
    const Refinement_Cycle::TOF_Reflection_Slopes& sl = TOF_Slopes(job, s);
    const float r_t = Refinement_Cycle::TOF_Position_Sign(npr) * c[Role_Position];
    c[Role_Cell] =
        r_t * sl.T_d + r_g * sl.Sigma2_d + r_l * sl.HL_d + c[Role_Alpha] * sl.Alpha_d + c[Role_Beta] * sl.Beta_d;
    c[Role_Cross] = r_t * sl.T_u + c[Role_Alpha] * sl.Alpha_u + c[Role_Beta] * sl.Beta_u;
    return c;
}

// The reflection's stored derivatives times the peak factor A and the chain factor of each
// parameter's role. The own block of the reflection: o1, o4 variance, o2, o5 Lorentzian, o3
// position; Sig-2 .. Sig-0 keep their role when they share a number with it.
void Add_Stored_Derivatives(Refinement_Job& job, int n, int ph, int s, int b0, int npar, float A,
                            const std::array<float, Role_Count>& c) {
    auto& pa = job.Parameter_Arrays;
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
    Role_Table& table = Role_Tables[std::size_t(n - 1)][std::size_t(ph - 1)];
    const Point_Block_Work* block = Bound_Point_Block(job);
    const std::uint64_t pass = block != nullptr ? block->pass : 0;
    if (table.stale || table.pass != pass || table.role.size() < std::size_t(npar)) Build_Roles(job, table, n, ph, npar);
    int own[5] = {};
    if (b0 > 0 && b0 + 4 <= Profile_Slots)
        for (int j = 0; j < 5; ++j)
            own[j] = Number_Of(job, pp.Profile_Code[std::size_t(b0 - 1 + j)],
                               pp.Profile_Param_Number[std::size_t(b0 - 1 + j)]);
    static constexpr Role own_role[5] = {Role_Variance, Role_Lorentz, Role_Position, Role_Variance, Role_Lorentz};

    float* deriv = Point_Derivative_Row(job);
    const long long dcols = pa.DERSTO.Columns;
    for (int p = 0; p < npar && p < dcols; ++p) {
        const float stored = pa.DERSTO(s, p);
        if (stored == 0.0f) continue;
        unsigned char r = table.role[std::size_t(p)];
        if (b0 > 0 && r != Role_Sigma)
            for (int j = 0; j < 5; ++j)
                if (own[j] == p + 1) {
                    r = own_role[j];
                    break;
                }
        deriv[p] += stored * A * c[r];
    }
}

}  // namespace

void Calc_Point_Profile_TOF(Refinement_Job& job, int i, int n, float x) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& ra = job.Reflection_Arrays;
    const auto [npar, refine, first, last, maxoverl, rows] = Begin_Profile_Point(job, pat);
    float ybragg = 0.0f;
    const Instrument_Resolution_Record& res = pat.Resolution;
    const float zero = pat.Pattern_Value[0] + res.Zero_i;
    const float dtt2 = pat.Pattern_Value[2] + pat.Dtt2_i;
    const float lambda = pat.Pattern_Value[8];
    Point_Block_Work* block = Bound_Point_Block(job);
    Reflection_Slot_Scratch* scratch = block != nullptr ? &block->slot_terms : nullptr;
    Start_Window_Point(scratch, job, n, i);

    for (int k = first; first > 0 && k <= last && k <= rows; ++k) {
        const int ph = Reflection_Code_Phase(ra.IREFS(k - 1, n - 1));
        if (ph < 1 || ph > Max_Phases) continue;
        const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
        const int npr = pp.Npr != 0 ? pp.Npr : pat.Npr;
        if (npr != 7 && npr != 9 && npr != 10 && npr != 13) continue;
        const int s = k % maxoverl;  // 0-based overlap slot
        const int b0 = ra.SPEC_REF(k - 1, n - 1) ? ra.ICOD(k - 1, n - 1) : 0;
        const float d = ra.REFS(k - 1, 3, n - 1), H = ra.REFS(k - 1, 0, n - 1);
        const float alpha = ra.REFS(k - 1, 4, n - 1), beta = ra.REFS(k - 1, 5, n - 1);
        const float sigma2 = ra.HALFG(k - 1, n - 1), HL = ra.HALFL(k - 1, n - 1), eta = ra.GAM(k - 1, n - 1);
        const bool lorentzian = HL > 0.001f;
        PF::Tof_Lorentzian_Active = lorentzian;

        const float T = npr == 10 ? ra.REFS(k - 1, 1, n - 1) : zero + ra.REFS(k - 1, 1, n - 1) + dtt2 * d * d;
        // profiles 9 and 10 from the slot's window over the block's points
        TOF_Peak pk;
        if ((npr != 9 && npr != 10) ||
            !Tof_Window_Peak(job, scratch, maxoverl, i, n, k, s + 1, x, T, alpha, beta, H, eta, lorentzian, pk))
            pk = Peak_Value(npr, x, T, d, alpha, beta, H, eta, pp.Profile_Value[36], lambda, refine);

        const float A = pp.Profile_Value[0] * ra.REFS(k - 1, 2, n - 1) * pk.omega;
        ybragg += ra.FF(k - 1, n - 1) * ra.CORR(k - 1, n - 1) * A;
        if (!refine || npar <= 0 || !(pk.omega > Smallest_Peak)) continue;
        Add_Stored_Derivatives(job, n, ph, s, b0, npar, A,
                               Chain_Factors(job, pk, npr, s, d, H, sigma2, HL, lorentzian, pp.Profile_Value[32]));
    }

    Close_Profile_Point(job, i, n, npar, refine, ybragg);
}

}  // namespace Refinement_Cycle
