// Reflection terms of the routine calculation modes 1 and 5: position, widths, intensity factor
// and the derivative row of one reflection, without the strain, size and shift models.

#include "refinement/cycle/routine_mode_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/setup/intensity_corrections.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;

// Profile slots (1-based) of a constant-wavelength phase in a pattern.
constexpr int Slot_Scale = 1;
constexpr int Slot_U = 3, Slot_V = 4, Slot_W = 5;
constexpr int Slot_Metric = 6;  // A .. F in 6 .. 11
// Slot_X serves two purposes: with profile 7 it is the tan(theta) coefficient of the Lorentzian
// width, with the others the slope of the mixing in 2theta. Code that reads it must know the
// profile number first.
constexpr int Slot_Asy1 = 14, Slot_X = 15, Slot_Y = 16, Slot_Shape1 = 17;
constexpr int Slot_GauSiz = 34, Slot_Asy2 = 35, Slot_Asy3 = 36, Slot_Asy4 = 37;
constexpr int Slot_S_L = 41, Slot_D_L = 42;
constexpr int Slot_U2 = 43, Slot_V2 = 44, Slot_W2 = 45;
// Pattern places.
constexpr int Place_Zero = 1, Place_SyCos = 2, Place_SySin = 3, Place_Lambda = 9;

// Also used the other way round: a slope per radian of theta divided by this becomes a slope per
// degree of 2theta. Example: theta = 0.5 gives 2theta = 57.296.
constexpr float Two_Theta_Degrees = 114.59155f;  // 360 / pi: theta in radians to 2theta in degrees
constexpr float Negative_Width = 1.0e-10f;

// A copy of one model value with its refinement data, taken when it is read. Later changes to the
// record do not reach it.
struct Quantity {
    float value = 0.0f;
    int number = 0;          // refined-parameter number, 0 none
    float multiplier = 0.0f;
};

Quantity Profile_Quantity(const Phase_Pattern_Record& pp, int slot) {
    const std::size_t s = std::size_t(slot - 1);
    return {pp.Profile_Value[s], pp.Profile_Param_Number[s], pp.Profile_Code[s]};
}
Quantity Pattern_Quantity(const Pattern_Record& p, int place) {
    const std::size_t s = std::size_t(place - 1);
    return {p.Pattern_Value[s], p.Pattern_Param_Number[s], p.Pattern_Code[s]};
}

// Clamped to the length of DERIV, so loops and index tests against this count stay inside the
// array. A negative count becomes 0, which means that nothing is refined.
int Refined_Count(Refinement_Job& job) {
    const int npar = job.Job.N_Refined_Parameters;
    return std::clamp(npar, 0, static_cast<int>(job.Parameter_Arrays.DERIV.size()));
}

// A quantity's derivative enters with its full multiplier, as its shift does.
void Add(const Quantity& q, float amount, float* deriv, int npar) {
    // Parameter numbers are 1-based. 0 marks a quantity that is not refined, and numbers beyond
    // npar are ignored rather than written outside the row.
    if (q.number < 1 || q.number > npar) return;
    // Sums instead of assigning, because several quantities may share one parameter. Example: if
    // metric A and B both carry number 4 with multiplier 1, entry 4 collects the h*h term and the
    // k*k term.
    deriv[q.number - 1] += q.multiplier * amount;
}

struct Reflection_Code {
    int phase = 0;
    int wavelength = 1;
    int h = 0, k = 0, l = 0;
};

// Phase trunc(code / 2^27), 8 - that when negative; wavelength in bits 24 to 26 of |code|;
// h, k, l in its three low bytes, each stored plus 128.
Reflection_Code Decode(int code) {
    // Example: 293699711 = 2 * 2^27 + 1 * 2^24 + 129 * 2^16 + 128 * 2^8 + 127 decodes to phase 2,
    // wavelength 1 and (h, k, l) = (1, 0, -1).
    Reflection_Code r;
    // Integer division truncates toward zero, so a negative code with quotient -1 gives phase 9. A
    // quotient of 0 gives phase 0, which the caller rejects.
    const int q = code / (1 << 27);
    r.phase = q >= 0 ? q : 8 - q;
    // Widened before negation, since the most negative int has no positive counterpart of the same
    // type.
    const unsigned a = static_cast<unsigned>(code < 0 ? -static_cast<long long>(code) : code);
    r.wavelength = static_cast<int>((a >> 24) & 7u);
    r.h = static_cast<int>((a >> 16) & 255u) - 128;
    r.k = static_cast<int>((a >> 8) & 255u) - 128;
    r.l = static_cast<int>(a & 255u) - 128;
    return r;
}

