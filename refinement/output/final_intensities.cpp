// Final integrated intensities: the weight fractions of a pattern's phases, the Rietveld
// decomposition of the observed profile among each phase's reflections and the phase's Bragg
// and RF factors.
#include "refinement/output/final_intensities.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/maths/numerics_norms.hpp"
#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/cycle/reflection_work.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_listing.hpp"
#include "refinement/output/final_output.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

constexpr float Degrees_Per_Radian = 57.29578f;
// Twice ln 2; divided by a decay constant it widens the time-of-flight window for the exponential
// tails.
constexpr float Ln4 = 1.3862944f;
// Turns a Gaussian variance into the square of its full width at half maximum.
constexpr float Eight_Ln2 = 5.5451775f;
// Lower bound for the profile sums, so that their ratio and its square root stay finite and above
// zero.
constexpr float Intensity_Floor = 1.0e-8f;

// Profile slots (1-based) read here.
enum Slot {
    // The numbers count from 1, as Slot_Value subtracts 1 before indexing; do not use them as
    // direct indices.
    Scale = 1, Asy1 = 14, Shape_C1 = 15, Shape_C2 = 16, Shape_C0 = 17, Asy2 = 35, Asy3 = 36, Asy4 = 37,
    Slot_S_L = 41, Slot_D_L = 42, Etar0 = 49, Xr = 50, Zero_Ph = 95, SyCos_Ph = 96, SySin_Ph = 97
};

float Slot_Value(const Phase_Pattern_Record& pp, int s) { return pp.Profile_Value[std::size_t(s - 1)]; }
// All three indices count from 1. Of the middle index this code reads 1 the width, 2 the unshifted
// position, 3 the intensity factor, 4 the d value, and 5 and 6 the time-of-flight decay constants.
float Refs(const Refinement_Job& job, int u, int j, int t) { return job.Reflection_Arrays.REFS(u - 1, j - 1, t - 1); }

// The phase's own profile number overrides the pattern's; 0 means that the phase has none of its
// own.
int Profile_Number(const Pattern_Record& pat, const Phase_Pattern_Record& pp) { return pp.Npr != 0 ? pp.Npr : pat.Npr; }

// Job values 2, 3 and -2 count as calculated; 0, 1, -1 and 4 have observed data.
bool Calculated_Only(const Pattern_Record& pat) { return std::abs(pat.Job) > 1 && pat.Job != 4; }

int Pattern_Points(const Refinement_Job& job, const Pattern_Record& pat) {
    return std::clamp(pat.NPTS, 0, int(job.Pattern_Point_Arrays.TXV.Rows));
}

// The reflections held for pattern t: those of every phase, bounded by the lists' rows.
int Pattern_Reflections(const Refinement_Job& job, int t) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(t - 1)];
    // The sum is formed in 64 bits and negative counts are taken as 0. The list mixes the phases,
    // so a caller must still select by the decoded phase.
    long long nref = 0;
    for (int p = 1; p <= std::clamp(job.Job.Nph, 0, Max_Phases); ++p)
        nref += std::max(pat.Phase[std::size_t(p - 1)].Reflection_Count, 0);
    const auto& ra = job.Reflection_Arrays;
    return int(std::min<long long>(nref, std::min(ra.IREFS.Rows, ra.REFS.Rows)));
}

// The width of point i (1-based) of pattern t: the step to the next point; the last point
// takes the step before it, as there is no point after it.
float Point_Width(const Refinement_Job& job, int t, int i, int npts, float step) {
    const auto& x = job.Pattern_Point_Arrays.TXV;
    // The accessor counts from 0, so x(i, ...) is already the next point. Abscissae 10.0, 10.1,
    // 10.3 give widths 0.1, 0.2 and 0.2.
    if (i < npts) return x(i, t - 1) - x(i - 1, t - 1);
    if (npts >= 2) return x(i - 1, t - 1) - x(i - 2, t - 1);
    return step;
}

}  // namespace

