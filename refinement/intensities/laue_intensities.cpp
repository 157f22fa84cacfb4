// Laue intensities with derivatives and their normal-equation contributions.
#include "refinement/intensities/laue_intensities.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "refinement/calc/conical_magnetic.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/intensities/laue_corrections.hpp"
#include "refinement/intensities/laue_lists.hpp"
#include "refinement/intensities/magnetic_intensity.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"

namespace Refinement_Intensities {

namespace {

using namespace Refinement_Model;

// Calculates intensities and adds observations to the normal equations. Laue_Intensities computes
// F2 and its derivatives once per measured generated reflection, then reuses them for the observed
// rows with their own wavelength corrections; Laue_Intensities_Domains computes F2 for its
// observed rows directly and scales it by domain fractions. Both build the derivatives of one
// reflection in DERIV, sum them in Laue_Accumulator beside the running intensity Yrun, and hand
// each treated row to Fit_Observation. That step decides whether the sum is used, dropped or
// carried on to the next row.
constexpr int Slot_Metric_First = 6;      // reciprocal metric A..F in slots 6 to 11


Pattern_Record& pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }
int Phases(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }

float* Deriv(Refinement_Job& job) { return job.Parameter_Arrays.DERIV.data(); }
int Deriv_Size(const Refinement_Job& job) { return int(job.Parameter_Arrays.DERIV.size()); }

struct Slot_Parameter {
    float value = 0.0f;
    int number = 0;
};

Slot_Parameter Slot_Parameter_Of(const Phase_Pattern_Record& pp, int slot) {
    return {Slot_Value(pp, slot), Slot_Number(pp, slot)};
}

// The default, first 1 and last 0, is an empty block over which the loops do not run.
struct Block {
    int first = 1;
    int last = 0;
};

// Phase ph's reflections are stored from MaxREFLX downwards below those of the earlier phases.
Block Phase_Block(Refinement_Job& job, int n, int ph) {
    const Pattern_Record& p = pattern(job, n);
    // The smaller of the set limit and the allocated rows, so that the block never starts above
    // the array.
    const int rows = int(std::min<long long>(job.Refinement_Limits.MaxREFLX, job.Reflection_Arrays.IREFS.Rows));
    int before = 0;
    for (int k = 1; k < ph; ++k) before += std::max(p.Phase[std::size_t(k - 1)].NrefInt, 0);
    Block b;
    b.last = rows - before;
    // For 1000 rows and phases of 300 and 200 reflections, phase 1 has rows 701 to 1000 and phase
    // 2 rows 501 to 700. Negative counts are taken as 0, and a block that would run below row 1 is
    // cut there.
    b.first = std::max(b.last - std::max(p.Phase[std::size_t(ph - 1)].NrefInt, 0), 0) + 1;
    return b;
}


// Undoes the packing (h+128)*65536 + (k+128)*256 + (l+128), which holds indices from -128 to 127;
// the sign of the code is dropped. Indices (1, -2, 3) are packed as 129*65536 + 126*256 + 131 =
// 8486531.
std::array<int, 3> Decode_Indices(int code) {
    const int v = std::abs(code);
    return {((v / 65536) % 256) - 128, ((v / 256) % 256) - 128, (v % 256) - 128};
}

// The scattering vector of indices hkl with the phase's propagation vector of number v (none for 0).
std::array<float, 3> Scattering_Vector(const Phase_Record& f, const std::array<int, 3>& hkl, int v) {
    std::array<float, 3> H{float(hkl[0]), float(hkl[1]), float(hkl[2])};
    if (v != 0) {
        // The number is held to the table's range, so an odd value cannot index outside the
        // propagation vectors.
        const int k = std::clamp(std::max(v, 1), 1, Max_Operators);
        for (std::size_t j = 0; j < 3; ++j) H[j] += f.Propagation_Vectors[std::size_t(k - 1)][j];
    }
    return H;
}

// (sin(theta)/lambda)^2 = H.G*.H / 4 over the upper triangle of the metric of slots 6 to 11.
float Quarter_Metric(const Phase_Pattern_Record& pp, const std::array<float, 3>& H) {
    const auto g = [&](int j) { return pp.Profile_Value[std::size_t(Slot_Metric_First - 1 + j)]; };
    // The cross terms come in the order kl, hl, hk and have no factor 2, so slots 9 to 11 must
    // already hold the doubled off-diagonal elements. With A = 0.04, reflection (2, 0, 0) gives
    // 0.25*0.04*4 = 0.04, hence s = 0.2.
    return 0.25f * (g(0) * H[0] * H[0] + g(1) * H[1] * H[1] + g(2) * H[2] * H[2] + g(3) * H[1] * H[2] +
                    g(4) * H[0] * H[2] + g(5) * H[0] * H[1]);
}

void Zero_Deriv(Refinement_Job& job, int npar) { std::fill(Deriv(job), Deriv(job) + std::min(npar, Deriv_Size(job)), 0.0f); }

// --- the weighting and the normal equations (shared with the monochromatic intensities) ----
struct Observation_State {
    // Calculated intensity summed since the last closed observation. It belongs with
    // Laue_Accumulator, which holds the derivatives of the same sum, so the two have to be reset
    // together.
    float Yrun = 0.0f;
};

// Steps of one observation: the test Fo >= Rmub sigma, the grouping of reflections with
// negative Fo, the variance of the pattern's weighting scheme and the rank-one update.
void Fit_Observation(Refinement_Job& job, int n, int i, const Phase_Pattern_Record& pp, int npar, float pattern_weight,
                     Observation_State& st) {
    const auto& a = job.Reflection_Arrays;
    const Pattern_Record& p = pattern(job, n);
    const float Fo = a.FOBS(i - 1, n - 1);
    const float sigma = a.SIGM(i - 1, n - 1);
    float* D = job.Intensity_Work.Laue_Accumulator.data();
    // Below the threshold nothing enters the fit. A weak but non-negative Fo discards the sum,
    // while a negative Fo keeps it, so that the row is added to the next one. With Rmub 0, rows of
    // Fo -1, -1, 250 and calculated 40, 60, 90 are fitted as one observation, 250 against 190.
    if (Fo < pp.Rmub * sigma) {
        if (Fo >= 0.0f) {
            std::fill(D, D + npar, 0.0f);
            st.Yrun = 0.0f;
        }
        return;
    }
    const float Yc = st.Yrun;
    const float delta = Fo - Yc;
    float V = sigma * sigma;
    float q = 1.0f;
    if (p.Iwg == 1) {
        V = pp.MeanVariance;
    } else if (p.Iwg == 2) {
        // Variance with an added tenth of a weighted mean intensity, squared. For Yc = 90, Fo =
        // 120 and sigma = 5 the mean is 100 and V = 25 + 100 = 125.
        const float m = (2.0f * Yc + Fo) / 3.0f;
        // If the weight table has no entry for this pattern, the branch is passed over and V stays
        // sigma squared.
        V = sigma * sigma + 0.01f * m * m;
    } else if (p.Iwg == 3 && n - 1 < a.WGHT.Rows * a.WGHT.Columns) {
        const float* c = a.WGHT[std::size_t(n - 1)].Coefficient;  // a, b, c, d, e, f
        const float R = a.REFS(i - 1, 3, n - 1);
        const float P = c[5] * Fo + (1.0f - c[5]) * Yc;
        V = sigma * sigma + c[3] + c[4] * R + (c[0] * P) * (c[0] * P) + c[1] * P;
        // The sign of coefficient c chooses the form of the extra factor, and a value within 1e-4
        // of zero leaves it at 1. For c = -5 and R = 0.4 the exponent is -0.8 and q = 1 - 0.449 =
        // 0.551.
        if (c[2] < -1.0e-4f) q = 1.0f - std::exp(c[2] * R * R);
        else if (c[2] > 1.0e-4f) q = std::exp(c[2] * R * R);
    }
    if (pp.Rmuc > 0.9f) V *= pp.Chi2_Int;
    // A zero sigma, or a negative b P term in scheme 3, could bring V to zero or below; the floor
    // keeps the weight finite and its divisor positive.
    V = std::max(V, 1.0e-10f);
    const float w = q * pp.Rmua * pattern_weight / V;
    auto& par = job.Parameter_Arrays;
    float* vx = par.VX.data();
    float* rjac = par.RJAC.data();
    const std::size_t rows = std::size_t(par.RJAC.Rows);
    for (int k = 0; k < npar; ++k) {
        // A zero derivative adds nothing to its row of the matrix or to the right-hand side, so
        // the inner loop is saved.
        if (D[k] == 0.0f) continue;
        const float g = D[k] * w;
        vx[k] += delta * g;
        // Only the upper triangle (l >= k) is filled, in column order. Code that needs the full
        // matrix has to mirror it.
        for (int l = k; l < npar; ++l) rjac[std::size_t(k) + rows * std::size_t(l)] += D[l] * g;
    }
    // The group is closed: the next row starts a new sum with new derivatives.
    std::fill(D, D + npar, 0.0f);
    st.Yrun = 0.0f;
}

// The number of refined parameters the arrays can take.
int Usable_Parameters(const Refinement_Job& job, int npar) {
    const auto& par = job.Parameter_Arrays;
    long long room = std::min<long long>(par.DERIV.size(), par.VX.size());
    room = std::min<long long>(room, std::min<long long>(par.RJAC.Rows, par.RJAC.Columns));
    return int(std::clamp<long long>(npar, 0, room));
}

// The reflection and point arrays have a column for pattern n.
bool Pattern_Allocated(const Refinement_Job& job, int n) {
    const auto& a = job.Reflection_Arrays;
    return n >= 1 && n <= Max_Patterns && n <= a.FF.Columns && n <= a.CORR.Columns && n <= a.REFS.Columns &&
           n <= job.Pattern_Point_Arrays.KR.Columns;
}

// Every column of the generated lists has its Rows x Slots entries.
bool Lists_Complete(const Laue_Generated_Reflection_Lists& g) {
    // An empty shape gives size 0 and counts as incomplete, so the phase is skipped rather than
    // read.
    const std::size_t size = std::size_t(std::max(g.Rows, 0)) * std::size_t(std::max(g.Slots, 0));
    return g.Allocated() && size > 0 && g.HKL.size() >= size && g.Sin_Theta_Lambda.size() >= size &&
           g.Measured.size() >= size && g.Work_Real_1.size() >= size;
}

void Show_Extinction_Warning_Once(const Refinement_Job& job) {
    if (job.Job.Warning_Flag) Write_Screen_Message(job.Job.Warning_Line);
}

// Scale and domain fraction of domain d (1..nd) of a phase: S = Sc1 Frac(d), the last
// fraction being one minus the others.
struct Domain_Scale {
    float S = 0.0f;
    Slot_Parameter sc1;
    // Refined fractions carry their parameter number; the last one is dependent and carries 0.
    std::array<Slot_Parameter, Max_Domains> frac{};
    int nd = 0;
};

// The fractions are read from scale slots 2 to nd. For three domains with stored fractions 0.5 and
// 0.2 the last becomes 0.3, and a single domain gets exactly 1. The sum is not limited, so stored
// fractions above 1 in total make the last one negative.
Domain_Scale Domain_Fractions(const Phase_Pattern_Record& pp, int nd) {
    Domain_Scale ds;
    ds.nd = std::clamp(nd, 1, Max_Domains);
    ds.sc1 = Slot_Parameter_Of(pp, Scale_Factor_Slot(1));
    float sum = 0.0f;
    for (int d = 1; d < ds.nd; ++d) {
        ds.frac[std::size_t(d - 1)] = Slot_Parameter_Of(pp, Scale_Factor_Slot(d + 1));
        sum += ds.frac[std::size_t(d - 1)].value;
    }
    ds.frac[std::size_t(ds.nd - 1)] = {1.0f - sum, 0};
    return ds;
}

}  // namespace