// --- roles of the refined parameters of a phase in a pattern --------------------------------

Routine_Role_Store& Roles(Refinement_Job& job) {
    // Sized on first use as one flat table, pattern by pattern, with Max_Phases entries for each
    // pattern. Pattern n and phase p are at (n - 1) * Max_Phases + (p - 1).
    Routine_Role_Store& store = job.Routine_Roles_Work;
    if (store.roles.empty()) {
        store.roles.resize(std::size_t(Max_Patterns) * Max_Phases);
        store.built.assign(std::size_t(Max_Patterns) * Max_Phases, 0);
    }
    return store;
}

// Keeps one role for each parameter number. A number already listed has its role replaced, so the
// last call for a shared number decides. A new number is not added once the list holds Capacity
// entries.
void Put_Role(Routine_Phase_Roles& r, int number, Routine_Parameter_Role role, int npar) {
    if (number < 1 || number > npar) return;
    for (int e = 0; e < r.Count; ++e)
        if (r.Entry[std::size_t(e)].Number == number) {
            r.Entry[std::size_t(e)].Role = role;
            return;
        }
    if (r.Count < Routine_Phase_Roles::Capacity) r.Entry[std::size_t(r.Count++)] = {number, role};
}

// The order of the calls is a ranking, because Put_Role lets later roles replace earlier ones.
// Example: a number shared by U and metric A ends as Bragg_Angle, since the metric slots come
// after the widths.
void Build_Roles(Refinement_Job& job, int n, int p, Routine_Phase_Roles& r) {
    using R = Routine_Parameter_Role;
    r.Count = 0;
    const int npar = Refined_Count(job);
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
    const bool voigt = Routine_Profile_Number(job, n, p) == 7;
    auto profile = [&](int slot, R role) { Put_Role(r, pp.Profile_Param_Number[std::size_t(slot - 1)], role, npar); };
    auto place = [&](int pl, R role) { Put_Role(r, pat.Pattern_Param_Number[std::size_t(pl - 1)], role, npar); };
    for (int s : {Slot_U, Slot_V, Slot_W, Slot_U2, Slot_V2, Slot_W2, Slot_GauSiz}) profile(s, R::Gaussian_Width);
    profile(Slot_S_L, R::Axial_S_L);
    profile(Slot_D_L, R::Axial_D_L);
    if (voigt) {
        profile(Slot_X, R::Lorentzian_Width);
        profile(Slot_Y, R::Lorentzian_Width);
    }
    for (int pl : {Place_Zero, Place_SyCos, Place_SySin}) place(pl, R::Position);
    place(Place_Lambda, R::Bragg_Angle);
    // Asy1 and Asy3 share a role, as do Asy2 and Asy4. The members of a pair differ only in the
    // angle factor, 1 / tan(theta) or 1 / tan(2theta), which is already in the stored derivative
    // row.
    profile(Slot_Asy1, R::Asymmetry_Fa);
    profile(Slot_Asy2, R::Asymmetry_Fb);
    profile(Slot_Asy3, R::Asymmetry_Fa);
    profile(Slot_Asy4, R::Asymmetry_Fb);
    for (int s = Slot_Metric; s < Slot_Metric + 6; ++s) profile(s, R::Bragg_Angle);
    if (!voigt) {
        profile(Slot_Shape1, R::Mixing);
        profile(Slot_X, R::Mixing);
    }
}

