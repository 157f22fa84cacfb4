// Analysis of the refinement of a powder pattern: six passes over the pattern's points,
// reflections and refinement codes, then the report on the summary and the parameter file.
#include "refinement/cycle/refinement_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/setup/agreement_factors.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;
using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;

namespace {

// Computes quality indicators for the refinement of one pattern and prints them as a report. A
// Pattern_View is built first and cuts the phase, point and reflection counts down to what the
// arrays hold, so the passes index by those counts. The passes then fill one shared
// Refinement_Analysis_Values in a fixed order: the phase fractions weight the overlap sums, and
// the effective reflection numbers and parameter counts feed the correction factors and the
// verdict. Write_Refinement_Analysis runs the whole analysis itself, then hands the values to four
// writers that print to the summary unit and, when Rpa is positive, add some lines to the
// parameter file.
constexpr float Pi = 3.14159265f;
constexpr float Two_Pi_Squared = 19.739208f;      // expected step between reflections in Q
constexpr float Width_To_Q = 0.1096622f;          // pi^2/90: a 2theta width in degrees to Q
constexpr float Variance_Ratio_Floor = 1.0e-4f;   // below it Y/VAR is taken as 1
// Slot numbers count from 1; Profile_Slot and For_Each_Code subtract 1 to reach the array element.
constexpr int Pref1_Slot = 12, Pref2_Slot = 13;
constexpr int Zero_Ph_Slot = 95, SyCos_Ph_Slot = 96, SySin_Ph_Slot = 97;

// Unused has to differ from the other classes, because Parameter_Classes fills its table with it
// and takes any other value to mean that an earlier code has already claimed the number.
enum Parameter_Class { Unused = 0, Global = 1, Profile = 2, Kvector = 3, Intensity = 4 };

// a / b, 0 when b is 0 or the quotient is not finite.
float Quotient(float a, float b) {
    // The test is for exact zero. A tiny divisor goes on to the division, and the finiteness test
    // below then turns an overflow or a NaN into 0.
    if (b == 0.0f) return 0.0f;
    const float q = a / b;
    return std::isfinite(q) ? q : 0.0f;
}

// sqrt(a / b), 0 when the quotient is undefined or negative.
float Root_Quotient(float a, float b) { return std::sqrt(std::max(0.0f, Quotient(a, b))); }

// Phases count from 1, so the phase 0 that For_Each_Code passes with the global slots is out of
// range and gets no per-phase count.
bool Phase_In_Range(int ph, int nph) { return ph >= 1 && ph <= nph; }

// What the passes read of pattern n, bounded by the arrays the model holds.
struct Pattern_View {
    // n counts from 1 as in the report; column is the same pattern counted from 0, for indexing
    // the arrays.
    int n = 0;
    int column = 0;
    int nph = 0;
    int np = 0;  // points
    int nr = 0;  // reflections
    // The KR value that marks a point to be skipped in Simulated_Noise, and the base with which
    // Decode_Point_Window unpacks the other KR values.
    int max_reflx = 0;
    const Pattern_Record* r = nullptr;
};

// The caller must have checked that n is within 1 .. Max_Patterns, because the pattern record is
// taken without a test here.
Pattern_View View_Pattern(Refinement_Job& job, int n, int nph) {
    Pattern_View v;
    v.n = n;
    v.column = n - 1;
    v.nph = std::clamp(nph, 0, Max_Phases);
    v.r = &job.Per_Pattern_Block[std::size_t(n - 1)];
    v.max_reflx = job.Refinement_Limits.MaxREFLX;
    const auto& pa = job.Pattern_Point_Arrays;
    std::int64_t np = std::max(0, v.r->NPTS);
    // Each array read by point limits np to its own rows, and one without this pattern's column
    // sets np to 0, which later arrays cannot raise again. With NPTS 5000 and a YC of 4000 rows,
    // np becomes 4000. A zero np turns the point loops into no-ops.
    for (const Model_Array<float>* a : {&pa.Y, &pa.YC, &pa.VAR, &pa.TXV, &pa.BK})
        np = a->Columns > v.column ? std::min(np, a->Rows) : 0;
    np = pa.KR.Columns > v.column ? std::min(np, pa.KR.Rows) : 0;
    v.np = int(np);
    // The sum runs in 64 bits, so the phase counts cannot overflow before the row limits below
    // bring the total back into the range of int. Phases flagged as having no refined pattern add
    // nothing.
    std::int64_t nr = 0;
    for (int ph = 1; ph <= v.nph; ++ph)
        if (!job.Phase[std::size_t(ph - 1)].Phase_Without_Refined_Pattern)
            nr += std::max(0, v.r->Phase[std::size_t(ph - 1)].Reflection_Count);
    const auto& ra = job.Reflection_Arrays;
    nr = ra.IREFS.Columns > v.column ? std::min(nr, ra.IREFS.Rows) : 0;
    nr = ra.REFS.Columns > v.column ? std::min(nr, ra.REFS.Rows) : 0;
    v.nr = int(nr);
    return v;
}

// Both ph and slot count from 1 and neither is checked, so callers test the phase with
// Phase_In_Range first.
float Profile_Slot(const Pattern_Record& r, int ph, int slot) {
    return r.Phase[std::size_t(ph - 1)].Profile_Value[std::size_t(slot - 1)];
}

// The reflection's position corrected by the zero and the systematic shifts of the pattern
// and of its phase (ph outside the phases: the pattern's alone).
float Corrected_Position(const Pattern_View& v, int ph, float t, float d) {
    const Pattern_Record& r = *v.r;
    float s = 0.0f;
    // This shift grows with the square of d and adds the pattern's own Zero_i; the phase plays no
    // part in it, nor in the Uni 2 branch.
    if (r.Uni == 1) {
        s = r.Dtt2_Effective * d * d + r.Resolution.Zero_i;
    } else if (r.Uni == 2) {
        // Here the shift falls with the square of d, and a reflection with d = 0 gets no shift
        // instead of an infinite one.
        s = Quotient(r.Dtt2_Effective, d * d);
    } else {
        // A reflection whose phase is out of range still gets the pattern's shifts; only the
        // phase's additions drop out.
        const bool own = Phase_In_Range(ph, v.nph);
        const float zero_ph = own ? Profile_Slot(r, ph, Zero_Ph_Slot) : 0.0f;
        const float sycos = r.Pattern_Value[1] + (own ? Profile_Slot(r, ph, SyCos_Ph_Slot) : 0.0f);
        const float sysin = r.Pattern_Value[2] + (own ? Profile_Slot(r, ph, SySin_Ph_Slot) : 0.0f);
        const float c = r.Job_Ilo_Switch ? Cosine_Deg_Single(t) : Cosine_Deg_Single(0.5f * t);
        // With t = 60, the switch off, sycos 0.02, sysin 0.01 and zero_ph 0.05, the shift is 0.02
        // * cos 30 + 0.05 + 0.01 * sin 60 = 0.0173 + 0.05 + 0.0087 = 0.076. The switch makes the
        // cosine take the full angle instead of half of it.
        s = sycos * c + zero_ph + sysin * Sine_Deg_Single(t);
    }
    // Pattern_Value[0], the pattern's zero, is added in all three branches.
    return t + r.Pattern_Value[0] + s;
}

// Index (1-based) of the point nearest to the abscissa x, within 1 .. np.
int Nearest_Point(Refinement_Job& job, const Pattern_View& v, float x) {
    const Pattern_Record& r = *v.r;
    // 0 means that there is no point at all; Effective_Reflections tests for it before it reads
    // KR.
    if (v.np < 1) return 0;
    int j = 1;
    if (r.Constant_Step == 1) {
        // Of the 1.5, 1 makes the index count from 1 and 0.5 rounds to the nearest point. With
        // Thmin 10, Step 0.1 and x = 10.27, f is 2.7 + 1.5 = 4.2, so point 4 at 10.3 is chosen. A
        // zero step gives f = 1.5 and so point 1.
        const float f = Quotient(x - r.Thmin, r.Step) + 1.5f;
        // The limits are applied while f is still a float, because converting a float beyond the
        // range of int is undefined behaviour.
        j = f >= float(v.np) ? v.np : (f <= 1.0f ? 1 : int(f));
    } else {
        const auto txv = job.Pattern_Point_Arrays.TXV.Column(v.column).subspan(0, std::size_t(v.np));
        // Without a constant step the abscissa is looked up in the table of point positions, cut
        // to the np usable entries. The clamp below brings an index outside the table back to its
        // ends.
        j = LTMD_Numerics::Table_Interval_Index_N(txv, v.np, x);
    }
    return std::clamp(j, 1, v.np);
}

// One reflection as the passes use it: kind is the wavelength index from the packed code, W the
// width, t the uncorrected position and d the spacing. Only kind 1 is counted, either as a
// reflection or as a neighbour.
struct Reflection_View {
    int phase = 0;
    int kind = 0;
    float W = 0.0f, t = 0.0f, d = 0.0f;
};

// i counts from 1 and must lie within 1 .. v.nr, since neither IREFS nor REFS is checked here.
Reflection_View View_Reflection(Refinement_Job& job, const Pattern_View& v, int i) {
    const auto& ra = job.Reflection_Arrays;
    const Reflection_Code_Fields c = Split_Reflection_Code(ra.IREFS(i - 1, v.column));
    return {c.Phase, c.Wavelength, ra.REFS(i - 1, 0, v.column), ra.REFS(i - 1, 1, v.column),
            ra.REFS(i - 1, 3, v.column)};
}

// A phase outside the range weighs 0, so its reflections add nothing to the overlap sums or to the
// effective numbers.
float Fraction_Of(const Refinement_Analysis_Values& a, int ph, int nph) {
    return Phase_In_Range(ph, nph) ? a.Phase[std::size_t(ph - 1)].Fraction : 0.0f;
}

// Pass 1: intensity fractions and the weighted R-factors. A phase of integrated intensities
// (Irf 4) keeps its own sum as its x and enters neither T nor the averages.
void Phase_Fractions(const Pattern_View& v, std::span<const float> rb, std::span<const float> rf,
                     std::span<const float> si, Refinement_Analysis_Values& a) {
    // The spans may be shorter than the number of phases; a missing entry reads as 0.
    auto at = [](std::span<const float> s, int ph) { return std::size_t(ph - 1) < s.size() ? s[std::size_t(ph - 1)] : 0.0f; };
    // The total has to be complete before the second loop, because each fraction is a share of it.
    // When it is 0, the fractions and both averages come out as 0.
    float total = 0.0f;
    for (int ph = 1; ph <= v.nph; ++ph)
        if (v.r->Phase[std::size_t(ph - 1)].Irf != 4) total += at(si, ph);
    for (int ph = 1; ph <= v.nph; ++ph) {
        Analysis_Phase_Values& p = a.Phase[std::size_t(ph - 1)];
        if (v.r->Phase[std::size_t(ph - 1)].Irf == 4) {
            p.Fraction = at(si, ph);
            continue;
        }
        p.Fraction = Quotient(at(si, ph), total);
        // Two phases with intensity sums 300 and 100 get the fractions 0.75 and 0.25; with Bragg
        // R-factors of 4 and 8 the average is 3 + 2 = 5.
        a.Rw += p.Fraction * at(rb, ph);
        a.RFw += p.Fraction * at(rf, ph);
    }
}

// Pass 2: the expected Rp from Poisson counts drawn around the observed ones, and the
// residuals of the four quarters of the points.
void Simulated_Noise(Refinement_Job& job, const Pattern_View& v, Refinement_Analysis_Values& a) {
    // Only the first seed decides. When it is not zero the stored seeds set the generator, so a
    // repeated analysis of the same data draws the same counts.
    if (job.Analysis_Noise_Seeds[0] != 0)
        LTMD_Random_Generators::Set_Random_Seeds(job.Analysis_Noise_Seeds);
    else
        Init_Random_Seed(std::array<int, 1>{0});
    const Pattern_Record& r = *v.r;
    std::array<std::array<int, 2>, Max_Excluded_Regions> range{};
    // The ranges are point indices, inclusive at both ends, so the loop below compares them with i
    // and not with an abscissa.
    const int regions = Refinement_Setup::Excluded_Point_Ranges(job, v.n, range);
    const auto& pa = job.Pattern_Point_Arrays;
    // Integer division leaves the remainder to the last quarter: 10 points give q = 2 and the
    // groups 1-2, 3-4, 5-6 and 7-10.
    const int q = v.np / 4;
    float D = 0.0f;
    for (int i = 1; i <= v.np; ++i) {
        const int kr = pa.KR(i - 1, v.column);
        // Points marked with max_reflx are left out in any case, and points marked 0 count only
        // when the background is refined. A skipped point draws no random number, so a change to
        // this filter also changes the counts drawn for the points after it.
        if (kr == v.max_reflx || (kr == 0 && !r.Background_Refined)) continue;
        bool excluded = false;
        for (int k = 0; k < regions && !excluded; ++k) excluded = range[std::size_t(k)][0] <= i && i <= range[std::size_t(k)][1];
        if (excluded) continue;
        const float y = pa.Y(i - 1, v.column);
        const float var = pa.VAR(i - 1, v.column);
        // Counts per unit of the observed scale; a point without a positive variance counts as
        // plain counts.
        float ratio = var > 0.0f ? y / var : 1.0f;
        // The negated comparison also catches NaN and the ratio of a negative intensity. Without
        // the floor, the division by ratio below could blow up a single point's deviation.
        if (!(ratio >= Variance_Ratio_Floor) || !std::isfinite(ratio)) ratio = 1.0f;
        int c = 0;
        // With y = 200 and variance 50 the ratio is 4, so y stands for 800 counts. A draw of 820
        // scales back to 205 and adds 5 to D. Scaling before and after the draw gives the
        // simulated noise the variance that the data claim.
        LTMD_Random_Generators::Poisson_Random_Count(y * ratio, c);
        D += std::fabs(y - float(c) / ratio);
        // The final output has completed YC with the background before it asks for the
        // analysis: YC is the whole calculated count.
        const float residual = y - pa.YC(i - 1, v.column);
        const int region = i <= q ? 0 : i <= 2 * q ? 1 : i <= 3 * q ? 2 : 3;
        a.Region_Sums[std::size_t(region)] += residual;
    }
    const Refinement_Setup::Agreement_Set& all = job.Pattern_Agreement[std::size_t(v.column)].All;
    // Both expected values share the sum of simulated deviations and differ only in the divisor:
    // all observed intensity here, the SumYnet total for the background-corrected value below.
    a.Expected_Rp = Quotient(100.0f * D, all.SumYobs);
    a.Expected_cRp = Quotient(100.0f * D, all.SumYnet);
    a.Rp_Ratio = Quotient(all.Rp, a.Expected_Rp);
}

// Pass 3: the counted reflections and their effective number at the three levels.
void Effective_Reflections(Refinement_Job& job, const Pattern_View& v, Refinement_Analysis_Values& a) {
    const Pattern_Record& r = *v.r;
    // Nex is limited to the size of LowT and HighT, so a larger count in the record cannot run
    // past them.
    const int nex = std::clamp(r.Nex, 0, Max_Excluded_Regions);
    float width_sum = 0.0f;
    for (int i = 1; i <= v.nr; ++i) {
        const Reflection_View f = View_Reflection(job, v, i);
        const float P = Corrected_Position(v, f.phase, f.t, f.d);
        // H is how far the reflection is taken to reach on either side of its centre, and it
        // widens each excluded region at both ends.
        const float H = r.Wdt * r.Dum_Factor * f.W;
        bool excluded = false;
        // With a region from 30 to 35 and H = 0.5, a reflection at 29.6 is dropped although its
        // centre lies outside, because its profile reaches into the region.
        for (int k = 0; k < nex && !excluded; ++k)
            excluded = r.LowT[std::size_t(k)] - H <= P && P <= r.HighT[std::size_t(k)] + H;
        if (excluded || f.kind != 1) continue;

        ++a.Counted;
        width_sum += f.W;
        // First and Last are indices in storage order, counted from 1. First stays 0 when nothing
        // is counted, and Write_Global_Indicators relies on that to avoid reading REFS.
        a.Last = i;
        if (a.First == 0) a.First = i;
        const bool own = Phase_In_Range(f.phase, v.nph);
        if (own) {
            Analysis_Phase_Values& p = a.Phase[std::size_t(f.phase - 1)];
            // The strict comparison keeps the earlier of two equally sharp reflections. The
            // position stored is the uncorrected t, not P.
            if (f.W < p.Sharpest_Fwhm) {
                p.Sharpest_Fwhm = f.W;
                p.Sharpest_Position = f.t;
            }
        }

        // A sums the fractions of neighbours from every phase and B only those of the reflection's
        // own phase, one element for each level.
        std::array<float, 3> A{}, B{};
        // The corrected position leads to a point, and the window stored in that point's KR gives
        // the only reflections examined as neighbours. This avoids comparing every pair of
        // reflections.
        const int j = Nearest_Point(job, v, P);
        if (j >= 1) {
            const Point_Window w = Decode_Point_Window(job.Pattern_Point_Arrays.KR(j - 1, v.column), v.max_reflx);
            // The window is cut to 1 .. v.nr, since the values decoded from KR need not agree with
            // the reflection count of the view.
            const int last = std::min(w.Last, v.nr);
            for (int m = std::max(1, w.First); m <= last; ++m) {
                const Reflection_View g = View_Reflection(job, v, m);
                if (g.kind != 1) continue;
                const float Pm = Corrected_Position(v, g.phase, g.t, g.d);
                const float xm = Fraction_Of(a, g.phase, v.nph);
                for (std::size_t l = 0; l < Analysis_Levels.size(); ++l) {
                    // The width of the reflection being counted sets the search distance, not the
                    // neighbour's, so a broad reflection can have a sharp one as neighbour without
                    // the reverse being true.
                    const float half = Analysis_Levels[l] * f.W;
                    if (!Value_In_Range(Pm, P - half, P + half)) continue;
                    // The reflection's own entry passes this test as well when the window holds
                    // it, so A normally includes its own fraction.
                    A[l] += xm;
                    if (g.phase == f.phase) B[l] += xm;
                }
            }
        }
        const float x = Fraction_Of(a, f.phase, v.nph);
        for (std::size_t l = 0; l < Analysis_Levels.size(); ++l) {
            // In a single phase (x = 1), three reflections within reach of each other have A = 3
            // and add 1/3 each, so together they count as one. An isolated reflection of a phase
            // with x = 0.75 has A = 0.75; the floor of 1 makes it add 0.75 and not a full 1.
            a.Enref[l] += x / std::max(1.0f, A[l]);
            if (own) a.Phase[std::size_t(f.phase - 1)].Enref[l] += x / std::max(1.0f, B[l]);
        }
        if (own) ++a.Phase[std::size_t(f.phase - 1)].Nref;
    }
    a.Average_Fwhm = Quotient(width_sum, float(a.Counted));
    if (r.Constant_Step == 1) {
        a.Fwhm_Per_Step = Quotient(a.Average_Fwhm, r.Step);
    } else if (v.np >= 1) {
        const auto& txv = job.Pattern_Point_Arrays.TXV;
        // The mean step is the covered range over np - 1, so 1001 points from 10 to 110 with an
        // average width of 0.3 give 1000 * 0.3 / 100 = 3 points per width. A single point gives 0.
        a.Fwhm_Per_Step = Quotient(float(v.np - 1) * a.Average_Fwhm, txv(v.np - 1, v.column) - txv(0, v.column));
    }
}

// Calls visit(number, list class, phase, preferred orientation) for every refinement code of the pattern in the
// order the classes are searched: the global slots, then per phase its profile slots in this
// pattern, its propagation vectors and its atoms.
template <class Visit>
void For_Each_Code(Refinement_Job& job, const Pattern_View& v, Visit visit) {
    const Pattern_Record& r = *v.r;
    for (int s = 1; s <= Pattern_Parameter_Slots; ++s) visit(r.Pattern_Param_Number[std::size_t(s - 1)], int(Global), 0, false);
    // The atoms of all phases lie in one list, and atom0 is where the current phase begins.
    int atom0 = 0;
    for (int ph = 1; ph <= v.nph; ++ph) {
        const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
        const Phase_Pattern_Record& pp = r.Phase[std::size_t(ph - 1)];
        for (int s = 1; s <= Profile_Slots; ++s) {
            // The two preferred orientation slots are stored with the profile parameters but count
            // as intensity parameters, and the last argument tells the visitor about them.
            const bool pref = s == Pref1_Slot || s == Pref2_Slot;
            visit(pp.Profile_Param_Number[std::size_t(s - 1)], pref ? int(Intensity) : int(Profile), ph, pref);
        }
        // Propagation vector codes are held as floats and cut to int for the visitor.
        const int nvk = std::clamp(phase.Nvk, 0, Max_Operators);
        for (int k = 0; k < nvk; ++k)
            for (float code : phase.Propagation_Vector_Param_Numbers[std::size_t(k)]) visit(int(code), int(Kvector), ph, false);
        // The count is limited to the room left after the earlier phases, so the index cannot pass
        // Max_Atoms.
        const int nat = std::clamp(phase.Nat, 0, Max_Atoms - atom0);
        for (int i = atom0; i < atom0 + nat; ++i)
            for (int code : job.Atom[std::size_t(i)].Param_Number) visit(code, int(Intensity), ph, false);
        atom0 += nat;
    }
}

// Pass 4: the class of each refined parameter, the counts per class and phase, and the codes
// that share a parameter number.
void Parameter_Classes(Refinement_Job& job, const Pattern_View& v, int npar, Refinement_Analysis_Values& a) {
    // A negative npar gives empty tables, and the range test in both visitors then rejects every
    // number.
    const std::size_t count = std::size_t(std::max(0, npar));
    a.Class.assign(count, Unused);
    a.Uses.assign(count, 0);
    a.Other_Kind.assign(count, 0);
    // The first code of a number decides its class.
    For_Each_Code(job, v, [&](int number, int kind, int ph, bool pref) {
        if (number < 1 || number > npar) return;
        int& c = a.Class[std::size_t(number - 1)];
        // Later codes with the same number stop here, so Ng, Np and Nint count distinct parameters
        // and not codes. The phase of the first code is also the only one credited.
        if (c != Unused) return;
        c = kind;
        // Reached only when a preferred orientation slot is the first code of its number; if a
        // global slot already holds the number, the flag is not set.
        if (pref) a.Preferred_Orientation = true;
        Analysis_Phase_Values* p = Phase_In_Range(ph, v.nph) ? &a.Phase[std::size_t(ph - 1)] : nullptr;
        if (kind == Global) {
            ++a.Ng;
        } else if (kind == Profile || kind == Kvector) {
            // Propagation vector parameters are counted together with the profile ones, both here
            // and per phase.
            ++a.Np;
            if (p) ++p->Nprofp;
        } else {
            ++a.Nint;
            if (p) ++p->Nintdp;
        }
    });
    // The second walk compares each code with the class settled above. A number used by one
    // profile slot and two atom codes gets class Profile, Uses 3 and Other_Kind 2, because the
    // profile slots are visited before the atoms.
    For_Each_Code(job, v, [&](int number, int kind, int, bool) {
        if (number < 1 || number > npar) return;
        ++a.Uses[std::size_t(number - 1)];
        if (kind != a.Class[std::size_t(number - 1)]) ++a.Other_Kind[std::size_t(number - 1)];
    });
}

// Pass 5: ratios, degrees of freedom and the correction factors of the standard deviations.
void Standard_Deviation_Factors(Refinement_Job& job, const Pattern_View& v, std::span<const float> x2,
                                Refinement_Analysis_Values& a) {
    const Refinement_Setup::Agreement_Set& bragg = job.Pattern_Agreement[std::size_t(v.column)].Bragg;
    const float chi2 = bragg.Chi2;
    // The floor of 1 keeps the ratios finite when no intensity parameter is refined.
    const float nint = std::max(1.0f, float(a.Nint));
    // A smaller p finds fewer neighbours and so leaves a larger effective number. That is why the
    // last level gives the optimistic view and the first the pessimistic one.
    a.Optimistic = a.Enref[2] / nint;
    a.Pessimistic = a.Enref[0] / nint;
    a.Eclectic = a.Enref[1] / nint;
    for (int ph = 1; ph <= v.nph; ++ph) {
        const Phase_Pattern_Record& pp = v.r->Phase[std::size_t(ph - 1)];
        if (pp.Contribution == 0 || pp.Irf == 4) continue;
        Analysis_Phase_Values& p = a.Phase[std::size_t(ph - 1)];
        const float residual = std::size_t(ph - 1) < x2.size() ? x2[std::size_t(ph - 1)] : 0.0f;
        for (std::size_t l = 0; l < Analysis_Levels.size(); ++l) {
            p.Ratio[l] = p.Enref[l] / std::max(1.0f, float(p.Nintdp));
            // An effective number of 20.5 with 12 parameters leaves 8.5 degrees of freedom; 5 with
            // 12 would be negative and is raised to 1, which keeps the next division finite and
            // positive.
            p.DoF[l] = std::max(1.0f, p.Enref[l] - float(p.Nintdp));
            p.Chi2_Int[l] = residual / p.DoF[l];
            // An intensity chi-square of 9 against a Bragg chi-square of 4 gives a factor of 1.5;
            // a Bragg chi-square of 0 gives 0.
            p.Scor[l] = Root_Quotient(p.Chi2_Int[l], chi2);
        }
    }
    // Scott's formula; the integers summed first, then the residual added and truncated.
    const float g =
        float(a.Ng - job.Per_Pattern_Block[std::size_t(v.column)].Cycle_Bragg_Points + a.Np) + bragg.Residual;
    // With 3 global and 10 profile parameters, 3000 points and a residual of 4500.7, g is 1513.7
    // and is cut to 1513. A sum that is not finite becomes 0, because it cannot be converted to
    // int.
    a.Scott_G = std::isfinite(g) ? int(std::trunc(g)) : 0;
    for (std::size_t l = 0; l < Analysis_Levels.size(); ++l) {
        const float divisor = a.Enref[l] - float(a.Nint);
        // With Scott_G 1513, an effective number of 120 and 20 parameters, the result is 1513 /
        // 100 + 1 = 16.13. The divisor turns negative when parameters outnumber effective
        // reflections, and the absolute value keeps the square root below defined.
        a.Scott[l] = divisor != 0.0f ? std::fabs(float(a.Scott_G) / divisor + 1.0f) : 0.0f;
        a.Scor_Expected[l] = Root_Quotient(a.Scott[l], chi2);
    }
    // A width that spans four steps gives a factor of 2.
    a.Scor_Pawley = std::sqrt(std::max(0.0f, a.Fwhm_Per_Step));
}

// Pass 6: the warning count and the two grades of the verdict.
void Verdict_Grades(Refinement_Job& job, const Pattern_View& v, Refinement_Analysis_Values& a) {
    const float chi2 = job.Pattern_Agreement[std::size_t(v.column)].Bragg.Chi2;
    // One parameter shared between classes adds 4, which alone reaches the limit at which
    // Write_Correlations_And_Verdict prints its caution and withholds every grade.
    for (int k : a.Other_Kind)
        if (k > 0) a.Warnings += 4;
    if (chi2 < 0.9f) ++a.Warnings;
    if (a.Preferred_Orientation && std::abs(v.r->Job) == 1) ++a.Warnings;
    if (chi2 > 10.0f) {
        // A chi-square above 10 sets neither grade. With Rw below 8 the writer still prints a
        // message about it, but the count is not raised.
        if (a.Rw >= 8.0f) ++a.Warnings;
    } else if (a.Rw < 5.0f) {
        // Rw 4 with chi-square 2 gives 10, the best grade, and with chi-square 6 it gives 5. From
        // Rw 8 upwards G2 is used instead: Rw 10 with chi-square 2 gives 5 there. The branches
        // exclude each other, so at most one grade is assigned.
        a.G1 = chi2 < 3.0f ? 10 : chi2 > 3.0f ? 5 : 1;
    } else if (a.Rw < 8.0f) {
        a.G1 = 1;
    } else if (a.Rw < 15.0f) {
        a.G2 = chi2 < 3.0f ? 5 : 1;
    } else {
        a.G2 = 1;
    }
    if (a.Eclectic < 4.0f) ++a.Warnings;
}

// s = 1/d of the reflection at abscissa t, from the pattern's conversion.
float Inverse_Spacing(const Pattern_Record& r, float t) {
    if (r.Uni == 1) return Quotient(r.Dtt1_Effective, t);
    if (r.Uni == 2) return Quotient(t, r.Dtt1_Effective);
    // Bragg's law with t as 2theta: s = 2 sin(t/2) / lambda. With t = 30 and a wavelength of 1.54,
    // s is 0.5176 / 1.54 = 0.336, which is a spacing of 2.975.
    return Quotient(2.0f * Sine_Deg_Single(0.5f * t), r.Lambda1);
}

// The line of the sharpest reflection: ph, its position and FWHM, Q, DQ, Delta, Dd/d.
void Write_Sharpest_Line(Refinement_Job& job, const Pattern_View& v, int ph, const Analysis_Phase_Values& p) {
    const Pattern_Record& r = *v.r;
    const float t = p.Sharpest_Position, w = p.Sharpest_Fwhm;
    float Q = 0.0f, DQ = 0.0f, ratio = 0.0f;
    if (r.Uni == 1 || r.Uni == 2) {
        Q = r.Uni == 1 ? Quotient(2.0f * Pi * r.Dtt1_Effective, t) : Quotient(2.0f * Pi * t, r.Dtt1_Effective);
        // Q is proportional to t or to 1/t in these two cases, so its relative width equals that
        // of t and no separate formula is needed for each.
        DQ = Quotient(w * Q, t);
        ratio = Quotient(100.0f * w, t);
    } else {
        Q = Quotient(4.0f * Pi * Sine_Deg_Single(0.5f * t), r.Lambda1);
        // Differentiating Q = 4 pi sin(t/2) / lambda and converting the width from degrees gives 4
        // pi * pi / 360 = pi^2 / 90 as the factor, with the cosine of the half angle.
        DQ = Quotient(Width_To_Q * w * Cosine_Deg_Single(0.5f * t), r.Lambda1);
        ratio = Quotient(100.0f * DQ, Q);
    }
    const float nsym = float(job.Phase[std::size_t(ph - 1)].Nsym);
    // A shell of reciprocal space at Q holds V Q^2 dQ / (2 pi^2) lattice points, so they follow
    // each other at 2 pi^2 / (V Q^2), and Nsym widens this step. With V = 1000, Nsym = 8 and Q = 2
    // it is 157.9 / 4000 = 0.039.
    const float delta = Quotient(Two_Pi_Squared * nsym, r.Phase[std::size_t(ph - 1)].Cell_Volume * Q * Q);
    runtime::Write(Summary_Unit, "(I8,2X,F9.2,F9.4,F9.4,2F9.5,F7.3)", ph, t, w, Q, DQ, delta, ratio);
}

// The same condition by which Standard_Deviation_Factors skips a phase. Keep the two in step, or
// phases would be listed whose ratios were not computed.
bool Listed_Phase(const Pattern_View& v, int ph) {
    const Phase_Pattern_Record& pp = v.r->Phase[std::size_t(ph - 1)];
    return pp.Contribution != 0 && pp.Irf != 4;
}

void Write_Global_Indicators(Refinement_Job& job, const Pattern_View& v, const Refinement_Analysis_Values& a) {
    const Pattern_Record& r = *v.r;
    const int u = Summary_Unit;
    const char* rule = "       ----------------------------------------------------";
    runtime::Write(u, "(/,/,A)", rule);
    runtime::Write(u, "(A,I2,A)", "       -    ANALYSIS OF THE REFINEMENT FOR PATTERN # ", v.n, "   -");
    runtime::Write(u, "(A,/,/)", rule);
    runtime::Write(u, "(A,/)", " => GLOBAL INDICATORS:");
    runtime::Write(u, "(A)", "    The first and last reflections appears at:");
    const auto& refs = job.Reflection_Arrays.REFS;
    // An index of 0 means that no reflection was counted; the position and everything derived from
    // it are then printed as 0.
    const float t1 = a.First >= 1 ? refs(a.First - 1, 1, v.column) : 0.0f;
    const float t2 = a.Last >= 1 ? refs(a.Last - 1, 1, v.column) : 0.0f;
    runtime::Write(u, "(A,2F14.3)", "    2theta(degrees)/T.O.F(microsecs)/Energy(KeV) => ", t1, t2);
    const float s1 = a.First >= 1 ? Inverse_Spacing(r, t1) : 0.0f;
    const float s2 = a.Last >= 1 ? Inverse_Spacing(r, t2) : 0.0f;
    const float d1 = Quotient(1.0f, s1), d2 = Quotient(1.0f, s2);
    // sin(theta)/lambda is 1/(2d), so 4 pi times it is Q. For d = 2.975 the values are 0.168 and
    // 2.11.
    const float q1 = Quotient(0.5f, d1), q2 = Quotient(0.5f, d2);
    runtime::Write(u, "(A,2F10.4)", "    s (angstroms-1) => ", s1, s2);
    runtime::Write(u, "(A,2F10.4)", "    D (angstroms  ) => ", d1, d2);
    runtime::Write(u, "(A,2F10.4)", "    sin(theta/lamb) => ", q1, q2);
    runtime::Write(u, "(A,2F10.4,/)", "    Q (angstroms-1) => ", 4.0f * Pi * q1, 4.0f * Pi * q2);
    runtime::Write(u, "(2(A,F8.4))", "    The average FWHM is: ", a.Average_Fwhm, "  Fwhm(av)/step = ", a.Fwhm_Per_Step);
    const auto& g = a.Region_Sums;
    runtime::Write(u, "(/,A,4F11.2,A,/,A,F11.2,/)", " => Sum(Yiobs-Yical): ", g, " <- Four regions",
                   "            Total ->  ", ((g[0] + g[1]) + g[2]) + g[3]);
    const Refinement_Setup::Agreement_Set& all = job.Pattern_Agreement[std::size_t(v.column)].All;
    const float chi2 = job.Pattern_Agreement[std::size_t(v.column)].Bragg.Chi2;
    runtime::Write(u, "(A,F8.2,A,F8.2)", "  Expected Rp (background uncorrected): ", a.Expected_Rp, " Observed-> ", all.Rp);
    runtime::Write(u, "(A,F8.2,A,F8.2)", "  Expected cRp(background   corrected): ", a.Expected_cRp, " Observed-> ",
                   all.Conventional_Rp);
    runtime::Write(u, "(A,F8.2)", "  -> Ratio Rp/Exp=cRp/cExp: ", a.Rp_Ratio);
    runtime::Write(u, "(A,F8.2)", "  Weighted Average Bragg R-factor: ", a.Rw);
    runtime::Write(u, "(A,F8.2)", "  Weighted Average      RF-factor: ", a.RFw);
    runtime::Write(u, "(A,F8.2,/)", "  Reduced Chi-square : ", chi2);
    runtime::Write(u, "(A,I6)", " => Total number of \"independent\" reflections: ", a.Counted);
    runtime::Write(u, "(A,/,3(A,F6.1,/))", "    Effective number (account for resolution) of reflections: ",
                   "                      at level p=1.00  :", a.Enref[0], "                      at level p=0.50  :",
                   a.Enref[1], "                      at level p=0.25  :", a.Enref[2]);
    runtime::Write(u, "(A,/,A,/,A,/,/,A,/,/,A,/)", "    A reflection contributes as x/(x+nearest), where \"x\"  ",
                   "    is the fraction of the total area of the current phase and ",
                   "   \"nearest\" is the number of adjacent reflections verifying the formula:",
                   "    Postn-p*FWHM <= Postn(adjacent) <= Postn+p*FWHM ",
                   "   \"nearest\" is weighted by the corresponding \"x(s)\" ");
    runtime::Write(u, "(3(A,I6,/),A)", " =>             Number of global  refined parameters: ", a.Ng,
                   "                Number of profile refined parameters: ", a.Np,
                   "    Number of intensity-affecting refined parameters: ", a.Nint,
                   "      (Preferred orientation belongs to this class)   ");
    runtime::Write(u, "(/,A,3(/,A,F6.1))",
                   " => (Effective Number of reflections)/(Number of intensity parameters)= refni",
                   "      Ratio ( Optimistic view,p=0.25): ", a.Optimistic, "      Ratio (Pessimistic view,p=1.00): ",
                   a.Pessimistic, "      Ratio (   Eclectic view,p=0.50): ", a.Eclectic);
    if (job.Job.Rpa > 0) {
        const int f = Parameter_File_Unit;
        runtime::Write(f, "(A,2F8.3)", "EXRP ", a.Expected_Rp, a.Rp_Ratio);
        runtime::Write(f, "(A,I5,3F8.2)", "REFL ", a.Counted, a.Enref[0], a.Enref[1], a.Enref[2]);
        runtime::Write(f, "(A,3I5)", "REFP ", a.Ng, a.Np, a.Nint);
        // The order follows the levels p = 1, 0.5 and 0.25, as in the REFL line, whereas the
        // summary above prints the optimistic ratio first.
        runtime::Write(f, "(A,3F8.2)", "SOLV ", a.Pessimistic, a.Eclectic, a.Optimistic);
    }
}

void Write_Phase_Indicators(Refinement_Job& job, const Pattern_View& v, const Refinement_Analysis_Values& a) {
    const int u = Summary_Unit;
    runtime::Write(u, "(/,A,/)", " => PHASE DEPENDENT INDICATORS:");
    runtime::Write(u, "(A)", " => Positions and FWHM of the sharpest reflection");
    runtime::Write(u, "(/,A,/)", "     Phase  2Theta/TOF  FWHM     Q       DQ      Delta   Dd/d(%)");
    for (int ph = 1; ph <= v.nph; ++ph)
        if (Listed_Phase(v, ph)) Write_Sharpest_Line(job, v, ph, a.Phase[std::size_t(ph - 1)]);
    runtime::Write(u, "(/,A,/,A,/)", "   Q ,DQ(FWHM in Q-space) and Delta are given in 1/angstroms",
                   " Delta is the expected step between consecutive reflections at Q");
    runtime::Write(u, "(A)", " Phase    %Cont  Nintdp  Nprofp   Nref      Enref(Effective)");
    runtime::Write(u, "(A)", "                                         R:p=1  R:p=1/2  R:p=1/4");
    for (int ph = 1; ph <= v.nph; ++ph) {
        if (!Listed_Phase(v, ph)) continue;
        const Analysis_Phase_Values& p = a.Phase[std::size_t(ph - 1)];
        // Enref and Ratio fill three fields each. The 38 blanks equal the width of the columns
        // before Enref (1 + 5 + 8 + 24), so each ratio stands under its effective number.
        runtime::Write(u, "(1X,I5,F8.2,3I8,3F8.2,/,38X,3F8.2)", ph, 100.0f * p.Fraction, p.Nintdp, p.Nprofp, p.Nref,
                       p.Enref, p.Ratio);
    }
    runtime::Write(u, "(7(A,/))", "  Where:", "  %Cont: percentage of the total integrated intensity (100x)",
                   " Nintdp: Number of intensity-affecting refined parameters",
                   " Nprofp: Number of profile refined parameters",
                   "   Nref: Number \"independent\" contributing reflections",
                   "  Enref: Effective Number of reflections for each p-value", "R:p=1/n: Ratio Enref(Effective)/Nintdp");
}

void Write_Standard_Deviations(Refinement_Job& job, const Pattern_View& v, const Refinement_Analysis_Values& a) {
    const int u = Summary_Unit;
    const bool rpa = job.Job.Rpa > 0;
    const std::string indent(13, ' ');
    runtime::Write(u, "(/,A,/)", " => ANALYSIS OF STANDARD DEVIATIONS");
    for (int ph = 1; ph <= v.nph; ++ph) {
        if (!Listed_Phase(v, ph)) continue;
        const Analysis_Phase_Values& p = a.Phase[std::size_t(ph - 1)];
        runtime::Write(u, "(A,I2,A,3F8.2,/,A,A,3F8.2)", "    Phase: ", ph, " Degrees of freedom for p=1, 1/2, 1/4: ",
                       p.DoF, indent, " Chi2 based on integrated intensities: ", p.Chi2_Int);
    }
    runtime::Write(u, "(A,A,3F8.2)", indent, " Calculated with Scott'S FORMULA     : ", a.Scott);
    runtime::Write(u, "(/,A,/,A,/,A,/,A)", " => Standard deviations concern the PRECISION of parameters and",
                   "    represent ACCURACY only if there is no systematic errors",
                   "    A better estimate of the accuracy of structural parameters",
                   "    is obtained multiplying sigmas by the parameter SCOR");
    // This factor is read from the pattern record and not computed by the passes, so it must have
    // been set before the report is written.
    const float scor = v.r->SCOR;
    runtime::Write(u, "(A,F8.4,A)", " -> SCOR = ", scor, " { Berar'S FORMULA}");
    runtime::Write(u, "(A,F8.4,A)", " -> SCOR = ", a.Scor_Pawley, " {Pawley'S FORMULA}");
    if (rpa) runtime::Write(Parameter_File_Unit, "(A,F10.4)", "SCOR ", scor);
    runtime::Write(u, "(A)", " -> Application of modified Scott'S FORMULA");
    for (int ph = 1; ph <= v.nph; ++ph) {
        if (v.r->Phase[std::size_t(ph - 1)].Irf == 4) continue;
        const Analysis_Phase_Values& p = a.Phase[std::size_t(ph - 1)];
        runtime::Write(u, "(A,3F8.4)", "    SCOR(p=1,1/2,1/4) = ", p.Scor);
        if (rpa) runtime::Write(Parameter_File_Unit, "(A,I1,2X,3F8.2)", "SCOR", ph, p.Scor);
    }
    runtime::Write(u, "(A,3F8.4)", "    SCOR(expected Si) = ", a.Scor_Expected);
    runtime::Write(u, "(A,/,A)", "   Warning! Do not take into account Scott'S SCOR",
                   "            These indicators are under test....");
}

void Write_Correlations_And_Verdict(Refinement_Job& job, const Pattern_View& v, const Refinement_Analysis_Values& a) {
    const int u = Summary_Unit;
    runtime::Write(u, "(/,A,/)", " => ANALYSIS OF CORRELATED PARAMETERS ");
    int shared = 0;
    for (std::size_t k = 0; k < a.Uses.size(); ++k) {
        // A count of 0 is a number that no visited code of this pattern uses, and 1 is an ordinary
        // parameter; neither is a correlation.
        if (a.Uses[k] <= 1) continue;
        ++shared;
        runtime::Write(u, "(A,I4,A,I4,A)", "  -> The parameter: ", int(k + 1), " appears", a.Uses[k], " times");
    }
    runtime::Write(u, "(A,I4,/)", "  -> The number of correlated parameters is :", shared);
    for (std::size_t k = 0; k < a.Other_Kind.size(); ++k)
        if (a.Other_Kind[k] > 0)
            runtime::Write(u, "(A,I4,A)", " => WARNING!!!  Parameter: ", int(k + 1), " -> correlation of distinct kind");

    const float chi2 = job.Pattern_Agreement[std::size_t(v.column)].Bragg.Chi2;
    // The warning texts repeat the conditions that Verdict_Grades counts, so a threshold changed
    // in one place has to be changed in the other.
    if (chi2 < 0.9f)
        runtime::Write(u, "(A,/,A,/,A,/,A)", " => WARNING!:",
                       "  Reduced Chi-square  TOO LOW, probably the standard deviations",
                       "  of the data are not correct and/or you are using an excessive", "  number of parameters");
    if (a.Preferred_Orientation && std::abs(v.r->Job) == 1)
        runtime::Write(u, "(A,/,A)", " => WARNING!:", "  Are you really dealing with a preferred orientation problem?");
    if (chi2 > 10.0f) {
        if (a.Rw < 8.0f) {
            runtime::Write(u, "(A,/,A,/,A)", " => WARNING!:",
                           "  Reduced Chi-square  TOO HIGH, the model is probably good but",
                           "  the residuals are dominated by systematic errors in profile.");
            // Reached for Rw above 5 and below 8, where the profile may still explain part of the
            // misfit.
            if (a.Rw > 5.0f) runtime::Write(u, "(A)", "  Try to improve the peak shape model!");
        } else {
            runtime::Write(u, "(A,/,A,/,A)", " => WARNING!:", "  Reduced Chi-square and average R-Bragg are TOO HIGH",
                           "  the model should be improved  ");
        }
    }
    if (a.Eclectic < 4.0f)
        runtime::Write(u, "(A,/,A,/,A)", " => WARNING!:",
                       "  Eclectic-view-ratio is TOO LOW (<4), if there is no constraint",
                       "  your intensity-affecting parameters could be rather inaccurate !");

    if (a.Warnings >= 4) {
        runtime::Write(u, "(A)", " => Please, check carefully what are you doing!");
        return;
    }
    // Two or three warnings end the report without a verdict. With a single warning the middling
    // grades are still printed, but the best one below requires none.
    if (a.Warnings >= 2) return;
    if (a.G1 == 1) runtime::Write(u, "(A)", " => Your refinement could still be improved!");
    if (a.G1 == 5) runtime::Write(u, "(A)", " => Your refinement seems to be rather good!");
    if (a.Warnings == 0 && a.G1 == 10) runtime::Write(u, "(A)", " => Your refinement seems to be very good!");
    if (a.G2 == 1)
        runtime::Write(u, "(A,/,A)", " => Your Chi-square is NOT HIGH but the model could be improved",
                       "    if the statistic is good enough!");
    if (a.G2 == 5)
        runtime::Write(u, "(A,/,A)", " => Chi-square is LOW but the HIGH R-Bragg factor can be due to",
                       "    a bad structural model and/or a rather poor statistic");
}

}  // namespace

