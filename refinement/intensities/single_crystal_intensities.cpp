// Single-crystal intensities and flipping ratios with their derivatives and normal equations.
#include "refinement/intensities/single_crystal_intensities.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/calc/flipping_ratios.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/intensities/magnetic_intensity.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"
#include "refinement/setup/single_crystal_reflections.hpp"

namespace Refinement_Intensities {

using namespace Refinement_Model;

namespace {

// Calculates the intensities of a pattern's phases and adds its observations to the normal
// equations. Run_Pattern limits npar, readies the shared row D and calls Refine_Phase for the
// phases concerned. Refine_Phase walks a phase's rows from the highest down: the driver adds
// derivatives into DERIV, extinction gives CORR, the scale is applied, and a lambda/2 harmonic
// goes through the same steps in a spare row below the blocks. The sums yrun and D grow until an
// observation closes the group, then enter VX and RJAC. The order matters, since DERIV is reused
// and must be cleared before a structure factor and emptied into D after it.
[[noreturn]] void Stop_Run(const std::string& text) {
    Stop_With_Warning(text);
}

// The rows MaxREFLX of the pattern's reflection arrays, as made.
int Reflection_Capacity(const Refinement_Job& job) {
    // The smaller of the limit and the rows really allocated, so that block rows counted down from
    // it stay inside the arrays.
    return int(std::min<long long>(job.Refinement_Limits.MaxREFLX, job.Reflection_Arrays.IREFS.Rows));
}

// Takes 1-based row, item and pattern without a range check; it returns a reference because
// Prepare_Harmonic_Row also writes through it.
float& Refs(Refinement_Job& job, int i, int item, int n) { return job.Reflection_Arrays.REFS(i - 1, item - 1, n - 1); }



// The scale of a reflection and the rule its derivatives follow: an ordinary scale factor of
// the reflection's code, or (twin domains) Sc1 times the fraction of the reflection's domain.
struct Scale_Rule {
    bool domains = false;
    // Element d - 1 belongs to domain d. The last domain in use holds the remainder, so the
    // fractions add up to 1.
    std::array<float, Max_Scale_Factors> frac{};
    // Parameter numbers in the order of frac; 0 marks a fraction that is not a parameter of its
    // own.
    std::array<int, Max_Scale_Factors> frac_number{};
    int nd = 1;
    float sc1 = 0.0f;
    int sc1_number = 0;
};

Scale_Rule Make_Scale_Rule(const Refinement_Job& job, int ph, const Phase_Pattern_Record& pp, bool domains) {
    Scale_Rule r;
    r.domains = domains;
    r.sc1 = Slot_Value(pp, 1);
    r.sc1_number = Slot_Number(pp, 1);
    // Without domains the scale is looked up by code for each reflection, so the fractions stay at
    // zero.
    if (!domains) return r;
    // Held between 1 and the array size. With one domain the loop below does not run and the
    // single fraction is 1.
    r.nd = std::clamp(job.Phase[std::size_t(ph - 1)].N_Domains, 1, Max_Scale_Factors);
    float sum = 0.0f;
    for (int d = 1; d < r.nd; ++d) {
        // The fractions of the domains before the last sit in the slots of scale factors 2, 3 and
        // so on, because scale factor 1 is Sc1 itself.
        const int slot = Scale_Factor_Slot(d + 1);
        r.frac[std::size_t(d - 1)] = Slot_Value(pp, slot);
        r.frac_number[std::size_t(d - 1)] = Slot_Number(pp, slot);
        sum += r.frac[std::size_t(d - 1)];
    }
    // With three domains and fractions 0.5 and 0.3 the last one becomes 0.2. It has no parameter
    // number; its derivative is passed on to the others in Scale_Derivatives.
    r.frac[std::size_t(r.nd - 1)] = 1.0f - sum;
    r.frac_number[std::size_t(r.nd - 1)] = 0;
    return r;
}

// The scale of code c (scale-factor number, or domain number with domains).
float Scale_Of(const Scale_Rule& r, const Phase_Pattern_Record& pp, int c, int n, int i, int ph) {
    // A code without a slot yields scale 0, since Slot_Value gives 0 for slot 0.
    if (!r.domains) return Slot_Value(pp, Scale_Factor_Slot(c));
    // Scale_Derivatives indexes frac with the same code and does not test it, so this call has to
    // come first for a reflection.
    if (c < 1 || c > r.nd)
        Stop_Run(" Domain number " + std::to_string(c) + " of reflection " + std::to_string(i) + " (pattern " +
                 std::to_string(n) + ", phase " + std::to_string(ph) + ") beyond the " + std::to_string(r.nd) +
                 " twin domains of the phase");
    return r.sc1 * r.frac[std::size_t(c - 1)];
}

void Add_Derivative(const Refinement_Job&, float* deriv, int npar, int number, float value, bool replace) {
    // Number 0 stands for a parameter that is not refined, and numbers above npar would write past
    // the row in use.
    if (number < 1 || number > npar) return;
    if (replace) deriv[number - 1] = value;
    else deriv[number - 1] += value;
}

// DERIV times S, and the scale derivatives of code c for the calculated value F.
void Scale_Derivatives(const Refinement_Job& job, const Scale_Rule& r, const Phase_Pattern_Record& pp, int c, float S, float F, float* deriv,
                       int npar) {
    // The structural derivatives of S F are S dF. This must precede the scale derivatives, which
    // are set below in their final form and would otherwise be multiplied by S as well.
    for (int k = 0; k < npar; ++k) deriv[k] *= S;
    if (!r.domains) {
        Add_Derivative(job, deriv, npar, Slot_Number(pp, Scale_Factor_Slot(c)), F, true);
        return;
    }
    // The value is Sc1 times frac times F, so its derivative against Sc1 is frac F.
    Add_Derivative(job, deriv, npar, r.sc1_number, r.frac[std::size_t(c - 1)] * F, true);
    if (c == r.nd) {
        // The last fraction is one minus the others, so raising one of them lowers it. With Sc1 =
        // 2 and F = 10 a reflection of the last domain gives -20 to each earlier fraction. The
        // terms are added, so two fractions sharing a parameter number give -40.
        for (int j = 1; j < r.nd; ++j) Add_Derivative(job, deriv, npar, r.frac_number[std::size_t(j - 1)], -r.sc1 * F, false);
    } else {
        Add_Derivative(job, deriv, npar, r.frac_number[std::size_t(c - 1)], r.sc1 * F, true);
    }
}

// Variance and weight factor of an observation Fo with calculated Yc (steps 9 of the cycle).
float Observation_Variance(Refinement_Job& job, const Pattern_Record& p, const Phase_Pattern_Record& pp, int n, int i, float Fo, float sigma,
                           float Yc, float& q) {
    // The factor q multiplies the weight separately from the variance and stays 1 except in scheme
    // 3.
    q = 1.0f;
    float V = sigma * sigma;
    switch (p.Iwg) {
        case 1:
            V = pp.MeanVariance;
            break;
        case 2: {
            // A mean that leans on the calculated value, whose tenth is added as a further error.
            // With Yc = 100, Fo = 130 and sigma = 5, m is 110 and V = 25 + 121 = 146.
            const float m = (2.0f * Yc + Fo) / 3.0f;
            V = sigma * sigma + 0.01f * m * m;
            break;
        }
        case 3: {
            const auto& w = job.Reflection_Arrays.WGHT;
            // A pattern beyond the stored schemes gets a default-made one instead of a read past
            // the vector.
            const Weighting_Scheme scheme = n <= std::int64_t(w.size()) ? w[std::size_t(n - 1)] : Weighting_Scheme{};
            const float a = scheme.Coefficient[0], b = scheme.Coefficient[1], c = scheme.Coefficient[2];
            const float d = scheme.Coefficient[3], e = scheme.Coefficient[4], f = scheme.Coefficient[5];
            const float R = Refs(job, i, 4, n);
            const float P = f * Fo + (1.0f - f) * Yc;
            V = sigma * sigma + d + e * R + (a * P) * (a * P) + b * P;
            // A negative c lowers the weight towards small R, down to 0 at R = 0; a positive c
            // raises it with R. Between the two limits q stays 1.
            if (c < -1.0e-4f) q = 1.0f - std::exp(c * R * R);
            else if (c > 1.0e-4f) q = std::exp(c * R * R);
            break;
        }
        default:
            break;
    }
    if (pp.Rmuc > 0.9f) V *= pp.Chi2_Int;
    // The floor keeps the division by V in the weight finite. The test is negated because a
    // comparison with NaN is false.
    if (!(V >= 1.0e-10f)) V = 1.0e-10f;  // also a variance that is not a number
    return V;
}

// One rank-one update of the upper triangle of RJAC and of VX with derivatives D.
void Accumulate_Observation(Refinement_Job& job, const float* D, int npar, float delta, float w) {
    auto& a = job.Parameter_Arrays;
    float* vx = a.VX.data();
    float* rjac = a.RJAC.data();
    const std::size_t rows = std::size_t(a.RJAC.Rows);
    // Only elements with k <= l are filled, stored by columns: with 200 rows, element (2, 5)
    // counted from zero is at 2 + 200 * 5 = 1002. The step between columns is the allocated row
    // count, not npar.
    for (int k = 0; k < npar; ++k) {
        // A zero derivative would add nothing to its row or to VX, so the inner loop is spared.
        if (D[k] == 0.0f) continue;
        const float g = D[k] * w;
        vx[k] += delta * g;
        for (int l = k; l < npar; ++l) rjac[std::size_t(k) + rows * std::size_t(l)] += D[l] * g;
    }
}

// The per-reflection pass of one phase (refinement: with derivatives and normal equations).
void Refine_Phase(Refinement_Job& job, int n, int ph, int npar, bool domains, float* D) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    Phase_Pattern_Record& pp = p.Phase[std::size_t(ph - 1)];
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    const Intensity_Block b = Phase_Intensity_Block(job, n, ph);
    if (b.last < b.first) return;
    int offset = 0;
    // Counts the atoms of the earlier phases, which tells the structure-factor routines where this
    // phase's atoms begin.
    for (int k = 1; k < ph; ++k) offset += job.Phase[std::size_t(k - 1)].Nat;
    const Real33 g = Reciprocal_Metric(pp);
    const Scale_Rule rule = Make_Scale_Rule(job, ph, pp, domains);
    const bool harmonic = Harmonic_Active(pp);
    // Tested before the first reflection, so a lack of spare rows stops the run before harmonics
    // could write into stored reflections.
    if (harmonic) Check_Harmonic_Room(job, n, ph, b);
    const float x_half = Slot_Value(pp, Slot_Lambda_Half);
    const int x_half_number = Slot_Number(pp, Slot_Lambda_Half);
    // The wavelength of the intensities: the phase's own, else (a calculation, whose phase has
    // none) that of the single-crystal line, as the reflections were generated at.
    const float lambda0 = Refinement_Setup::Single_Crystal_Wavelength(job, pp);
    const bool flipping = Phase_Kind_Of(phase) == Phase_Kind::Nuclear_And_Magnetic && pp.Itypdata == 2;
    // With twin domains W_PAT does not enter the weight.
    const float pattern_weight = domains ? 1.0f : p.W_PAT;
    auto& a = job.Reflection_Arrays;
    float* deriv = job.Parameter_Arrays.DERIV.data();
    const int col = n - 1;
    // D is shared by the phases. Clearing it here and starting yrun at zero means that a group
    // left open at the end of one block is not carried into the next.
    std::fill(D, D + npar, 0.0f);
    float yrun = 0.0f;
    int kh = 0;
    // Rows run downwards, so the observation that closes a group lies in a lower row than the
    // reflections it collects.
    for (int i = b.last; i >= b.first; --i) {
        const Reflection_Geometry r = Decode_Reflection(job, n, i, ph, g);
        // For Jtyp -1 the wavelength is taken from the reflection's own row, item 5; otherwise one
        // wavelength serves the whole phase.
        const float lambda = pp.Jtyp == -1 ? Refs(job, i, 5, n) : lambda0;
        // The driver adds into DERIV, so what the previous reflection left there has to go first.
        std::fill(deriv, deriv + npar, 0.0f);
        const int icod = a.ICOD(i - 1, col);
        const int iww = Lambda_Half_Mark(job, i, n);
        float S = 0.0f;
        int code = std::abs(icod);
        bool to_harmonic = true;
        bool scaled = true;  // the harmonic's derivatives carry a scale factor
        // Code 0 means that the fundamental itself contributes nothing, though its harmonic still
        // may. The scale code is then taken from the lambda/2 mark.
        if (icod == 0) {
            a.FF(i - 1, col) = 0.0f;
            a.CORR(i - 1, col) = 1.0f;
            code = std::abs(iww);
            // Without a lambda/2 mark there is no harmonic, and the scale multiplies nothing.
            if (harmonic && code != 0) S = Scale_Of(rule, pp, code, n, i, ph);
            else to_harmonic = false;
        } else {
            const float F = Intensity_Structure_Factor_Driver(job, n, i, ph, phase.Nsym, phase.Nat, offset, phase.Cen,
                                                              r.hkl, r.H, r.s2);
            a.FF(i - 1, col) = F;
            // A flipping ratio takes neither scale nor extinction: S and CORR are 1 and the
            // derivatives go into D as they are.
            if (flipping) {
                a.CORR(i - 1, col) = 1.0f;
                S = 1.0f;
                scaled = false;
                for (int k = 0; k < npar; ++k) D[k] += deriv[k];
            } else {
                S = Scale_Of(rule, pp, code, n, i, ph);
                // FF is stored beforehand because F is not an argument of this call, and CORR is
                // read after it.
                Refinement_Setup::Single_Crystal_Extinction(job, n, i, ph, r.H, r.s2, lambda);
                Scale_Derivatives(job, rule, pp, code, S, F, deriv, npar);
                const float c = a.CORR(i - 1, col);
                for (int k = 0; k < npar; ++k) D[k] += deriv[k] * c;
            }
        }
        float h2 = 0.0f;
        // Counter kh gives each harmonic of the phase its own spare row. It restarts with the next
        // phase, which reuses those rows.
        if (to_harmonic && harmonic && iww != 0) {
            const int i2 = Prepare_Harmonic_Row(job, n, i, b, ++kh);
            const std::array<int, 3> hkl2{2 * r.hkl[0], 2 * r.hkl[1], 2 * r.hkl[2]};
            const std::array<float, 3> H2{2.0f * r.H[0], 2.0f * r.H[1], 2.0f * r.H[2]};
            // Doubling H makes the sum four times as large, thus sin(theta)/lambda twice as large.
            // With half the wavelength in the extinction call below, the angle is that of the
            // fundamental.
            const float s22 = Quarter_Metric_Sum(g, H2);
            std::fill(deriv, deriv + npar, 0.0f);
            const float F2 = Intensity_Structure_Factor_Driver(job, n, i2, ph, phase.Nsym, phase.Nat, offset, phase.Cen,
                                                               hkl2, H2, s22);
            a.FF(i2 - 1, col) = F2;
            Refinement_Setup::Single_Crystal_Extinction(job, n, i2, ph, H2, s22, 0.5f * lambda);
            const float c2 = a.CORR(i2 - 1, col);
            // When the fundamental carries no scale factor, the harmonic must not write a scale
            // derivative either; its derivatives are just multiplied by S.
            if (scaled && code >= 1) Scale_Derivatives(job, rule, pp, code, S, F2, deriv, npar);
            else for (int k = 0; k < npar; ++k) deriv[k] *= S;
            for (int k = 0; k < npar; ++k) D[k] += deriv[k] * c2 * x_half;
            // The harmonic is linear in x-Lambda/2, so this derivative is the scaled and corrected
            // F2 without the fraction.
            if (x_half_number >= 1 && x_half_number <= npar) D[x_half_number - 1] += S * F2 * c2;
            h2 = x_half * F2 * c2;
        }
        // With S = 2, FF = 50, CORR = 0.9, and a harmonic of F2 = 30, fraction 0.01 and correction
        // 1, the reflection adds 2 * (45 + 0.3) = 90.6.
        if (to_harmonic) yrun += S * (a.FF(i - 1, col) * a.CORR(i - 1, col) + h2);

        // The observation, or the reflection that closes a group of negative observations.
        const float Fo = a.FOBS(i - 1, col);
        const float sigma = a.SIGM(i - 1, col);
        // With Rmub = 2 and sigma = 5 the limit is 10. Fo = 12 closes the group, Fo = 6 discards
        // it with what it had collected, and Fo = -1 keeps it open for the next row.
        if (Fo < pp.Rmub * sigma) {
            if (Fo >= 0.0f) {
                std::fill(D, D + npar, 0.0f);
                yrun = 0.0f;
            }
            continue;
        }
        float q = 1.0f;
        const float V = Observation_Variance(job, p, pp, n, i, Fo, sigma, yrun, q);
        const float w = q * pp.Rmua * pattern_weight / V;
        // A single infinite or NaN term would spoil the whole normal matrix, so such an
        // observation is left out and the next group starts afresh.
        if (std::isfinite(w) && std::isfinite(Fo - yrun)) Accumulate_Observation(job, D, npar, Fo - yrun, w);
        std::fill(D, D + npar, 0.0f);
        yrun = 0.0f;
    }
}

void Run_Pattern(Refinement_Job& job, int n, int npar, bool domains) {
    if (n < 1 || n > Max_Patterns || n > job.Reflection_Arrays.IREFS.Columns) return;
    auto& pa = job.Parameter_Arrays;
    // The smallest array sets the limit, so that the loops over npar stay inside DERIV, VX and
    // RJAC.
    npar = std::clamp(npar, 0, int(std::min({std::int64_t(pa.DERIV.size()), std::int64_t(pa.VX.size()),
                                              pa.RJAC.Rows, pa.RJAC.Columns})));
    std::vector<float>& D = job.Single_Crystal_Derivatives;
    // At least one element is kept even when nothing is refined.
    D.assign(std::size_t(std::max(npar, 1)), 0.0f);
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int ph = 1; ph <= nph; ++ph) {
        const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
        // A phase takes part when its own Irf is 4 or -4, or when the whole job has Cry 4.
        if (std::abs(pp.Irf) != 4 && job.Job.Cry != 4) continue;
        Refine_Phase(job, n, ph, npar, domains, D.data());
    }
    Show_Extinction_Warning(job);
}

}  // namespace

