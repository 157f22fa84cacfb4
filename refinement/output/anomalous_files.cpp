// Simulated anomalous-dispersion files of a resonant pattern: the profile the pattern would
// have with the structure factors of its non-resonant reference, a simulated count of it, and
// the differences as a stepped profile file and a graphics file.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/graphics_file.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/point_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// The two files go out on different units, 17 for the stepped profile and 31 for the graphics
// file, and each is opened, written and committed by its own function.
constexpr int Profile_Unit = 17;
constexpr int Graphics_Unit = 31;
constexpr float Degree = 0.017453292519943295f;
constexpr float Radian = 57.29578f;
// In degrees of 2theta, compared with the distance from 90 before tan 2theta is taken.
constexpr float Right_Angle_Tolerance = 1.0e-5f;

// Turns a 1-based slot number into an array index: v(17) in reflection_shape reads element 16. The
// argument must be at least 1, because 0 would wrap to a huge unsigned index.
constexpr std::size_t slot(int s) { return std::size_t(s - 1); }

// Clamped so that loops running to this count stay inside the phase arrays even when Nph is
// negative or too large.
int phases(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }
bool phase_in_use(const Refinement_Job& job, int ph) { return !job.Phase[std::size_t(ph - 1)].Phase_Without_Refined_Pattern; }
int phase_reflections(const Refinement_Job& job, int t, int ph) {
    return std::max(job.Per_Pattern_Block[std::size_t(t - 1)].Phase[std::size_t(ph - 1)].Reflection_Count, 0);
}

// Reflections of pattern t over the phases in use, bounded by the reflection arrays.
int reflections_in_use(const Refinement_Job& job, int t) {
    // Phases not in use are left out of the sum, which fits reflection rows that follow one
    // another for the phases in use only. Anomalous_Reference_Profile advances its start row by
    // the same rule, and the two must stay in step.
    int r = 0;
    for (int ph = 1; ph <= phases(job); ++ph)
        if (phase_in_use(job, ph)) r += phase_reflections(job, t, ph);
    const auto& ra = job.Reflection_Arrays;
    // Without a column for pattern t the count becomes 0, so callers can use the result as a loop
    // bound on IREFS. The other reflection arrays are not looked at here and need their own
    // checks.
    const std::int64_t rows = ra.IREFS.Columns >= t ? ra.IREFS.Rows : 0;
    return int(std::min<std::int64_t>(r, rows));
}