// Rebuilds even when the entry is marked as built. Reflection_Profile_Terms_Routine calls it for
// each contributing reflection, so changed parameter numbers or a changed profile number take
// effect there.
void Refresh_Roles(Refinement_Job& job, int n, int p) {
    Routine_Role_Store& store = Roles(job);
    const std::size_t e = std::size_t(n - 1) * Max_Phases + std::size_t(p - 1);
    Build_Roles(job, n, p, store.roles[e]);
    store.built[e] = 1;
}

// --- non-zero entries of each overlap slot's stored row -------------------------------------

Routine_Slot_Lists& Slots(Refinement_Job& job) { return job.Routine_Slot_Work; }

// Grown only: the lists hold MaxOVERL rows of up to MaxPARAM numbers.
void Size_Slot_Lists(Refinement_Job& job, std::size_t slots, int npar) {
    Routine_Slot_Lists& s = Slots(job);
    if (s.owner_reflection.size() < slots) {
        s.owner_reflection.resize(slots, 0);
        s.owner_pattern.resize(slots, 0);
        s.count.resize(slots, 0);
        s.dH.resize(slots, 0.0f);
        s.dEta.resize(slots, 0.0f);
    }
    // The list of slot i starts at i * stride, so a wider stride moves the lists. Example: slot 3
    // starts at 30 with stride 10 but at 36 with stride 12. Old contents would be read from the
    // wrong place and are dropped.
    if (npar > s.stride || s.numbers.size() < slots * std::size_t(std::max(s.stride, npar))) {
        s.stride = std::max(s.stride, npar);
        s.numbers.assign(slots * std::size_t(s.stride), 0);
        // Reflection numbers start at 1, so owner 0 matches no request and the lookups return
        // false until a slot is claimed again.
        std::fill(s.owner_reflection.begin(), s.owner_reflection.end(), 0);
    }
}

// The slot now belongs to reflection k of pattern n with an empty row (nothing stored yet).
void Claim_Slot(Refinement_Job& job, std::size_t slot, int k, int n, int npar) {
    const std::int64_t rows = job.Parameter_Arrays.DERSTO.Rows;
    // A slot outside DERSTO is left unclaimed. Store_Row makes the same test, so no row is written
    // for it either.
    if (std::int64_t(slot) >= rows) return;
    Size_Slot_Lists(job, std::size_t(rows), npar);
    Routine_Slot_Lists& s = Slots(job);
    s.owner_reflection[slot] = k;
    s.owner_pattern[slot] = n;
    // Only the count is reset; the numbers in DERSTO stay. A reader must therefore go through the
    // slot's list, or it would pick up the row of the previous owner.
    s.count[slot] = 0;
    s.dH[slot] = s.dEta[slot] = 0.0f;
}

// Needs Claim_Slot first, which sizes the arrays and clears both terms. A slot beyond their size
// is ignored.
void Store_Angle_Terms(Refinement_Job& job, std::size_t slot, float dH, float dEta) {
    Routine_Slot_Lists& s = Slots(job);
    if (slot >= s.dH.size()) return;
    s.dH[slot] = dH;
    s.dEta[slot] = dEta;
}

// Copies DERIV(1 .. npar) into DERSTO(slot, ...) and records its non-zero entries.
void Store_Row(Refinement_Job& job, std::size_t slot, int k, int n, int npar) {
    auto& dersto = job.Parameter_Arrays.DERSTO;
    const float* deriv = job.Parameter_Arrays.DERIV.data();
    const std::int64_t rows = dersto.Rows;
    if (std::int64_t(slot) >= rows || npar > dersto.Columns) return;
    // Relies on Claim_Slot having sized the lists for the same row count and at least npar
    // numbers. The write below does not check the list's own bounds.
    Routine_Slot_Lists& s = Slots(job);
    int* list = s.numbers.data() + slot * std::size_t(s.stride);
    int count = 0;
    float* row = dersto.data() + slot;
    for (int j = 0; j < npar; ++j) {
        // DERSTO is stored column by column, so neighbouring parameters of one slot are `rows`
        // elements apart. Example: with 100 rows, slot 5 and parameter 3 (j = 2) are at 5 + 2 *
        // 100 = 205. Zeros are copied too, which overwrites what the slot held before.
        row[std::size_t(j) * std::size_t(rows)] = deriv[j];
        if (deriv[j] != 0.0f) list[count++] = j + 1;
    }
    s.owner_reflection[slot] = k;
    s.owner_pattern[slot] = n;
    s.count[slot] = count;
}