// Replaces every table with its default value. Walk_Phase_Reflections fills the entries, so a call
// after a walk discards its R factors.
void Clear_Final_Tables(Refinement_Job& job) { job.Final_Tables = Final_Result_Tables{}; }

// The low three bytes hold h, k and l, each raised by 128, the next three bits the code, and the
// rest the phase. For example 293699710 = 2*2^27 + 1*2^24 + 129*2^16 + 128*2^8 + 126 gives phase
// 2, code 1 and indices (1, 0, -2). Indices thus lie between -128 and 127.
Reflection_Code Decode_Reflection_Code(int packed) {
    Reflection_Code d;
    const int q = packed / (1 << 27);
    // The division truncates towards zero. A negative quotient stands for a phase from 9 upwards:
    // -1 gives 9 and -2 gives 10.
    d.Phase = q >= 0 ? q : 8 - q;
    // The other fields are read from the magnitude, taken in 64 bits because the most negative int
    // has no positive counterpart in 32.
    const long long a = std::llabs(static_cast<long long>(packed));
    d.Code = int((a >> 24) & 7);
    d.h = int((a >> 16) & 255) - 128;
    d.k = int((a >> 8) & 255) - 128;
    d.l = int(a & 255) - 128;
    return d;
}

float Total_Zero_Shift(const Refinement_Job& job, int pattern) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    return pat.Pattern_Value[0] + pat.Resolution.Zero_i;
}

namespace {

// The covariance of the scale factors of two phases from the scaled inverse of the last
// solution (RJAC) and their codes' multipliers; 0 where either scale is not refined. The codes
// are read as they stand: decoded, or codewords again once the control file was written back.
double Scale_Covariance(const Refinement_Job& job, const Phase_Pattern_Record& a, const Phase_Pattern_Record& b) {
    const auto& rjac = job.Parameter_Arrays.RJAC;
    const std::size_t s = std::size_t(Scale - 1);
    const Refinement_Cycle::Refined qa = Refinement_Cycle::Decoded(job, a.Profile_Code[s], a.Profile_Param_Number[s]);
    const Refinement_Cycle::Refined qb = Refinement_Cycle::Decoded(job, b.Profile_Code[s], b.Profile_Param_Number[s]);
    const int na = qa.number, nb = qb.number;
    // A parameter number outside the matrix counts as not refined, which keeps the lookup within
    // RJAC.
    if (na < 1 || nb < 1 || na > rjac.Rows || nb > rjac.Rows || na > rjac.Columns || nb > rjac.Columns) return 0.0;
    const double c = double(qa.multiplier) * double(qb.multiplier) * double(rjac(na - 1, nb - 1));
    // A non-finite entry is dropped, as it would otherwise spread into the deviation of every
    // phase that takes part.
    return std::isfinite(c) ? c : 0.0;
}

}  // namespace