// The contribution of reflection k (1-based) of phase ph of pattern n at abscissa x, without
// the structure factor: Scale x REFS(3) x CORR x the peak shape x the asymmetry.
float reflection_shape(const Refinement_Job& job, int n, int ph, int k, float x) {
    // Called for one point and one reflection at a time. The tabulated position is first corrected
    // to P, then the width is chosen, and only points within the cut-off go on to the asymmetry
    // and profile functions. The order matters, since each stage fills fields of st that the
    // profile function reads at the end.
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
    const auto& ra = job.Reflection_Arrays;
    auto v = [&](int sl) { return pp.Profile_Value[slot(sl)]; };
    // A phase's own profile number takes precedence, and 0 means that the pattern's number
    // applies.
    const int npr = pp.Npr != 0 ? pp.Npr : pat.Npr;
    const float H = ra.REFS(k - 1, 0, n - 1), two_theta = ra.REFS(k - 1, 1, n - 1), d = ra.REFS(k - 1, 3, n - 1);
    // Written as a negated comparison so that a NaN width is refused along with zero and negative
    // ones. H divides delta further down.
    if (!(H > 0.0f)) return 0.0f;
    Refinement_Cycle::Profile_Work_State st;
    st.X = x;
    if (npr == 5 || npr == 11 || npr == 12) st.Eta = v(17) + v(15) * two_theta + v(33) * H;
    if (npr == 11) st.Eta_Right = v(49) + v(50) * two_theta;
    if (npr == 6) {
        // The exponent m has two_theta in its denominators, so a reflection at zero contributes
        // nothing.
        if (two_theta == 0.0f) return 0.0f;
        // With v(17) = 1, v(15) = 0.5, v(16) = 0.1 and two_theta = 50, m = 1 + 1 + 0.4 = 2.4. The
        // constants derived from m are worked out again for each point and reflection.
        const float m = v(17) + 100.0f * v(15) / two_theta + 10000.0f * v(16) / (two_theta * two_theta);
        Refinement_Cycle::Pearson_VII_Constant_Set pearson{};
        Refinement_Cycle::Pearson_VII_Constants(n, m, pearson);
        st.Eta = m;
        st.Pearson_Normaliser = pearson.Normaliser;
        st.Pearson_Four_M_H2 = pearson.Four_M_H2;
    }
    float P = two_theta;
    const float theta = 0.5f * two_theta * Degree;
    switch (pat.Uni) {
    case 0: {
        const float c = pat.Job_Ilo_Switch ? std::cos(2.0f * theta) : std::cos(theta);
        // The phase's values 95 to 97 add to the pattern's three shifts: a constant one, one that
        // follows the cosine and one that follows sin 2theta. Job_Ilo_Switch selects cos 2theta
        // instead of cos theta for the second.
        P = two_theta + pat.Pattern_Value[0] + v(95) + (pat.Pattern_Value[1] + v(96)) * c +
            (pat.Pattern_Value[2] + v(97)) * std::sin(2.0f * theta);
        break;
    }
    case 1:
        P = pat.Npr == 10 ? two_theta
                          : two_theta + pat.Pattern_Value[0] + pat.Pattern_Value[2] * d * d + pat.Resolution.Zero_i;
        break;
    // The shift divides by d squared, so a reflection with d = 0 keeps its tabulated position.
    default: P = d != 0.0f ? two_theta + pat.Pattern_Value[0] + pat.Pattern_Value[2] / (d * d) : two_theta; break;
    }
    // Positive when the point lies above the corrected peak position. The sign selects the flank
    // for profile 11.
    const float delta = x - P;
    st.Delta = delta;
    st.Position = P;
    st.H = H;
    const bool asymmetric = two_theta <= pat.AsyLim;
    st.Asymmetry = asymmetric;
    float width = H;
    if (npr == 7) {
        st.Eta = ra.GAM(k - 1, n - 1);
        st.S_L = v(41) + ra.SL_I(k - 1, n - 1);
        st.D_L = v(42) + ra.DL_I(k - 1, n - 1);
    } else if (npr == 12) {
        st.S_L = v(41) + ra.SL_I(k - 1, n - 1);
        st.D_L = v(42) + ra.DL_I(k - 1, n - 1);
    } else if (npr == 11) {
        st.H_Right = ra.HALFL(k - 1, n - 1);
        // Points above the peak are measured against HALFL and the others against H, so the two
        // flanks can have different widths. This has to be settled before the cut-off below, which
        // uses the chosen width.
        if (delta > 0.0f) width = st.H_Right;
    } else if (npr == 9 || npr == 10 || npr == 13) {
        st.Tof_Alpha = ra.REFS(k - 1, 4, n - 1);
        st.Tof_Beta = ra.REFS(k - 1, 5, n - 1);
        st.Eta = ra.GAM(k - 1, n - 1);
    }
    // Tested again because width may now come from HALFL, which the test on H did not cover.
    if (!(width > 0.0f)) return 0.0f;
    const float z2 = (delta / width) * (delta / width);
    // The cut-off is counted in widths: with Wdt = 10 and a width of 0.2, points more than 2.0
    // from P give zero. Returning here also spares the asymmetry and profile calls for distant
    // reflections.
    if (z2 > pat.Wdt * pat.Wdt) return 0.0f;
    const float tan_theta = std::tan(theta);
    if (npr == 4) {
        st.W_Left = v(15);
        st.W_Right = v(16) + v(42) * tan_theta;
        st.Offset = v(41) * tan_theta * Radian;
        st.Eta = v(17);
    }
    // A pointer to the job's own table, not a copy; st does not outlive this call, so it cannot
    // dangle.
    if (npr == 8) st.Numerical = &job.Job.Numerical_Profile;
    // tan 2theta at a right angle stands for an infinite one: its asymmetry term vanishes.
    const float tan_2theta = std::fabs(two_theta - 90.0f) < Right_Angle_Tolerance ? 0.0f : std::tan(2.0f * theta);
    // The asymmetry takes the distance in units of H, even where the cut-off and z2 used the other
    // flank's width.
    const Refinement_Cycle::Asymmetry_Terms a =
        Refinement_Cycle::Reflection_Asymmetry(pp, asymmetric, delta / H, tan_theta, tan_2theta);
    const float omega = Refinement_Cycle::Profile_Function_Value(n, npr, z2, P, st);
    return v(1) * ra.REFS(k - 1, 2, n - 1) * ra.CORR(k - 1, n - 1) * omega * a.A;
}

}  // namespace