// --- the reflection ---------------------------------------------------------------------------

void Warn_Width(const char* text, float two_theta, int phase, const char* fix) {
    runtime::Write(Listing_Unit, "(A,F8.3,A,I4,A)", text, two_theta, " for phase no. ", phase, fix);
}

// Nuclear phases are calculated through the routine table; kinds with stored intensities return
// what FF already holds for this reflection and pattern.
float Intensity_Of_Kind(Refinement_Job& job, int n, int k, int p, const Phase_Record& ph, int offset,
                        const std::array<float, 3>& h, float s2) {
    const Phase_Kind kind = Phase_Kind_Of(ph);
    if (kind == Phase_Kind::Nuclear)
        return Structure_Factor_Routines.Routine_Structure_Factor(job, n, k, p, ph.Nsym, ph.Nat, offset, ph.Cen, h, s2);
    if (Stored_Intensities(kind)) return job.Reflection_Arrays.FF(k - 1, n - 1);
    // The set-up gives these modes to no other kind; the dispatch reports what it cannot do.
    return Refinement_Calc::Phase_Structure_Factor(job, n, k, p, ph.Nsym, ph.Nat, offset, ph.Cen, h, s2);
}

// Index offset of phase p in arrays that list the atoms of all phases one after another. Example:
// with 4 and 7 atoms in phases 1 and 2, phase 3 gets 11. A negative atom count adds nothing.
int Atoms_Before(Refinement_Job& job, int p) {
    int offset = 0;
    for (int q = 1; q < p; ++q) offset += std::max(0, job.Phase[std::size_t(q - 1)].Nat);
    return offset;
}

}  // namespace

float Nuclear_Structure_Factor_Routine(Refinement_Job& job, int n, int k, int phase, int nsym, int nat, int offset,
                                       int cen, const std::array<float, 3>& h, float s2) {
    return Refinement_Calc::Nuclear_Structure_Factors(job, n, k, phase, nsym, nat, offset, cen, h, s2);
}

// The phase's own profile number wins unless it is 0, in which case the pattern's number applies.
// Example: phase 0 and pattern 7 give 7.
int Routine_Profile_Number(Refinement_Job& job, int n, int phase) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int own = p.Phase[std::size_t(phase - 1)].Npr;
    return own != 0 ? own : p.Npr;
}

// Builds the entry only if it has never been built, so by itself it does not notice later changes
// of the model. The rebuild for each reflection keeps the entry current.
const Routine_Phase_Roles& Routine_Roles(Refinement_Job& job, int n, int p) {
    Routine_Role_Store& store = Roles(job);
    const std::size_t e = std::size_t(n - 1) * Max_Phases + std::size_t(p - 1);
    if (!store.built[e]) Refresh_Roles(job, n, p);
    return store.roles[e];
}

bool Routine_Slot_Angle_Terms(Refinement_Job& job, int slot, int k, int n, float& dH_d2theta, float& deta_d2theta) {
    // Cleared before the test, so a caller that ignores a false result works with zero slopes.
    dH_d2theta = deta_d2theta = 0.0f;
    const Routine_Slot_Lists& s = Slots(job);
    const std::size_t i = std::size_t(slot - 1);
    // Reflections share slots, so both the reflection and the pattern must match the claim.
    // Example: with 100 slots, reflections 5 and 105 use the same one, and once 105 has claimed it
    // a request for 5 fails.
    if (slot < 1 || i >= s.owner_reflection.size() || s.owner_reflection[i] != k || s.owner_pattern[i] != n)
        return false;
    dH_d2theta = s.dH[i];
    deta_d2theta = s.dEta[i];
    return true;
}