int Lambda_Half_Mark(const Refinement_Job& job, int i, int n) {
    const auto& iww = job.Pattern_Point_Arrays.IWW;
    if (i < 1 || i > iww.Rows || n > iww.Columns) return 0;
    return iww(i - 1, n - 1);
}

int Scale_Factor_Slot(int s) {
    // Position s holds the slot of scale factor s. The jumps leave out slots 6 to 11, the
    // reciprocal metric, and slot 35, the lambda/2 fraction.
    static constexpr int Slots[Max_Scale_Factors + 1] = {1,  1,  2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25,
                                                         26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};
    return s >= 0 && s <= Max_Scale_Factors ? Slots[s] : 0;
}

Intensity_Block Phase_Intensity_Block(const Refinement_Job& job, int n, int ph) {
    Intensity_Block b;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int max_reflx = Reflection_Capacity(job);
    b.rows = max_reflx;
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    int before = 0;
    for (int k = 1; k <= nph; ++k) {
        const int count = std::max(p.Phase[std::size_t(k - 1)].NrefInt, 0);
        if (k < ph) before += count;
        b.total += count;
    }
    const int count = std::max(p.Phase[std::size_t(ph - 1)].NrefInt, 0);
    // With 1000 rows and phases of 100 and 50 reflections, phase 1 has rows 901 to 1000 and phase
    // 2 rows 851 to 900. A phase without reflections gets first = last + 1, an empty block.
    b.first = std::max(max_reflx - before - count, 0) + 1;
    b.last = std::min(max_reflx - before, max_reflx);
    return b;
}