// Gives fractions and deviations in percent. Both spans are cleared first, so a phase that is left
// out reads 0, and phases beyond the shorter span are not computed at all.
void Compute_Weight_Fractions(Refinement_Job& job, int pattern, std::span<float> fraction, std::span<float> sigma) {
    std::fill(fraction.begin(), fraction.end(), 0.0f);
    std::fill(sigma.begin(), sigma.end(), 0.0f);
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const int nph = std::min({std::clamp(job.Job.Nph, 0, Max_Phases), int(fraction.size()), int(sigma.size())});
    std::array<float, Max_Phases> w{};
    std::array<int, Max_Phases> used{};  // the phases with a fraction, 0-based
    int m = 0;
    float W = 0.0f;
    for (int p = 1; p <= nph; ++p) {
        const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
        const Phase_Kind kind = Phase_Kind_Of(ph);
        if (ph.Phase_Without_Refined_Pattern || Magnetic_Only(kind)) continue;
        Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
        // The default is stored in the job itself and stays there after the call; it also keeps
        // the division by Brind below away from zero.
        if (pp.Brind < 1.0e-4f) pp.Brind = 1.0f;
        const bool structural = kind == Phase_Kind::Nuclear || kind == Phase_Kind::Reflection_File ||
                                kind == Phase_Kind::Rigid_Body || kind == Phase_Kind::Symmetry_Modes ||
                                kind == Phase_Kind::Nuclear_And_Magnetic;
        if (pp.Contribution == 0 || !structural) continue;
        const std::size_t i = std::size_t(p - 1);
        w[i] = Slot_Value(pp, Scale) * pp.Cell_Volume * ph.ATZ / pp.Brind;
        W += w[i];
        // Packs the participating phases together, so the covariance loops run over m entries
        // while w and the outputs keep the phase index.
        used[std::size_t(m++)] = p - 1;
    }
    // With no scattering weight at all the divisor becomes 1, and the fractions come out as
    // practically 0 instead of undefined. Otherwise weights 3 and 1 give 75 and 25.
    if (W < 1.0e-11f) W = 1.0f;
    for (int p = 1; p <= nph; ++p) fraction[std::size_t(p - 1)] = 100.0f * w[std::size_t(p - 1)] / W;

    // Hill & Howard (1987): W_p = S_p V_p (ZM)_p / B_p and f_p = W_p / sum W. With
    // u_q = ln W_q, d f_p / d u_q = f_p (delta_pq - f_q); the covariance of the u is that of the
    // scales over S_q S_r plus the relative variance of each volume. The fractions sum to 1,
    // so the deviations of two phases come out equal.
    std::array<double, Max_Phases * Max_Phases> C{};
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b) {
            const std::size_t q = std::size_t(used[std::size_t(a)]), r = std::size_t(used[std::size_t(b)]);
            const Phase_Pattern_Record &pq = pat.Phase[q], &pr = pat.Phase[r];
            const double Sq = Slot_Value(pq, Scale), Sr = Slot_Value(pr, Scale);
            double c = q == r ? double(pq.Scale_Variance) : Scale_Covariance(job, pq, pr);
            // Dividing by both scales turns the covariance of the scales into that of their
            // logarithms; a zero scale has no logarithm and contributes nothing. The volume term
            // enters on the diagonal only, so volumes of different phases are treated as
            // uncorrelated.
            c = Sq != 0.0 && Sr != 0.0 ? c / (Sq * Sr) : 0.0;
            if (q == r && pq.Cell_Volume != 0.0f)
                c += double(pq.Volume_Variance) / (double(pq.Cell_Volume) * double(pq.Cell_Volume));
            C[std::size_t(a * Max_Phases + b)] = c;
        }
    // Propagates C through the derivatives, variance = J C J^T. For fractions 0.75 and 0.25 the
    // derivatives of the first are 0.1875 and -0.1875; a relative deviation of 0.02 on the first
    // phase alone then gives 100 * 0.1875 * 0.02 = 0.375 percent for both phases.
    for (int a = 0; a < m; ++a) {
        const std::size_t p = std::size_t(used[std::size_t(a)]);
        const double fp = double(w[p]) / W;
        double variance = 0.0;
        for (int b = 0; b < m; ++b) {
            const double jb = fp * ((a == b ? 1.0 : 0.0) - double(w[std::size_t(used[std::size_t(b)])]) / W);
            for (int c = 0; c < m; ++c) {
                const double jc = fp * ((a == c ? 1.0 : 0.0) - double(w[std::size_t(used[std::size_t(c)])]) / W);
                variance += jb * jc * C[std::size_t(b * Max_Phases + c)];
            }
        }
        // A covariance matrix that is not quite positive can give a slightly negative variance; it
        // is taken as 0 before the root.
        sigma[p] = float(100.0 * std::sqrt(std::max(variance, 0.0)));
    }
}