// Chooses the structure-factor routine by the kind of phase and returns F2. Its callers clear
// DERIV before the call and read the derivatives from there afterwards, so the two steps must stay
// together.
float Laue_Intensity_Structure_Factor_Driver(Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen,
                                             const std::array<int, 3>& hkl, const std::array<float, 3>& H, float s2,
                                             int satellite) {
    const Phase_Record& f = job.Phase[std::size_t(ph - 1)];
    switch (Refinement_Model::Phase_Kind_Of(f)) {
        using enum Refinement_Model::Phase_Kind;
        case Nuclear:
            return Refinement_Calc::Nuclear_Structure_Factors(job, n, i, ph, nsym, nat, offset, cen, H, s2);
        case Magnetic:
        case Nuclear_And_Magnetic:
            return Magnetic_Phase_Intensity(job, n, i, ph, nsym, nat, offset, cen, H, s2, satellite, false);
        case Conical_Magnetic: {
            const float m =
                Refinement_Calc::Conical_Magnetic_Structure_Factors(job, n, i, ph, nsym, nat, offset, cen, hkl, H, s2, satellite);
            // In this branch the intensity is handed to the store explicitly, with the same value
            // that is returned.
            Store_Magnetic_Intensity(job, n, i, m);
            return m;
        }
        case Rigid_Body:
            // only the positive form
            if (Refinement_Model::Negative_Form(f.Jbt)) return 0.0f;
            [[fallthrough]];
        case Symmetry_Modes:
            // Rigid bodies and symmetry modes: the phase-kind routine, which stops where this
            // build lacks them.
            return Refinement_Calc::Phase_Structure_Factor(job, n, i, ph, nsym, nat, offset, cen, H, s2);
        default:
            // An unrecognised kind gives F2 = 0, which both intensity routines then treat like a
            // reflection without intensity.
            return 0.0f;
    }
}