// Both limits belong to the range, and a NaN in any argument gives false.
bool Value_In_Range(float x, float lo, float hi) { return lo <= x && x <= hi; }

Refinement_Analysis_Values Analyse_Refinement(Refinement_Job& job, int n, int nph, int npar, std::span<const float> x2,
                                              std::span<const float> rb, std::span<const float> rf,
                                              std::span<const float> si) {
    Refinement_Analysis_Values a;
    // Out-of-range patterns return the values as initialised, before any array is indexed with n.
    if (n < 1 || n > Max_Patterns) return a;
    const Pattern_View v = View_Pattern(job, n, nph);
    Phase_Fractions(v, rb, rf, si, a);
    Simulated_Noise(job, v, a);
    Effective_Reflections(job, v, a);
    Parameter_Classes(job, v, npar, a);
    // Needs Enref and Fwhm_Per_Step from pass 3 and the parameter counts from pass 4; pass 6 in
    // turn reads the Eclectic ratio set here.
    Standard_Deviation_Factors(job, v, x2, a);
    Verdict_Grades(job, v, a);
    return a;
}

void Write_Refinement_Analysis(Refinement_Job& job, int n, int nph, int npar, std::span<const float> x2,
                               std::span<const float> rb, std::span<const float> rf, std::span<const float> si) {
    if (n < 1 || n > Max_Patterns) return;
    // The analysis is run afresh on each call, including its random draws, so the expected
    // R-factors printed belong to this run.
    const Refinement_Analysis_Values a = Analyse_Refinement(job, n, nph, npar, x2, rb, rf, si);
    // The passes write only to the result and leave the job's counts alone, so this second view
    // has the same limits as the one used inside the analysis.
    const Pattern_View v = View_Pattern(job, n, nph);
    Write_Global_Indicators(job, v, a);
    Write_Phase_Indicators(job, v, a);
    Write_Standard_Deviations(job, v, a);
    Write_Correlations_And_Verdict(job, v, a);
}

}  // namespace Refinement_Cycle