bool Routine_Slot_Parameters(Refinement_Job& job, int slot, int k, int n, std::span<const int>& numbers) {
    const Routine_Slot_Lists& s = Slots(job);
    const std::size_t i = std::size_t(slot - 1);
    if (slot < 1 || i >= s.owner_reflection.size() || s.owner_reflection[i] != k || s.owner_pattern[i] != n)
        return false;
    // The span points into the shared lists, so it holds only until the slot is claimed again or
    // the lists are resized. True with an empty span means that the reflection owns the slot but
    // has no non-zero derivative.
    numbers = std::span<const int>(s.numbers.data() + i * std::size_t(s.stride), std::size_t(s.count[i]));
    return true;
}

namespace {

// One reflection of a routine mode in preparation, with the steps that fill it in order:
// Bragg angle and position, Gaussian width, Lorentzian and total width with their change with
// the angle, intensity factor, derivative row.
struct Routine_Reflection {
    // k and n are 1-based numbers; r, c and slot are the matching 0-based indices.
    int k = 0, n = 0;
    std::size_t r = 0, c = 0, slot = 0;
    int p = 0, npar = 0, wavelength = 1;
    // Borrowed pointers into the job, set by Reflection_Profile_Terms_Routine before the first
    // step and used only during that call.
    Pattern_Record* pat = nullptr;
    const Phase_Pattern_Record* pp = nullptr;
    const Phase_Record* ph = nullptr;
    std::array<float, 3> hr{};
    float h = 0.0f, kk = 0.0f, l = 0.0f;
    std::array<Quantity, 6> metric;
    float mA = 0.0f, mB = 0.0f, mC = 0.0f, mD = 0.0f, mE = 0.0f, mF = 0.0f;
    float Q = 0.0f, lambda = 0.0f, sin2 = 0.0f, cos2 = 0.0f, tan2 = 0.0f, tan_t = 0.0f, cos_t = 0.0f;
    float sin_t = 0.0f, s2 = 0.0f, theta = 0.0f, tan_2t = 0.0f, cos_2t = 0.0f, two_theta = 0.0f;
    bool asy = false;
    Quantity U, V, W, IG, X, Y;
    float HG = 0.0f;
    bool gauss_fixed = false, lorentz_fixed = false, voigt = false;
    // Partial derivatives of the total width H with respect to HG and HL. The defaults 1 and 0 fit
    // the profiles other than 7, where H is HG itself.
    float gH = 1.0f, lH = 0.0f;
    float K = 0.0f;  // F2 CORR

    // Cell quadratic form, the Bragg angle and the position; false beyond 180 degrees (and at
    // 180 exactly, where the tangent is infinite).
    bool Bragg_Angle(Refinement_Job& job) {
        auto& par = job.Parameter_Arrays;
        auto& ref = job.Reflection_Arrays;
        h = hr[0], kk = hr[1], l = hr[2];
        for (int j = 0; j < 6; ++j) metric[std::size_t(j)] = Profile_Quantity(*pp, Slot_Metric + j);
        mA = metric[0].value, mB = metric[1].value, mC = metric[2].value;
        mD = metric[3].value, mE = metric[4].value, mF = metric[5].value;
        // Q = 1 / d^2. The cross coefficients D, E and F enter without a factor 2, so they already
        // contain it. Example: A = B = C = 0.0625, others 0, reflection (1, 1, 0) gives Q = 0.125
        // and d = 2.828.
        Q = mA * h * h + mF * h * kk + mE * h * l + mB * kk * kk + mD * kk * l + mC * l * l;
        lambda = wavelength == 2 ? pat->Lambda2 : pat->Lambda1;
        sin2 = lambda * lambda / 4.0f * Q;
        // Written as a negated test so that NaN is rejected as well. It also keeps Q, sin_t and
        // cos_t above zero, which the divisions in the later steps need. With Q = 0.125 and lambda
        // = 1.5, sin2 = 0.0703 and 2theta is about 30.75 degrees.
        if (!(sin2 > 0.0f && sin2 < 1.0f)) return false;
        cos2 = 1.0f - sin2;
        tan2 = sin2 / cos2;
        tan_t = std::sqrt(tan2);
        cos_t = std::sqrt(cos2);
        sin_t = std::sqrt(sin2);
        s2 = Q / 4.0f;
        theta = std::atan(tan_t);
        tan_2t = std::tan(2.0f * theta);
        // Indexed by overlap slot, not by reflection number, so the values last only until another
        // reflection takes the slot.
        par.TANN[slot] = tan_t;
        par.TANN2[slot] = tan_2t;
        cos_2t = std::cos(2.0f * theta);

        two_theta = Two_Theta_Degrees * theta;
        ref.REFS(r, 1, c) = two_theta;
        ref.REFS(r, 3, c) = std::sqrt(1.0f / Q);
        // Above this limit the axial and asymmetry parameters get no derivative from this
        // reflection.
        asy = two_theta <= pat->AsyLim;
        return true;
    }