Real33 Reciprocal_Metric(const Phase_Pattern_Record& pp) {
    const auto v = [&](int slot) { return pp.Profile_Value[std::size_t(slot - 1)]; };
    Real33 g{};
    g[0][0] = v(Slot_Metric_First);
    g[1][1] = v(Slot_Metric_First + 1);
    g[2][2] = v(Slot_Metric_First + 2);
    // The off-diagonal slots hold the full coefficients of kl, hl and hk, so only the upper
    // triangle is filled and Quarter_Metric_Sum adds them without a factor 2.
    g[1][2] = v(Slot_Metric_First + 3);
    g[0][2] = v(Slot_Metric_First + 4);
    g[0][1] = v(Slot_Metric_First + 5);
    return g;
}

float Quarter_Metric_Sum(const Real33& g, const std::array<float, 3>& H) {
    return 0.25f * (g[0][0] * H[0] * H[0] + g[1][1] * H[1] * H[1] + g[2][2] * H[2] * H[2] + g[1][2] * H[1] * H[2] +
                    g[0][2] * H[0] * H[2] + g[0][1] * H[0] * H[1]);
}

Reflection_Geometry Decode_Reflection(const Refinement_Job& job, int n, int i, int ph, const Real33& g) {
    Reflection_Geometry r;
    const int v = std::abs(job.Reflection_Arrays.IREFS(i - 1, n - 1));
    // Each index is stored plus 128 in one byte, which allows -128 to 127. Indices 1, -2, 3 are
    // packed as 129 * 65536 + 126 * 256 + 131 = 8486531. The sign of the stored number is not part
    // of them.
    r.hkl = {(v / 65536) % 256 - 128, (v / 256) % 256 - 128, v % 256 - 128};
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    const int kv = job.Reflection_Arrays.IHKL(i - 1, n - 1);
    // A vector number outside the phase's vectors adds nothing (the reader refuses them).
    const bool satellite = kv >= 1 && kv <= std::min(phase.Nvk, Max_Operators);
    for (std::size_t c = 0; c < 3; ++c)
        r.H[c] = float(r.hkl[c]) + (satellite ? phase.Propagation_Vectors[std::size_t(kv - 1)][c] : 0.0f);
    r.s2 = Quarter_Metric_Sum(g, r.H);
    return r;
}