// The calculated profile of the resonant pattern n at its points with the squared structure
// factors of the reference m: each reflection of n takes the F^2 of the reflection of m with
// the same packed code (no partner: no contribution).
void Anomalous_Reference_Profile(const Refinement_Job& job, int n, int m, std::span<float> yref) {
    // Cleared before any check, so that each early return leaves a profile of zeros and no old
    // values.
    std::fill(yref.begin(), yref.end(), 0.0f);
    if (n < 1 || n > Max_Patterns || m < 1 || m > Max_Patterns) return;
    const auto& ra = job.Reflection_Arrays;
    const auto& pts = job.Pattern_Point_Arrays;
    const int rn = reflections_in_use(job, n), rm = reflections_in_use(job, m);
    if (ra.FF.Columns < m || ra.REFS.Columns < n || ra.CORR.Columns < n) return;
    // Indexed by the 1-based reflection number, with element 0 unused. A value of 0 marks a
    // reflection without a partner.
    std::vector<int> pair(std::size_t(rn) + 1, 0);
    int j0 = 1;
    for (int k = 1; k <= rn; ++k) {
        const int code = ra.IREFS(k - 1, n - 1);
        for (int j = j0; j <= rm; ++j) {
            if (ra.IREFS(j - 1, m - 1) != code) continue;
            pair[std::size_t(k)] = j;
            // The next search starts five entries before this match, so the two lists may differ
            // slightly in order: after a match at 40 it starts at 35, after one at 3 it starts at
            // 1. The lists must otherwise run in the same order, as a partner further back is not
            // found. A reflection without a match leaves the start where it was.
            j0 = std::max(j - 5, 1);
            break;
        }
    }
    const int maxreflx = job.Refinement_Limits.MaxREFLX;
    // A missing column in either point array gives zero rows, and the profile then stays zero.
    const std::int64_t point_rows = pts.KR.Columns >= n && pts.TXV.Columns >= n ? std::min(pts.KR.Rows, pts.TXV.Rows) : 0;
    const int npts = int(std::min<std::int64_t>(std::int64_t(yref.size()), point_rows));
    int start = 0;  // reflections of the phases before ph
    for (int ph = 1; ph <= phases(job); ++ph) {
        const int count = phase_reflections(job, n, ph);
        if (!phase_in_use(job, ph)) continue;
        // Rows low to high belong to this phase. The upper end is held to rn, the last row for
        // which pair has an element.
        const int low = start + 1, high = std::min(start + count, rn);
        start += count;
        for (int i = 1; i <= npts; ++i) {
            const int w = pts.KR(i - 1, n - 1);
            // The test on maxreflx comes before the next line, where a zero would be a division by
            // zero.
            if (w == maxreflx || maxreflx <= 0) continue;
            // KR packs the first and last reflection reaching the point as first + maxreflx x
            // last. With maxreflx = 1000, 12005 unpacks to 5 and 12. A zero in either place means
            // that no reflection is summed there.
            const int first = w % maxreflx, last = (w / maxreflx) % maxreflx;
            if (first == 0 || last == 0) continue;
            const float x = pts.TXV(i - 1, n - 1);
            // The point's range may span several phases, so it is cut to the rows of this one,
            // whose profile values reflection_shape uses. A range of 5 to 12 and phase rows 8 to
            // 20 leave 8 to 12.
            for (int k = std::max(first, low); k <= std::min(last, high); ++k) {
                if (pair[std::size_t(k)] == 0) continue;
                yref[std::size_t(i - 1)] +=
                    reflection_shape(job, n, ph, k, x) * ra.FF(pair[std::size_t(k)] - 1, m - 1);
            }
        }
    }
}