    // Gaussian width (U, V, W: Caglioti, Paoletti & Ricci (1958), Nucl. Instrum. 3, 223).
    void Gaussian_Width(Refinement_Job& job, int& neg_g) {
        auto& ref = job.Reflection_Arrays;
        // The second U, V, W set applies only to reflections of wavelength 2 and only when the
        // pattern asks for it. The unused set gets no derivative from this reflection.
        const bool second_set = wavelength == 2 && pat->Lambda2_UVW == 1;
        U = Profile_Quantity(*pp, second_set ? Slot_U2 : Slot_U);
        V = Profile_Quantity(*pp, second_set ? Slot_V2 : Slot_V);
        W = Profile_Quantity(*pp, second_set ? Slot_W2 : Slot_W);
        IG = Profile_Quantity(*pp, Slot_GauSiz);
        // Example: U = 0.1, V = -0.05, W = 0.04, tan(theta) = 0.5 and no other terms give (-0.05 +
        // 0.05) * 0.5 + 0.04 = 0.04, so HG = 0.2.
        const float HG2 = W.value + ref.GGI(r, c) + IG.value / cos2 + (V.value + U.value * tan_t) * tan_t;
        gauss_fixed = HG2 < 0.0f;
        // The replaced width no longer depends on U, V, W or IG. The flag makes the later steps
        // drop its angle slope and its derivatives.
        if (gauss_fixed) {
            HG = Negative_Width;
            // Only ever set here, never cleared, so one negative width stays visible after further
            // reflections until the caller resets it.
            neg_g = -1;
            Warn_Width(" => Square of FWHM(G) < 0 at 2theta: ", two_theta, p, "  Fixing to HG=1.0e-10");
        } else {
            HG = std::sqrt(HG2);
        }
        ref.HALFG(r, c) = HG;
    }

    // Lorentzian width (Thompson, Cox & Hastings (1987), J. Appl. Cryst. 20, 79) and total
    // width, with the change of the widths with the Bragg angle, per degree of 2theta (theta
    // in radians is 2theta / 114.59155).
    void Lorentzian_Width(Refinement_Job& job, int& neg_l) {
        auto& ref = job.Reflection_Arrays;
        voigt = Routine_Profile_Number(job, n, p) == 7;
        X = Profile_Quantity(*pp, Slot_X);
        Y = Profile_Quantity(*pp, Slot_Y);
        float H = HG, HL = 0.0f;
        // The slope of HG^2 divided by 2 HG, where d tan(theta) / d theta = 1 / cos^2(theta)
        // supplies the common divisor.
        const float dHG = gauss_fixed ? 0.0f
                                      : (2.0f * tan_t * (IG.value + U.value) + V.value) / cos2 / (2.0f * HG) /
                                            Two_Theta_Degrees;
        // Outside profile 7 the mixing is linear in 2theta with coefficient X, so its slope is X
        // itself. Derivatives uses the same relation.
        float dH = dHG, dEta = voigt ? 0.0f : X.value;
        if (voigt) {
            HL = X.value * tan_t + ref.CCI(r, c) + Y.value / cos_t;
            if (HL < 0.0f) {
                HL = Negative_Width;
                lorentz_fixed = true;
                neg_l = -1;
                Warn_Width(" => Lorentzian FWHM <0 at 2theta: ", two_theta, p, "  Fixing to HL=1.0e-10");
            }
            ref.HALFL(r, c) = HL;
            float q = 0.0f, eta = 0.0f;
            // Mode 0 comes first because it yields H and q, which the calls for the partial
            // derivatives (mode 1) and for d eta / dq (mode 2) take as input.
            Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_By_Mode(0, HG, HL, H, q, &eta);
            ref.GAM(r, c) = eta;
            Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_By_Mode(1, HG, HL, H, q, nullptr, &gH, &lH);
            float deta_dq = 0.0f;
            Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_By_Mode(2, HG, HL, H, q, nullptr, nullptr, nullptr, &deta_dq);
            const float dHL = lorentz_fixed ? 0.0f : (X.value + Y.value * sin_t) / cos2 / Two_Theta_Degrees;
            dH = gH * dHG + lH * dHL;
            // Chain rule through q = HL / H, whose slope is (dHL - q dH) / H.
            dEta = eta > 1.0e-6f ? deta_dq * (dHL - q * dH) / H : 0.0f;  // a floored mixing stays
        }
        Store_Angle_Terms(job, slot, dH, dEta);
        ref.REFS(r, 0, c) = H;
    }