bool Harmonic_Active(const Phase_Pattern_Record& pp) {
    // A refined fraction that starts at zero still needs its derivative, hence the test of the
    // parameter number.
    return Slot_Number(pp, Slot_Lambda_Half) != 0 || Slot_Value(pp, Slot_Lambda_Half) > 1.0e-4f;
}

void Check_Harmonic_Room(const Refinement_Job& job, int n, int ph, const Intensity_Block& b) {
    int harmonics = 0;
    for (int i = b.first; i <= b.last; ++i)
        if (Lambda_Half_Mark(job, i, n) != 0) ++harmonics;
    const int lowest = b.rows - b.total - harmonics;
    if (harmonics > 0 && lowest < 1)
        Stop_Run(runtime::Format("(a,i3,a,i3,a,i8,a,i8)", " No room for the lambda/2 harmonics of phase", ph,
                                 " in pattern", n, ": MaxREFLX must be at least", b.total + harmonics,
                                 "; it is", b.rows));
}

int Prepare_Harmonic_Row(Refinement_Job& job, int n, int i, const Intensity_Block& b, int k) {
    // With 1000 rows and 150 reflections in the pattern, harmonics 1 and 2 use rows 849 and 848.
    const int i2 = b.rows - b.total - k;
    if (i2 < 1)  // the room is checked before the phase's harmonics: never reached
        Stop_Run(" Spare lambda/2 row below 1: MaxREFLX too small for the harmonics");
    auto& a = job.Reflection_Arrays;
    const int col = n - 1;
    // The copied indices stay those of the fundamental; the doubled ones reach the structure
    // factor as arguments. FF and CORR are not copied, as the caller fills them for the spare row.
    a.IREFS(i2 - 1, col) = a.IREFS(i - 1, col);
    a.IHKL(i2 - 1, col) = a.IHKL(i - 1, col);
    a.ICOD(i2 - 1, col) = a.ICOD(i - 1, col);
    for (int item = 1; item <= 6 && item <= a.REFS.Inner; ++item) Refs(job, i2, item, n) = Refs(job, i, item, n);
    return i2;
}