// Fills r with all that Integrate_Final_Reflection and the listing need: indices, factors, shifted
// position, point window and widths. It returns false for a reflection beyond Thmax or in an
// excluded region; r is then only partly filled and must not be used.
bool Prepare_Final_Reflection(const Refinement_Job& job, int t, int p, int u, float z, Final_Reflection& r) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(t - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    const auto& ra = job.Reflection_Arrays;
    const int npr = Profile_Number(pat, pp);
    const std::int64_t row = u - 1, col = t - 1;

    // The caller reuses one record for all reflections, so it is reset here to keep values such as
    // the floored flag from carrying over.
    r = Final_Reflection{};
    r.u = u;
    const Reflection_Code code = Decode_Reflection_Code(ra.IREFS(row, col));
    r.h = code.h;
    r.k = code.k;
    r.l = code.l;
    r.Code = code.Code;
    r.Ivk = ra.IHKL(row, col);
    r.Hr = {float(r.h), float(r.k), float(r.l)};
    // Ivk counts propagation vectors from 1. Indices (1,0,0) with the vector (0.5,0,0) give Hr
    // (1.5,0,0), while h, k and l stay integers.
    if (r.Ivk > 0 && r.Ivk <= Max_Operators && ph.Nvk != 0) {
        const Real3& kv = ph.Propagation_Vectors[std::size_t(r.Ivk - 1)];
        for (int j = 0; j < 3; ++j) r.Hr[std::size_t(j)] += kv[std::size_t(j)];
    }
    r.Mult = ra.MLT(row, col);
    r.Hw = Refs(job, u, 1, t);
    r.Lp = Refs(job, u, 3, t);
    r.D = Refs(job, u, 4, t);
    r.F2 = ra.FF(row, col);
    r.Phase_Angle = ra.FHASEN(row, col);
    r.A = ra.ASFA(row, col);
    r.B = ra.BSFA(row, col);
    r.Corr = ra.CORR(row, col);
    r.Scale = Slot_Value(pp, Scale);

    // position with the phase's shifts and the pattern's zero
    const float two_theta = Refs(job, u, 2, t);
    // The shift depends on the abscissa unit. In 2 theta it adds sine, cosine and constant terms,
    // with the pattern's and the phase's coefficients summed: a total cosine coefficient of 0.02
    // at 60 degrees gives 0.02 cos 30 = 0.0173.
    float s = 0.0f;
    if (pat.Uni == 0) {
        const float theta = 0.5f * two_theta / Degrees_Per_Radian;
        const float c = pat.Job_Ilo_Switch ? std::cos(2.0f * theta) : std::cos(theta);
        s = (pat.Pattern_Value[2] + Slot_Value(pp, SySin_Ph)) * std::sin(2.0f * theta) +
            (pat.Pattern_Value[1] + Slot_Value(pp, SyCos_Ph)) * c + Slot_Value(pp, Zero_Ph);
    } else if (pat.Uni == 1) {
        // For profile 10 the shift cancels the zero added below, so the position stays as stored
        // in the reflection list.
        s = npr == 10 ? -z : pat.Dtt2_Effective * r.D * r.D;
    } else if (pat.Uni == 2) {
        s = r.D != 0.0f ? pat.Dtt2_Effective / (r.D * r.D) : 0.0f;
    }
    r.Position = two_theta + s + z;
    if (r.Position > pat.Thmax) return false;

    // window half-widths
    const float H = r.Hw;
    float left = pat.Wdt * H, right = pat.Wdt * H;
    // Profile 11 has a width of its own on the right-hand side, so its window is not symmetric.
    if (npr == 11) right = pat.Wdt * ra.HALFL(row, col);
    if (pat.Uni == 1 && npr != 7) {
        const float alpha = Refs(job, u, 5, t), beta = Refs(job, u, 6, t);
        const float left_tail = npr == 13 ? beta : alpha;
        // The window is widened on each side by the length of the exponential tail; a zero decay
        // constant adds nothing. With Wdt 5, H 10 and alpha 0.1 the left half-width is 5 * (10 +
        // 13.86) = 119.3.
        left = pat.Wdt * (H + (left_tail != 0.0f ? Ln4 / left_tail : 0.0f));
        right = pat.Wdt * (H + (beta != 0.0f ? Ln4 / beta : 0.0f));
    }
    // Each excluded region is extended by Dum_Factor times the window half-width, as a peak
    // centred just outside it has lost part of its points. With a factor of 1 and half-widths of
    // 0.5, the region 30 to 32 drops positions from 29.5 to 32.5.
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    for (int j = 0; j < nex; ++j)
        if (pat.LowT[std::size_t(j)] - pat.Dum_Factor * left <= r.Position &&
            r.Position <= pat.HighT[std::size_t(j)] + pat.Dum_Factor * right)
            return false;

    const int npts = Pattern_Points(job, pat);
    int first = 0, last = 0;
    if (pat.Constant_Step == 1 && pat.Step != 0.0f) {
        // Adding 1.5 and truncating picks the nearest point, counted from 1: with Thmin 10 and
        // step 0.1, an edge at 10.26 gives 4.1 and so point 4, at 10.3.
        first = int((r.Position - left - pat.Thmin) / pat.Step + 1.5f);
        last = int((r.Position + right - pat.Thmin) / pat.Step + 1.5f);
    } else if (npts > 0) {
        const auto x = job.Pattern_Point_Arrays.TXV.Column(t - 1).subspan(0, std::size_t(npts));
        first = LTMD_Numerics::Table_Interval_Index_N(x, npts, r.Position - left);
        last = LTMD_Numerics::Table_Interval_Index_N(x, npts, r.Position + right);
    }
    // In a pattern with points, a window that ends before the first one leaves Last_Point below
    // First_Point, and the integration loop then takes no step.
    r.First_Point = std::min(std::max(first, 1), npts);
    r.Last_Point = std::min(last, npts);

    // widths and mixing value of the listing
    r.HwG = ra.HALFG(row, col);
    r.HwL = ra.HALFL(row, col);
    const float c0 = Slot_Value(pp, Shape_C0), c1 = Slot_Value(pp, Shape_C1), c2 = Slot_Value(pp, Shape_C2);
    // The mixing value is constant unless the profile says otherwise: linear in the position for
    // 5, 11 and 12, a series in its inverse for 6, where a position of 50 gives c0 + 2 c1 + 4 c2,
    // and stored per reflection for 7, 9 and 10.
    r.Eta = c0;
    if (npr == 5 || npr == 11 || npr == 12) {
        r.Eta = c1 * two_theta + c0;
    } else if (npr == 6) {
        r.Eta = two_theta != 0.0f ? c0 + 100.0f * c1 / two_theta + 1.0e4f * c2 / (two_theta * two_theta) : c0;
    } else if (npr == 7 || npr == 9 || npr == 10) {
        r.Eta = ra.GAM(row, col);
    }
    if (pat.Uni == 1) {
        // For time of flight HALFG holds a variance, not a width, so the width is derived from it:
        // a variance of 4 gives sqrt(22.18) = 4.71.
        r.Sigma2_G = ra.HALFG(row, col);
        r.HwG = std::sqrt(std::fabs(Eight_Ln2 * r.Sigma2_G));
    }
    return true;
}