    // Intensity factor: F2 of the phase's kind, then the corrections.
    void Intensity(Refinement_Job& job) {
        float F2 = Intensity_Of_Kind(job, n, k, p, *ph, Atoms_Before(job, p), hr, s2);
        // Stored before the orientation correction, so kinds that read their intensity from FF get
        // the same number back and the correction does not build up from one calculation to the
        // next.
        job.Reflection_Arrays.FF(r, c) = F2;
        // Upper triangular, with the full cross coefficients above the diagonal and zeros below.
        // The product h * form * h then gives Q without counting a cross term twice.
        const Refinement_Setup::Reciprocal_Metric33 form{{{mA, mF, mE}, {0.0f, mB, mD}, {0.0f, 0.0f, mC}}};
        Refinement_Setup::Preferred_Orientation_Correction(job, n, wavelength, k, p, Q, s2, hr, form, sin_t, F2,
                                                           npar > 0 ? 1 : 0);
        K = F2;
    }

    // Derivative row: each entry is the derivative of the quantity the point routine chains it
    // through, times K (intensity K, position 2theta_k, squared Gaussian width HG^2 or, for
    // profile 7, the total width H times 2 HG (Gaussian terms) or 2 (Lorentzian terms),
    // mixing eta, asymmetry factor A, axial-divergence parameters).
    void Derivatives(Refinement_Job& job) const {
        float* deriv = job.Parameter_Arrays.DERIV.data();
        const Quantity scale = Profile_Quantity(*pp, Slot_Scale);
        // The intensity is proportional to the scale, so its derivative is the intensity divided
        // by the scale. A zero scale is skipped because of the division.
        if (scale.value != 0.0f) Add(scale, K / scale.value, deriv, npar);

        // d(2theta)/dQ in degrees: d theta / dQ = lambda^2 / (8 sin(theta) cos(theta)).
        const float G = K * (lambda * lambda / 8.0f) * Two_Theta_Degrees / (sin_t * cos_t);
        // In the order of the metric slots A to F, which differs from the order of the terms in
        // the sum for Q. A swapped pair would give cell parameters the wrong shifts.
        const std::array<float, 6> hh{h * h, kk * kk, l * l, kk * l, h * l, h * kk};
        for (int j = 0; j < 6; ++j) Add(metric[std::size_t(j)], G * hh[std::size_t(j)], deriv, npar);

        if (!gauss_fixed) {
            // For profile 7 the entry is K * 2 HG * dH/dU, and likewise for V, W and IG. Example:
            // gH = 0.8 and tan2 = 0.25 give 0.2 K for U.
            const float g = voigt ? gH * K : K;
            Add(U, g * tan2, deriv, npar);
            Add(V, g * tan_t, deriv, npar);
            Add(W, g, deriv, npar);
            Add(IG, g / cos2, deriv, npar);
        }
        if (voigt) {
            if (!lorentz_fixed) {
                Add(X, 2.0f * lH * K * tan_t, deriv, npar);
                Add(Y, 2.0f * lH * K / cos_t, deriv, npar);
            }
        } else {
            // The mixing is Shape1 + X * 2theta, with derivatives 1 and 2theta.
            Add(Profile_Quantity(*pp, Slot_Shape1), K, deriv, npar);
            Add(X, K * two_theta, deriv, npar);
        }
        if (asy) {
            Add(Profile_Quantity(*pp, Slot_S_L), K, deriv, npar);
            Add(Profile_Quantity(*pp, Slot_D_L), K, deriv, npar);
            // Negative because the asymmetry terms are subtracted from 1. The row carries the
            // angle factor, and the odd term of the point comes in through the parameter's role.
            Add(Profile_Quantity(*pp, Slot_Asy1), -K / tan_t, deriv, npar);
            Add(Profile_Quantity(*pp, Slot_Asy2), -K / tan_t, deriv, npar);
            Add(Profile_Quantity(*pp, Slot_Asy3), -K / tan_2t, deriv, npar);
            Add(Profile_Quantity(*pp, Slot_Asy4), -K / tan_2t, deriv, npar);
        }
        // The zero shift moves the peak one for one in degrees, so its entry is K alone.
        Add(Pattern_Quantity(*pat, Place_Zero), K, deriv, npar);
        Add(Pattern_Quantity(*pat, Place_SyCos), K * (pat->Job_Ilo_Switch ? cos_2t : cos_t), deriv, npar);
        Add(Pattern_Quantity(*pat, Place_SySin), K * std::sin(two_theta / 57.2958f), deriv, npar);
        // A second wavelength keeps its ratio to the first, so both move with Lambda1.
        if (pat->Lambda1 != 0.0f)
            Add(Pattern_Quantity(*pat, Place_Lambda), K * Two_Theta_Degrees * tan_t / pat->Lambda1, deriv, npar);
    }
};

}  // namespace