float Intensity_Structure_Factor_Driver(Refinement_Job& job, int n, int i, int ph, int nsym, int nat, int offset, int cen,
                                        const std::array<int, 3>& /*hkl*/, const std::array<float, 3>& H, float s2) {
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
    const int jbt = phase.Jbt;
    // Flipping-ratio data share their phase kind with the magnetic branch below, so they have to
    // be picked out first.
    if (Phase_Kind_Of(jbt) == Phase_Kind::Nuclear_And_Magnetic && pp.Itypdata == 2)
        return Refinement_Calc::Orbital_Model_Structure_Factors(job, n, i, ph, nsym, nat, offset, cen, H, s2);
    // Magnetic kinds: chiralities and magnetic domains as the phase gives them.
    if (Phase_Kind_Of(jbt) == Phase_Kind::Magnetic || Phase_Kind_Of(jbt) == Phase_Kind::Nuclear_And_Magnetic)
        return Magnetic_Phase_Intensity(job, n, i, ph, nsym, nat, offset, cen, H, s2, job.Reflection_Arrays.IHKL(i - 1, n - 1),
                                        true);
    const float result = Refinement_Calc::Phase_Structure_Factor(job, n, i, ph, nsym, nat, offset, cen, H, s2);
    // The magnetic branch above returns before this point, so the conical kind stores its value
    // here.
    if (Phase_Kind_Of(jbt) == Phase_Kind::Conical_Magnetic) Store_Magnetic_Intensity(job, n, i, result);
    return result;
}

void Single_Crystal_Intensities(Refinement_Job& job, int n, int npar) { Run_Pattern(job, n, npar, false); }

void Single_Crystal_Intensities_Domains(Refinement_Job& job, int n, int npar) { Run_Pattern(job, n, npar, true); }

void Show_Extinction_Warning(const Refinement_Job& job) {
    if (job.Job.Warning_Flag) Write_Screen_Message(job.Job.Warning_Line);
}

}  // namespace Refinement_Intensities