// Several observed rows may point to the same generated reflection and differ only in wavelength,
// scale and corrections, so the costly F2 is formed once and kept in Work_Real_1 with its
// derivatives.
void Laue_Intensities(Refinement_Job& job, int n, int npar) {
    std::vector<float>& Accumulator = job.Intensity_Work.Laue_Accumulator;
    std::vector<float>& Stored_Derivatives = job.Intensity_Work.Laue_Stored_Derivatives;
    auto& a = job.Reflection_Arrays;
    auto& g = job.Laue_Generated_Reflections;
    Pattern_Record& p = pattern(job, n);
    if (!Pattern_Allocated(job, n)) return;
    npar = Usable_Parameters(job, npar);
    const int col = n - 1;
    std::fill(a.FF.Column(col).begin(), a.FF.Column(col).end(), 0.0f);
    Accumulator.assign(std::size_t(std::max(npar, 1)), 0.0f);
    const auto& kr = job.Pattern_Point_Arrays.KR;
    for (int ph = 1; ph <= Phases(job); ++ph) {
        const Phase_Pattern_Record& pp = p.Phase[std::size_t(ph - 1)];
        const Phase_Record& f = job.Phase[std::size_t(ph - 1)];
        const int slot = g.Slot[std::size_t(ph - 1)];
        const int nuniq = std::min(g.Generated_Count[std::size_t(ph - 1)], g.Rows);
        if (pp.Contribution != 1 || nuniq <= 0 || slot < 1 || slot > g.Slots || !Lists_Complete(g)) continue;
        const int offset = Atom_Offset(job, ph);
        // One row of npar derivatives per generated reflection. With npar = 20, reflection 3
        // occupies entries 40 to 59. Both passes must use the same npar.
        Stored_Derivatives.assign(std::size_t(nuniq) * std::size_t(std::max(npar, 1)), 0.0f);
        // First pass: F2 and its derivatives once per generated reflection that was measured.
        for (int u = 1; u <= nuniq; ++u) {
            const std::size_t at = g.Index(u, slot);
            // Cleared before the test, so an unmeasured reflection holds 0 and not a value from
            // the previous cycle.
            g.Work_Real_1[at] = 0.0f;
            if (g.Measured[at] == 0) continue;
            const std::array<int, 3> hkl = g.HKL[at];
            const std::array<float, 3> H = Scattering_Vector(f, hkl, 0);
            const float s = g.Sin_Theta_Lambda[at];
            Zero_Deriv(job, npar);
            g.Work_Real_1[at] =
                Laue_Intensity_Structure_Factor_Driver(job, n, u, ph, f.Nsym, f.Nat, offset, f.Cen, hkl, H, s * s, 0);
            std::copy(Deriv(job), Deriv(job) + npar, Stored_Derivatives.begin() + std::ptrdiff_t(u - 1) * npar);
        }
        // Second pass: the observed reflections from the top of the block down.
        std::fill(Accumulator.begin(), Accumulator.end(), 0.0f);
        Observation_State st;
        int member = 0;
        const Block b = Phase_Block(job, n, ph);
        for (int i = b.last; i >= b.first; --i) {
            const int m = i - 1 < kr.Rows ? kr(i - 1, col) : 0;
            // A row without a valid generated reflection is left before Fit_Observation, so a sum
            // in progress passes over it unchanged.
            if (m <= 0 || m > nuniq) continue;
            const int code = std::abs(a.ICOD(i - 1, col));
            // An excluded row adds no intensity, but its Fo is still tested and can close or drop
            // the running group.
            if (code == 0) {
                a.FF(i - 1, col) = 0.0f;
                a.CORR(i - 1, col) = 1.0f;
                Fit_Observation(job, n, i, pp, npar, p.W_PAT, st);
                continue;
            }
            ++member;
            const Slot_Parameter scale = Slot_Parameter_Of(pp, Scale_Factor_Slot(code));
            const float lambda = a.REFS(i - 1, 4, col);
            const std::size_t at = g.Index(m, slot);
            const std::array<float, 3> H = Scattering_Vector(f, g.HKL[at], 0);
            const float F2 = g.Work_Real_1[at];
            const float* stored = Stored_Derivatives.data() + std::ptrdiff_t(m - 1) * npar;
            // Changes dF2 into d ln F2, so that the logarithmic derivatives of scale, extinction,
            // flux and efficiency can stand in the same array. A vanishing F2 gives zeros instead
            // of a division by almost nothing.
            for (int q = 0; q < npar; ++q) Deriv(job)[q] = F2 < 1.0e-10f ? 0.0f : stored[q] / F2;
            // Lambda is set here because Laue_Correction_Factor fills only the factors and indices
            // of the member. Members past the list's room are not recorded.
            if (member <= int(job.Laue_Correction_List.Entry.size())) {
                job.Laue_Correction_List.At(member).Lambda = lambda;
                job.Laue_Correction_List.n = member;
            }
            // Must come after the loop that fills DERIV from the stored values, which would
            // otherwise overwrite the correction derivatives.
            Laue_Correction_Factor(job, n, i, ph, H, g.Sin_Theta_Lambda[at], lambda, F2, member);
            const float I = scale.value * F2 * a.CORR(i - 1, col);
            if (scale.number >= 1 && scale.number <= npar)
                Deriv(job)[scale.number - 1] = scale.value < 1.0e-15f ? 0.0f : 1.0f / scale.value;
            for (int q = 0; q < npar; ++q) Accumulator[std::size_t(q)] += I * Deriv(job)[q];
            st.Yrun += I;
            a.FF(i - 1, col) = F2;
            Fit_Observation(job, n, i, pp, npar, p.W_PAT, st);
        }
    }
    Show_Extinction_Warning_Once(job);
}