namespace {

// The profiles of the files, on the pattern's first N points: abscissa, observed (a) and
// calculated (cr) net profiles scaled to 100, the reference's (cn), the background, the
// observed (dO) and calculated (dC) differences and dC shifted below the plot (dc4).
struct Anomalous_Profiles {
    // yref and bk stay in counts, while a, cr, cn and the differences carry the scale s.
    // Scaled_Net_Profiles sizes all but d_obs and d_cal, which Simulated_Differences sizes.
    std::vector<float> x, a, cr, cn, dc4, yref, bk, d_obs, d_cal;
    float s = 1.0f;  // scale of the net profiles
    // min_do and max_do are the range of dO, min_dd is the lowest value of dO - dC, and e is the
    // shift added to dC to give dc4.
    float min_do = 0.0f, max_do = 0.0f, min_dd = 0.0f, e = 0.0f;
};

// Observed and calculated net profiles, scaled so that the highest observed net count is 100.
void Scaled_Net_Profiles(const Refinement_Job& job, int n, int N, Anomalous_Profiles& f) {
    const auto& pts = job.Pattern_Point_Arrays;
    const std::size_t size = std::size_t(N);
    for (auto* v : {&f.x, &f.a, &f.cr, &f.cn, &f.dc4, &f.yref, &f.bk}) v->resize(size);
    float c = 0.0f;
    for (int i = 0; i < N; ++i) {
        f.bk[std::size_t(i)] = Refinement_Broadening::Point_Background(job, i + 1, n);
        f.x[std::size_t(i)] = pts.TXV(i, n - 1);
        const float net = pts.Y(i, n - 1) - f.bk[std::size_t(i)];
        // The first point starts the maximum, so a pattern lying wholly below its background gives
        // a negative c and is caught by the test below. A highest net count of 2500 gives s =
        // 0.04.
        c = i == 0 ? net : std::max(c, net);
    }
    // A pattern with nothing above its background is left unscaled.
    const float s = c > 0.0f ? 100.0f / c : 1.0f;
    f.s = s;
    for (int i = 0; i < N; ++i) {
        f.a[std::size_t(i)] = s * (pts.Y(i, n - 1) - f.bk[std::size_t(i)]);
        // YC is only scaled: unlike Y, it is used as already net of the background.
        f.cr[std::size_t(i)] = s * pts.YC(i, n - 1);
    }
}

// The reference's profile, a simulated count of it and the differences with their ranges.
void Simulated_Differences(const Refinement_Job& job, int n, int m, int N, Anomalous_Profiles& f) {
    const std::size_t size = std::size_t(N);
    const float s = f.s;
    // Needs yref already sized and, further down, bk and s already set, so Scaled_Net_Profiles has
    // to run first.
    Anomalous_Reference_Profile(job, n, m, f.yref);
    const std::array<int, 1> seed{0};
    Refinement_Cycle::Init_Random_Seed(seed);
    // The observed difference (dO) and the calculated one (dC) go to the stepped file.
    f.d_obs.resize(size);
    f.d_cal.resize(size);
    float min_do = std::numeric_limits<float>::max(), max_do = -std::numeric_limits<float>::max();
    float min_dd = std::numeric_limits<float>::max();
    for (int i = 0; i < N; ++i) {
        const std::size_t k = std::size_t(i);
        int count = 0;
        // The draw is made on the full count, background included and before scaling, because
        // Poisson scatter depends on the size of the count. With yref = 900 and bk = 100 the mean
        // is 1000; a draw of 1032 is 932 net, or 37.28 at s = 0.04, against 36 in cn.
        LTMD_Random_Generators::Poisson_Random_Count(f.yref[k] + f.bk[k], count);
        const float bs = s * (float(count) - f.bk[k]);
        f.cn[k] = s * f.yref[k];
        f.d_obs[k] = f.a[k] - bs;
        f.d_cal[k] = f.cr[k] - f.cn[k];
        min_do = std::min(min_do, f.d_obs[k]);
        max_do = std::max(max_do, f.d_obs[k]);
        min_dd = std::min(min_dd, f.d_obs[k] - f.d_cal[k]);
    }
    // With no points the extremes still hold their starting values, the largest floats, which
    // would otherwise reach the axis limits of the graphics file.
    if (N == 0) min_do = max_do = min_dd = 0.0f;
    f.min_do = min_do;
    f.max_do = max_do;
    f.min_dd = min_dd;
    // With a lowest dO of -10 the shift is -12, which puts the dC curve 12 units lower.
    f.e = 1.2f * min_do;
    for (int i = 0; i < N; ++i) f.dc4[std::size_t(i)] = f.d_cal[std::size_t(i)] + f.e;
}

// The stepped profile file of the differences; false when it cannot be opened.
bool Write_Difference_Profile_File(Refinement_Job& job, int n, int m, int N, const Anomalous_Profiles& f,
                                   std::string_view title) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const auto& ra = job.Reflection_Arrays;
    const int rn = reflections_in_use(job, n);
    // Only decides whether the block of propagation vectors and IHKL is written near the end of
    // the file.
    int nvk = 0;
    for (int ph = 1; ph <= phases(job); ++ph)
        if (phase_in_use(job, ph)) nvk += std::max(job.Phase[std::size_t(ph - 1)].Nvk, 0);
    runtime::Whole_File file;
    if (!Open_Whole_Job_File(job, file, Pattern_Pair_File_Name(job, n, m, ".prf"), Profile_Unit)) return false;
    const int u = file.Unit();
    bool good = true;
    auto w = [&](std::string_view format, const auto&... items) {
        // After the first failed write the remaining ones are skipped, so nothing is added behind
        // a gap.
        if (good) good = file.Check(runtime::Write(u, format, items...));
    };
    w("(2A)", "Anomalous-Difference patterns for : ", Title_Without_Comm(title));
    w("(A,F9.4)", "3111   1.0000", pat.Pattern_Value[0]);
    w("(2F8.3,F8.5,2I8)", pat.Thmax, pat.Thmin, pat.Step, 8, pat.Uni);
    w("(I3,I7,5F10.5)", job.Job.Nph, N, pat.Lambda1, pat.Lambda2, pat.Pattern_Value[0], pat.Pattern_Value[1],
      pat.Pattern_Value[2]);
    // Eight phases to a line, first their reflection counts and then their numbers of vectors. Ten
    // phases give a line of 16 numbers and one of 4. With no phases the loop still runs once, to
    // write an empty line in their place.
    for (int first = 1; first <= std::max(phases(job), 1); first += 8) {
        std::array<int, 16> line{};
        const int count = std::min(8, phases(job) - first + 1);
        if (count <= 0) {
            w("(A)", "");
            break;
        }
        for (int j = 0; j < count; ++j) {
            line[std::size_t(j)] = phase_reflections(job, n, first + j);
            line[std::size_t(count + j)] = job.Phase[std::size_t(first + j - 1)].Nvk;
        }
        w("(16I5)", std::span<const int>(line.data(), std::size_t(2 * count)));
    }
    w("(8(f7.3,1x))", std::span<const float>(f.d_obs));
    w("(8(f7.3,1x))", std::span<const float>(f.d_cal));
    // The spans start at the address of a column's first element, so there must be at least one
    // row, and a column's rows must be adjacent in memory.
    if (rn > 0) {
        w("(8I10)", std::span<const int>(&ra.IREFS(0, n - 1), std::size_t(rn)));
        w("(10F8.3)", std::span<const float>(&ra.REFS(0, 1, n - 1), std::size_t(rn)));
    }
    // Keeps the loop below within LowT and HighT, whatever Nex holds.
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    w("(I8)", pat.Nex);
    for (int r = 0; r < nex; ++r) w("(2F8.2)", pat.LowT[std::size_t(r)], pat.HighT[std::size_t(r)]);
    if (nvk != 0) {
        for (int ph = 1; ph <= phases(job); ++ph) {
            const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
            if (!phase_in_use(job, ph)) continue;
            // Bounded by the room in the vector array as well as by Nvk.
            for (int v = 0; v < std::min<int>(phase.Nvk, int(phase.Propagation_Vectors.size())); ++v)
                w("(3F10.5)", phase.Propagation_Vectors[std::size_t(v)]);
        }
        // rn was bounded by the rows of IREFS only, so IHKL is checked separately before a span is
        // laid over it.
        if (rn > 0 && ra.IHKL.Columns >= n && ra.IHKL.Rows >= rn)
            w("(24I3)", std::span<const int>(&ra.IHKL(0, n - 1), std::size_t(rn)));
    }
    Commit_Whole_Job_File(file);
    return true;
}