// Needs r as left by a successful Prepare_Final_Reflection. It sums over the window the profile
// area C and the area O weighted by observed over calculated net counts; F times these gives Icalc
// and Iobs, from which the moduli and deviations follow.
void Integrate_Final_Reflection(const Refinement_Job& job, int t, int p, Final_Reflection& r) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(t - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
    const auto& ra = job.Reflection_Arrays;
    const auto& pts = job.Pattern_Point_Arrays;
    const int npr = Profile_Number(pat, pp);
    const std::int64_t row = r.u - 1, col = t - 1;
    const float F = std::fabs(r.Scale * r.Lp * r.F2 * r.Corr);

    if (Calculated_Only(pat)) {
        // Without observed data the two intensities are set equal and the point arrays are not
        // read.
        r.Icalc = r.Iobs = r.Scale * r.Lp * r.F2 * r.Corr;
        r.O = 1.0f;
        r.V = 0.0f;
        r.Rho = 1.0f;
        r.Sigma = 0.0f;
    } else {
        // Everything set in the state before the loop is fixed for the reflection; inside the loop
        // only the distance, abscissa and position are set.
        Refinement_Cycle::Profile_Work_State st;
        const float H = r.Hw;
        const float two_theta = Refs(job, r.u, 2, t);
        st.H = H;
        st.Eta = r.Eta;
        st.Numerical = &job.Job.Numerical_Profile;
        if (npr == 11) {
            st.H_Right = ra.HALFL(row, col);
            st.Eta_Right = Slot_Value(pp, Etar0) + Slot_Value(pp, Xr) * two_theta;
        }
        if (npr == 7 || npr == 12) {
            st.S_L = Slot_Value(pp, Slot_S_L) + ra.SL_I(row, col);
            st.D_L = Slot_Value(pp, Slot_D_L) + ra.DL_I(row, col);
        }
        // The exponent is r.Eta, which for this profile varies with the position, so its constants
        // have to be worked out anew for each reflection.
        if (npr == 6) {
            Refinement_Cycle::Pearson_VII_Constant_Set c;
            Refinement_Cycle::Pearson_VII_Constants(t, r.Eta, c);
            st.Pearson_Normaliser = c.Normaliser;
            st.Pearson_Four_M_H2 = c.Four_M_H2;
        }
        if (pat.Uni == 1) {
            st.Tof_Alpha = Refs(job, r.u, 5, t);
            st.Tof_Beta = Refs(job, r.u, 6, t);
            // Replaces the mixing value set above with the one stored for the reflection.
            st.Eta = ra.GAM(row, col);
        }
        float tan_theta = 0.0f, tan_2theta = 0.0f;
        if (pat.Uni == 0) {
            const float theta = 0.5f * two_theta / Degrees_Per_Radian;
            tan_theta = std::tan(theta);
            tan_2theta = std::tan(2.0f * theta);
            if (npr == 4) {
                st.W_Left = Slot_Value(pp, Shape_C1);
                st.W_Right = Slot_Value(pp, Shape_C2) + Slot_Value(pp, Slot_D_L) * tan_theta;
                // The offset grows with tan theta and is converted to degrees: a value of 0.001 in
                // the slot at 2 theta = 90 gives 0.0573.
                st.Offset = Degrees_Per_Radian * Slot_Value(pp, Slot_S_L) * tan_theta;
            }
        }
        const bool asymmetry = pat.Uni == 0 && two_theta <= pat.AsyLim;
        st.Asymmetry = asymmetry;
        // The correction divides by both tangents, so either one being zero switches it off.
        // Profiles 7 and 12 are left out; they receive S_L and D_L through the state instead.
        const bool odd_terms = asymmetry && npr != 7 && npr != 12 && tan_theta != 0.0f && tan_2theta != 0.0f;
        const float P1 = Slot_Value(pp, Asy1), P2 = Slot_Value(pp, Asy2), P3 = Slot_Value(pp, Asy3),
                    P4 = Slot_Value(pp, Asy4);

        const int npts = Pattern_Points(job, pat);
        const int max_reflx = job.Refinement_Limits.MaxREFLX;
        const float wdt2 = pat.Wdt * pat.Wdt;
        const float threshold = 1.0e-6f * pat.Ymax;
        float C = 0.0f, O = 0.0f, V = 0.0f;
        for (int i = r.First_Point; i <= r.Last_Point && i <= npts; ++i) {
            const int kr = pts.KR(i - 1, col);
            // Points with either of these KR values take no part in any of the sums.
            if (kr == 0 || kr == max_reflx) continue;
            const float x = pts.TXV(i - 1, col);
            const float delta = x - r.Position;
            // To the right of the peak profile 11 is measured in units of its right-hand width, so
            // the cut at Wdt widths falls at a different distance on each side.
            const float h_used = (npr == 11 && delta > 0.0f) ? st.H_Right : H;
            if (h_used == 0.0f) continue;
            const float z2 = (delta / h_used) * (delta / h_used);
            if (z2 > wdt2) continue;
            st.Delta = delta;
            st.X = x;
            st.Position = r.Position;
            float omega = Refinement_Cycle::Profile_Function_Value(t, npr, z2, r.Position, st);
            if (odd_terms && H != 0.0f) {
                float g1 = 0.0f, g2 = 0.0f;
                Refinement_Cycle::Gaussian_Odd_Terms(delta / H, g1, g2);
                // The lower bound keeps strong asymmetry coefficients from turning the profile
                // negative, which would make the area shrink.
                omega *= std::max(1.0e-4f, 1.0f - (P1 * g1 + P2 * g2) / tan_theta - (P3 * g1 + P4 * g2) / tan_2theta);
            }
            const float c = omega * Point_Width(job, t, i, npts, pat.Step);
            C += c;
            // on the scale of Y and YC, which the monitor rescaling may have changed
            const float b = Refinement_Broadening::Point_Background(job, i, t) * Monitor_Scale_Of_Point(pat, i);
            // D is the calculated net count of all overlapping reflections, so the observed count
            // is shared in proportion to what each one calculates. With D = 200, an observed net
            // count of 220 and c = 0.5, the point adds 0.5 to C and 0.55 to O; with a variance of
            // 400 it adds 0.0025 to V.
            const float D = pts.YC(i - 1, col) - b;
            // Where almost nothing is calculated the ratio would be unstable, so the point counts
            // as agreeing and adds no variance.
            float ratio = 1.0f, q = 0.0f;
            if (std::fabs(D) >= threshold) {
                ratio = (pts.Y(i - 1, col) - b) / D;
                q = c / D;
            }
            O += c * ratio;
            V += q * q * pts.VAR(i - 1, col);
        }
        r.Icalc = F * std::max(Intensity_Floor, C);
        r.Iobs = F * O;
        // O can reach zero or less when the data lie below the background. Iobs has already been
        // formed from the unbounded sum and keeps its sign; only O and Rho take the substitute
        // values, and the flag records it.
        if (O <= Intensity_Floor) {
            O = Intensity_Floor;
            r.O_Floored = true;
            r.Rho = 1.0f;
        } else {
            r.Rho = std::sqrt(std::max(Intensity_Floor, C) / O);
        }
        r.O = O;
        r.V = V;
        // Joins the misfit, weighted by O, with the counting part: O = 1.1, Iobs = 110, Icalc =
        // 100 and V = 0.0025 give sqrt(121 + 25) = 12.08.
        r.Sigma = std::sqrt(O * O * (r.Iobs - r.Icalc) * (r.Iobs - r.Icalc) + std::fabs(V) * r.Icalc * r.Icalc);
    }
    // moduli; a reflection without intensity factor or scale has none
    const float ls = r.Lp * r.Scale;
    // Dividing by the intensity factor and the scale leaves the squared modulus, with Corr still
    // in it: Iobs = 110 and ls = 1.1 give Fo = 10.
    if (ls != 0.0f) {
        r.Fo = std::sqrt(std::fabs(r.Iobs / ls));
        r.Fc = std::sqrt(std::fabs(r.Icalc / ls));
        // sigma(Fo) from sigma(Fo2) = F sqrt|V| / ls, the counting deviation of Iobs over the
        // intensity factor: sigma(Fo2) / (2 Fo), the square root of sigma(Fo2) for Fo = 0. The
        // relative deviation is then half that of Fo2, as in the files that scale Fo by the phase.
        const float sigma_fo2 = F * std::sqrt(std::fabs(r.V)) / std::fabs(ls);
        r.Sigma_Fo = r.Fo > 0.0f ? 0.5f * sigma_fo2 / r.Fo : std::sqrt(sigma_fo2);
    } else {
        r.Fo = r.Fc = r.Sigma_Fo = 0.0f;
    }
}