// Prepares reflection k of pattern n: it claims the overlap slot, decodes the reflection, runs the
// steps of Routine_Reflection and stores the derivative row. Each step uses results of earlier
// ones, so their order is fixed: the widths need the angle, the total width needs HG, and the
// derivatives need the width partials and K.
void Reflection_Profile_Terms_Routine(Refinement_Job& job, int k, int n, int& neg_g, int& neg_l) {
    // DERIV is a work row shared by all reflections and Add only sums into it, so leftovers of the
    // previous reflection would otherwise be counted again.
    std::fill(job.Parameter_Arrays.DERIV.begin(), job.Parameter_Arrays.DERIV.end(), 0.0f);
    const int max_overl = job.Refinement_Limits.MaxOVERL;
    if (max_overl <= 0) return;
    Routine_Reflection x;
    x.k = k, x.n = n;
    x.slot = std::size_t(k % max_overl);
    // Claimed before any of the returns below. A reflection that is then rejected leaves an empty
    // list, not the entries of the slot's previous owner.
    Claim_Slot(job, x.slot, k, n, Refined_Count(job));

    x.r = std::size_t(k - 1), x.c = std::size_t(n - 1);
    const Reflection_Code code = Decode(job.Reflection_Arrays.IREFS(x.r, x.c));
    x.p = code.phase;
    if (x.p < 1 || x.p > Max_Phases) return;
    x.pat = &job.Per_Pattern_Block[x.c];
    x.pp = &x.pat->Phase[std::size_t(x.p - 1)];
    if (x.pp->Contribution == 0) return;
    x.ph = &job.Phase[std::size_t(x.p - 1)];
    Refresh_Roles(job, n, x.p);
    x.npar = Refined_Count(job);
    x.wavelength = code.wavelength;
    x.hr = {float(code.h), float(code.k), float(code.l)};

    if (!x.Bragg_Angle(job)) return;
    x.Gaussian_Width(job, neg_g);
    x.Lorentzian_Width(job, neg_l);
    x.Intensity(job);
    // Without refined parameters the position, widths and intensity are still written; only the
    // derivative row is skipped and the slot's list stays empty.
    if (x.npar <= 0) return;
    x.Derivatives(job);
    Store_Row(job, x.slot, k, n, x.npar);
}

}  // namespace Refinement_Cycle