// The graphics file of the four profiles.
void Write_Difference_Graphics_File(Refinement_Job& job, int n, int m, const Anomalous_Profiles& f,
                                    std::string_view title) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    Graphics_Frame frame;
    frame.Main_Legend = std::string(title);
    frame.X_Legend = "2Theta (degrees)";
    frame.Y_Legend = "Dif-Intensity (a.u.)";
    frame.Xmin = pat.Thmin;
    frame.Xmax = pat.Thmax;
    // The lower limit moves with the shift e: with min_dd = -4 and e = -12 the axis starts at -16.
    frame.Ymin = f.min_dd + f.e;
    frame.Ymax = f.max_do;
    const std::string files = std::string(Trim_Right(pat.Data_File_Name)) + " minus " +
                              std::string(Trim_Right(job.Per_Pattern_Block[std::size_t(m - 1)].Data_File_Name));
    // All four curves share this view of the abscissas. It and the ordinates belong to f, which
    // must stay unchanged until the file is written.
    const std::span<const float> grid(f.x);
    const std::array<Graphics_Curve, 4> curves{{
        {" Observed: " + files, " Yobs(res) ", "4", "1.5", "RGB(  0,  0,255)", "0", "1", grid, f.a},
        {" Observed: " + files, " Ycal(res) ", "4", "0.0", "RGB(  0,  0,255)", "1", "1", grid, f.cr},
        {" Observed: " + files, " Ycal(non-res) ", "4", "0.0", "RGB(  255,  0,0)", "1", "1", grid, f.cn},
        {" Calculated: " + files, "  Ycal(res)-Ycal(non-res)", "4", "0.0", "RGB(  0,  0,  0) ", "1", "1", grid, f.dc4},
    }};
    runtime::Whole_File file;
    // A failure to open ends the function quietly; the profile file has been committed by then and
    // stays.
    if (!Open_Whole_Job_File(job, file, Pattern_Pair_File_Name(job, n, m, ".cgf"), Graphics_Unit)) return;
    Write_Graphics_File(file, frame, curves);
    Commit_Whole_Job_File(file);
}

}  // namespace