// Unlike Laue_Intensities, this routine has no generated list: indices are unpacked from the row
// itself and F2 is computed per observation. Derivatives stay plain here, not logarithmic, and
// take the domain scale and CORR as factors.
void Laue_Intensities_Domains(Refinement_Job& job, int n, int npar) {
    std::vector<float>& Accumulator = job.Intensity_Work.Laue_Accumulator;
    auto& a = job.Reflection_Arrays;
    Pattern_Record& p = pattern(job, n);
    if (!Pattern_Allocated(job, n)) return;
    npar = Usable_Parameters(job, npar);
    const int col = n - 1;
    Accumulator.assign(std::size_t(std::max(npar, 1)), 0.0f);
    for (int ph = 1; ph <= Phases(job); ++ph) {
        Phase_Pattern_Record& pp = p.Phase[std::size_t(ph - 1)];
        const Phase_Record& f = job.Phase[std::size_t(ph - 1)];
        if (std::abs(pp.Irf) != 4 && job.Job.Cry != 4) continue;
        const int offset = Atom_Offset(job, ph);
        const Domain_Scale ds = Domain_Fractions(pp, f.N_Domains);
        std::fill(Accumulator.begin(), Accumulator.end(), 0.0f);
        Observation_State st;
        const Block b = Phase_Block(job, n, ph);
        for (int i = b.last; i >= b.first; --i) {
            const std::array<int, 3> hkl = Decode_Indices(a.IREFS(i - 1, col));
            const int v = a.IHKL(i - 1, col);
            const std::array<float, 3> H = Scattering_Vector(f, hkl, v);
            const float s2 = Quarter_Metric(pp, H);
            // With Jtyp -1 the wavelength belongs to the reflection; otherwise the phase has one
            // for its whole block.
            const float lambda = pp.Jtyp == -1 ? a.REFS(i - 1, 4, col) : pp.Lambda;
            Zero_Deriv(job, npar);
            // A domain number outside 1..N_Domains has no fraction: the reflection counts as excluded.
            const int d = std::abs(a.ICOD(i - 1, col));
            if (d < 1 || d > ds.nd) {
                a.FF(i - 1, col) = 0.0f;
                a.CORR(i - 1, col) = 1.0f;
                Fit_Observation(job, n, i, pp, npar, 1.0f, st);
                continue;
            }
            const float F2 = Laue_Intensity_Structure_Factor_Driver(job, n, i, ph, f.Nsym, f.Nat, offset, f.Cen, hkl, H, s2, v);
            a.FF(i - 1, col) = F2;
            // Comes after F2 is stored for the row and before CORR is read below; keep this order.
            Refinement_Setup::Single_Crystal_Extinction(job, n, i, ph, H, s2, lambda);
            const float frac = ds.frac[std::size_t(d - 1)].value;
            const float S = ds.sc1.value * frac;
            // This scales the structure-factor derivatives first. The entries of scale and
            // fractions are set afterwards and must not be multiplied by S again.
            for (int q = 0; q < npar; ++q) Deriv(job)[q] *= S;
            if (ds.sc1.number >= 1 && ds.sc1.number <= npar) Deriv(job)[ds.sc1.number - 1] = frac * F2;
            // The last fraction is one minus the others, so raising any other fraction lowers this
            // domain. With Sc1 = 10 and F2 = 5, each refined fraction gets -50 here, while a
            // reflection of that fraction's own domain gets +50 below.
            if (d == ds.nd) {
                for (int j = 0; j + 1 < ds.nd; ++j) {
                    const int num = ds.frac[std::size_t(j)].number;
                    if (num >= 1 && num <= npar) Deriv(job)[num - 1] -= ds.sc1.value * F2;
                }
            } else {
                const int num = ds.frac[std::size_t(d - 1)].number;
                if (num >= 1 && num <= npar) Deriv(job)[num - 1] = ds.sc1.value * F2;
            }
            const float corr = a.CORR(i - 1, col);
            // CORR is applied to the derivatives and to the intensity alike, so that the two
            // describe the same quantity in the fit.
            for (int q = 0; q < npar; ++q) Accumulator[std::size_t(q)] += Deriv(job)[q] * corr;
            st.Yrun += S * F2 * corr;
            // The pattern weight is fixed at 1 here, whereas Laue_Intensities passes W_PAT.
            Fit_Observation(job, n, i, pp, npar, 1.0f, st);
        }
    }
    Show_Extinction_Warning_Once(job);
}

// Hooks both routines into the cycle's table, through which they are called. Their signatures have
// to go on matching the members of Cycle_Routines.
void Install_Laue_Intensity_Routines() {
    Refinement_Cycle::Cycle_Routines.Laue_Intensities = Laue_Intensities;
    Refinement_Cycle::Cycle_Routines.Laue_Intensities_Domains = Laue_Intensities_Domains;
}

}  // namespace Refinement_Intensities