// Runs one phase through preparation, integration, listing and export, then stores its agreement
// factors. The heading and the Begin calls must come before the first reflection and the End calls
// after the last. It also changes the job: FOBS, the final tables and the phase's R_Bragg.
Phase_Intensity_Sums Walk_Phase_Reflections(Refinement_Job& job, int t, int p, float z) {
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(t - 1)];
    Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
    const Phase_Kind kind = Phase_Kind_Of(job.Phase[std::size_t(p - 1)]);
    auto& ra = job.Reflection_Arrays;
    const bool calculated_only = Calculated_Only(pat);
    const bool tof_template = Pattern_Gets_TOF_Template(job, t);
    const bool microstructure = pat.Res != 0;

    Write_Final_Phase_Heading(job, t, p);
    Begin_Reflection_Exports(job, t, p);
    Microstructure_Sums micro;
    if (microstructure) Begin_Microstructure_File(job, t, p, micro);

    Phase_Intensity_Sums sums;
    Final_Reflection_Listing listing;
    Final_Reflection r;
    const int nref = Pattern_Reflections(job, t);
    for (int u = 1; u <= nref; ++u) {
        if (Decode_Reflection_Code(ra.IREFS(u - 1, t - 1)).Phase != p) continue;
        if (!Prepare_Final_Reflection(job, t, p, u, z, r)) continue;
        Integrate_Final_Reflection(job, t, p, r);
        // Only reflections that passed preparation are numbered, so the listing has no gaps.
        r.Number = ++sums.Kept;
        if (!calculated_only) {
            sums.Sum_Delta_I += std::fabs(r.Iobs - r.Icalc);
            sums.Sum_Iobs += r.Iobs;
            sums.Sum_Delta_F += std::fabs(r.Fo - r.Fc);
            sums.Sum_Fo += r.Fo;
            // A reflection with practically no deviation is left out of chi-square, as the
            // division would let it swamp the sum.
            if (r.Sigma > 1.0e-6f) {
                const double d = (double(r.Iobs) - double(r.Icalc)) / double(r.Sigma);
                sums.Chi2 += d * d;
            }
        }
        List_Final_Reflection(job, t, p, r, listing);
        Write_Reflection_Export_Lines(job, t, p, r);
        if (tof_template) Write_TOF_Template_Reflection(job, t, p, r);
        if (microstructure) Add_Reflection_Microstructure(job, t, p, r, micro);
        // Profile matching keeps the FOBS it has. Rho is above zero here, since C is bounded from
        // below and O is positive, so the division is defined.
        if (kind != Phase_Kind::Profile_Matching) ra.FOBS(u - 1, t - 1) = r.F2 / r.Rho;
    }
    End_Reflection_Exports(job, t, p);
    if (microstructure) End_Microstructure_File(job, t, p, micro);

    // a calculated pattern has no residuals: its sum of observed intensities reads as 1
    if (calculated_only) sums.Sum_Iobs = 1.0;
    // An empty sum, for example when no reflection was kept, raises the warning and is replaced by
    // 1 so that the stored table value is not zero.
    if (std::fabs(sums.Sum_Iobs) < 1.0e-6) {
        Show_Stop_Warning("Sum(Iobs)=0: have you really reflections?", 0);
        sums.Sum_Iobs = 1.0;
    }
    // The divisor is at least 1, so very small or negative sums cannot inflate the factor:
    // differences of 30 on a sum of 600 give 5 percent. For a calculated pattern the differences
    // were never summed and both factors are 0.
    const float rb = float(100.0 * sums.Sum_Delta_I / std::max(1.0, sums.Sum_Iobs));
    const float rf = float(100.0 * sums.Sum_Delta_F / std::max(1.0, sums.Sum_Fo));
    const std::size_t ti = std::size_t(t - 1), pi = std::size_t(p - 1);
    job.Final_Tables.Bragg_R[ti][pi] = rb;
    job.Final_Tables.Rf[ti][pi] = rf;
    job.Final_Tables.Bragg_Chi2[ti][pi] = float(sums.Chi2);
    job.Final_Tables.Sum_Iobs[ti][pi] = float(sums.Sum_Iobs);
    pp.R_Bragg = rb;
    return sums;
}

}  // namespace Refinement_Output