void Write_Anomalous_Dispersion_Files(Refinement_Job& job, int n, int m, int N) {
    // Both numbers index Per_Pattern_Block, here and in the functions called, so they are checked
    // before anything else.
    if (n < 1 || n > Max_Patterns || m < 1 || m > Max_Patterns) return;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const auto& pts = job.Pattern_Point_Arrays;
    const std::int64_t rows = pts.TXV.Columns >= n && pts.Y.Columns >= n && pts.YC.Columns >= n
                                  ? std::min({pts.TXV.Rows, pts.Y.Rows, pts.YC.Rows})
                                  : 0;
    // The requested N is cut to the pattern's points and to the shortest of the three point
    // arrays: 5000 asked, 4000 points and 8000 rows give 4000. A negative request or a missing
    // column gives 0.
    N = int(std::clamp<std::int64_t>(std::min(N, pat.NPTS), 0, rows));
    Anomalous_Profiles f;
    // The order is fixed: the scale, background and net profiles come first, then the differences
    // built on them, then the two files that only read f.
    Scaled_Net_Profiles(job, n, N, f);
    Simulated_Differences(job, n, m, N, f);
    const std::string_view title = Trim_Right(job.Job.Title);
    // When the profile file cannot be opened, the graphics file is not attempted either.
    if (!Write_Difference_Profile_File(job, n, m, N, f, title)) return;
    Write_Difference_Graphics_File(job, n, m, f, title);
}

}  // namespace Refinement_Output
