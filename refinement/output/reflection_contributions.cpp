// Reflection contributions file of a pattern (Ipr = -1).
#include "refinement/output/reflection_contributions.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/point_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

// Writes a pattern's text file listing, for chosen points, how much each reflection of its last
// profile-matching phase adds there. A selection pass numbers the reflections of such phases and
// collects the points under their peaks; it also settles the phase in the shared Pattern_View, so
// it must run before anything that reads the view's phase record. Each chosen point then gets its
// reflection window from the packed KR entry, and a constant-wavelength or time-of-flight function
// evaluates each listed reflection at that abscissa. Reflections and points count from 1
// throughout, and storage from 0.
constexpr float Degree = 0.017453292519943295f;
// In degrees of 2theta: closer than this to 90, the tangent of 2theta is taken as 0 instead of a
// huge value of either sign.
constexpr float Right_Angle_Tolerance = 1.0e-5f;
constexpr float Tof_Lorentzian_Threshold = 0.001f;

// Turns a profile parameter's number, counted from 1, into its index: slot(95) is element 94.
// Pattern_Value is indexed from 0 directly and does not go through here.
constexpr std::size_t slot(int s) { return std::size_t(s - 1); }

// The phase number sits above bit 27 of the reflection code, and a negative code carries the
// numbers from 9 up. With 2^27 as the unit, 2 units and a bit give phase 2, while -1 unit and a
// bit truncates to -1 and gives 8 + 1 = 9.
int reflection_phase(int code) {
    const int q = code / (1 << 27);
    return q >= 0 ? q : 8 - q;
}
// The kind is the three bits below the phase, 0 to 7. The absolute value is taken first, so a code
// of phase 9 or above yields its kind the same way: -(2^27 + 2^24) gives 9 % 8 = 1.
int reflection_kind(int code) { return (std::abs(code) / (1 << 24)) % 8; }

// What one call reads of the pattern and its profile-matching phase.
struct Pattern_View {
    // The pattern's number from 1; c is the same pattern as a column index from 0, so c must stay
    // t - 1.
    int t = 0;
    std::int64_t c = 0;
    const Pattern_Record* p = nullptr;
    int phase = 0;  // g*, the last phase with Jbt 2
    // Null until the selection pass has found a phase. The contribution functions dereference it,
    // so they may run only when phase is above 0.
    const Phase_Pattern_Record* pp = nullptr;
    int npr = 0;
    float dtt2 = 0.0f;  // the pattern's Dtt2 with the resolution file's
};

// Takes m and j counted from 1. As used here, column 1 is the width, 2 the position, 3 an
// intensity factor, 4 the d of the time-of-flight terms, and 5 and 6 the two exponential
// coefficients.
float refs(const Refinement_Job& job, const Pattern_View& v, int m, int j) { return job.Reflection_Arrays.REFS(m - 1, j - 1, v.c); }

// Peak position of reflection m of phase q by the pattern's abscissa.
float peak_position(const Refinement_Job& job, const Pattern_View& v, const Phase_Pattern_Record& pp, int npr, int m) {
    // The phase record and profile number come as arguments, not from the view, because the
    // selection pass calls this for each phase in turn before the view's own are set.
    const Pattern_Record& p = *v.p;
    const float x = refs(job, v, m, 2);
    switch (p.Uni) {
    case 0: {
        // The first shift, a sum of a pattern and a phase term, follows the cosine of the full
        // angle or of half of it, as the switch says; the second follows the sine of the full
        // angle in both cases.
        const float c = p.Job_Ilo_Switch ? std::cos(x * Degree) : std::cos(0.5f * x * Degree);
        return p.Pattern_Value[0] + x + pp.Profile_Value[slot(95)] +
               (p.Pattern_Value[1] + pp.Profile_Value[slot(96)]) * c +
               (p.Pattern_Value[2] + pp.Profile_Value[slot(97)]) * std::sin(x * Degree);
    }
    case 1: {
        const float d = refs(job, v, m, 4);
        // Profile 10 uses the stored position as it is, as its contribution does; the other
        // profiles add the zero shift and the term in d squared.
        return npr == 10 ? x : p.Pattern_Value[0] + x + v.dtt2 * d * d;
    }
    default: return p.Pattern_Value[0] + x;
    }
}

bool excluded(const Pattern_Record& p, float x) {
    // Both ends of a region belong to it, and Nex is clamped so that a count out of range cannot
    // index past the region arrays.
    for (int k = 0; k < std::clamp(p.Nex, 0, Max_Excluded_Regions); ++k)
        if (p.LowT[std::size_t(k)] <= x && x <= p.HighT[std::size_t(k)]) return true;
    return false;
}

// REFS(3) x CORR x the peak shape of reflection m at point i (constant wavelength).
float cw_contribution(const Refinement_Job& job, const Pattern_View& v, int m, float x) {
    const auto& ra = job.Reflection_Arrays;
    const Pattern_Record& p = *v.p;
    const Phase_Pattern_Record& pp = *v.pp;
    const float two_theta = refs(job, v, m, 2);
    const float t_m = peak_position(job, v, pp, v.npr, m);
    const float delta = x - t_m;
    const float H = refs(job, v, m, 1);
    // Written as a negated test so that a NaN width is turned away along with zero and negative
    // ones, before the divisions by H below.
    if (!(H > 0.0f)) return 0.0f;
    const bool asymmetric = two_theta <= p.AsyLim;
    Refinement_Cycle::Profile_Work_State st;
    st.X = x;
    st.Delta = delta;
    st.H = H;
    // A reflection without a positive right-hand width of its own is given the same width on both
    // sides.
    st.H_Right = ra.HALFL(m - 1, v.c) > 0.0f ? ra.HALFL(m - 1, v.c) : H;
    st.Position = t_m;
    st.Asymmetry = asymmetric;
    st.Eta = ra.GAM(m - 1, v.c);
    st.Eta_Right = st.Eta;
    st.S_L = ra.SL_I(m - 1, v.c) + pp.Profile_Value[slot(41)];
    st.D_L = ra.DL_I(m - 1, v.c) + pp.Profile_Value[slot(42)];
    if (v.npr == 6) {
        Refinement_Cycle::Pearson_VII_Constant_Set pearson{};
        // Constants that cannot be formed make the reflection contribute nothing, rather than
        // sending unset ones into the profile.
        if (!Refinement_Cycle::Compute_Pearson_VII_Constants(st.Eta, pearson)) return 0.0f;
        st.Pearson_Normaliser = pearson.Normaliser;
        st.Pearson_Four_M_H2 = pearson.Four_M_H2;
    }
    if (v.npr == 8) st.Numerical = &job.Job.Numerical_Profile;
    const float omega = Refinement_Cycle::Profile_Function_Value(v.t, v.npr, (delta / H) * (delta / H), t_m, st);
    const float tan_theta = std::tan(0.5f * two_theta * Degree);
    const float tan_2theta =
        std::fabs(two_theta - 90.0f) < Right_Angle_Tolerance ? 0.0f : std::tan(two_theta * Degree);
    const Refinement_Cycle::Asymmetry_Terms a =
        Refinement_Cycle::Reflection_Asymmetry(pp, asymmetric, delta / H, tan_theta, tan_2theta);
    // The phase scale and FF are left out here: the caller applies them only to the sum over the
    // reflections, so the contributions printed in the file do not contain them.
    return omega * a.A * refs(job, v, m, 3) * ra.CORR(m - 1, v.c);
}

// The same for time of flight: back-to-back exponentials of profiles 9, 10 and 13; another
// profile contributes nothing.
float tof_contribution(const Refinement_Job& job, const Pattern_View& v, int m, float x) {
    const auto& ra = job.Reflection_Arrays;
    const Pattern_Record& p = *v.p;
    namespace PF = LTMD_Profile_Functions;
    // This flag is state of the profile library, not an argument, so it is set anew for each
    // reflection before the profile call; otherwise the previous reflection's choice would carry
    // over.
    PF::Tof_Lorentzian_Active = ra.HALFL(m - 1, v.c) > Tof_Lorentzian_Threshold;
    const float d = refs(job, v, m, 4), alpha = refs(job, v, m, 5), beta = refs(job, v, m, 6), H = refs(job, v, m, 1);
    const float eta = ra.GAM(m - 1, v.c);
    const float shifted = x - p.Pattern_Value[0] - v.dtt2 * d * d - p.Resolution.Zero_i - refs(job, v, m, 2);
    float value = 0.0f;
    switch (v.npr) {
    case 10: PF::Tof_BackToBack_Gauss(x - refs(job, v, m, 2), alpha, beta, H, eta, value); break;
    case 9: PF::Tof_BackToBack_Gauss(shifted, alpha, beta, H, eta, value); break;
    case 13:
        PF::Tof_BackToBack_PseudoVoigt({shifted, d, alpha, beta, H, eta, v.pp->Profile_Value[slot(37)],
                                       p.Pattern_Value[8]}, value);
        break;
    default: return 0.0f;
    }
    // An overflow in the exponentials counts as no contribution, so that one reflection cannot
    // spoil the point's sum.
    if (!std::isfinite(value)) value = 0.0f;
    return value * ra.CORR(m - 1, v.c) * refs(job, v, m, 3);
}

}  // namespace

std::string Reflection_Contributions_File_Name(const Refinement_Job& job, int t) {
    std::string base;
    if (t >= 1 && t <= Max_Patterns)
        base = std::string(LTMD_Text_Utilities::Trim_Blanks(job.Per_Pattern_Block[std::size_t(t - 1)].Profile_Intensity_File_Name));
    // A pattern number out of range or a blank name falls back on the job's code.
    if (base.empty()) base = Job_Code(job);
    if (base.size() >= 4) {
        std::string tail = base.substr(base.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char ch) { return char(std::tolower(ch)); });
        // The extension is dropped in any letter case because one is added back after the pattern
        // suffix: "scan.SPR" becomes "scan", then the suffix, then ".spr", and not "scan.SPR.spr".
        if (tail == ".spr") base.resize(base.size() - 4);
    }
    return base + Pattern_File_Suffix(job, t) + ".spr";
}

namespace {

// Selection pass: the reflections of every Jbt 2 phase are numbered (selection, 0 for the
// others), and the point under each (not beyond Thmax nor excluded) joins the point list once.
// v.phase ends as the last such phase.
void Select_Reflections_And_Points(const Refinement_Job& job, Pattern_View& v, int c, int n_points,
                                   std::vector<int>& selection, std::vector<int>& list) {
    const auto& ra = job.Reflection_Arrays;
    const Pattern_Record& p = *v.p;
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    const std::span<const float> txv = job.Pattern_Point_Arrays.TXV.Column(v.c).first(std::size_t(n_points));
    int selected = 0;
    for (int q = 1; q <= nph; ++q) {
        if (!Positive_Form_Of(job.Phase[std::size_t(q - 1)].Jbt, Phase_Kind::Profile_Matching)) continue;
        v.phase = q;
        const Phase_Pattern_Record& pp = p.Phase[std::size_t(q - 1)];
        const int npr = pp.Npr != 0 ? pp.Npr : p.Npr;
        for (int m = 1; m <= c; ++m) {
            const int code = ra.IREFS(m - 1, v.c);
            if (reflection_phase(code) != q || reflection_kind(code) != 1) continue;
            // The number is given before the range tests, so a reflection beyond Thmax or in an
            // excluded region still takes one. The count runs on from phase to phase without
            // restarting.
            selection[std::size_t(m - 1)] = ++selected;
            const float t_m = peak_position(job, v, pp, npr, m);
            if (t_m > p.Thmax || excluded(p, t_m)) continue;
            int h;
            if (p.Constant_Step == 1)
                h = p.Step != 0.0f ? int((t_m - p.Thmin) / p.Step + 1.5f) : 0;
            else
                h = LTMD_Numerics::Table_Interval_Index_N(txv, n_points, t_m);
            // With a constant step, h is the nearest point counted from 1: Thmin 10, Step 0.5 and
            // a peak at 11.2 give int(2.4 + 1.5) = 3, the point at 11.0. A zero step gives 0 and
            // is dropped here.
            if (h < 1 || h > n_points) continue;  // a peak off the pattern's points selects none
            bool present = false;
            for (std::size_t j = list.size(); j-- > 0;) {
                if (list[j] == h) {
                    present = true;
                    break;
                }
                // In an ascending list, everything before a smaller entry is smaller too, so the
                // search from the end can stop here.
                if (list[j] < h) break;
            }
            if (!present && list.size() < std::size_t(n_points)) list.push_back(h);
        }
    }
}

// The reflections (first..last) that contribute to point i, from its packed KR entry; none
// when the entry is empty.
void Point_Reflection_Window(const Refinement_Job& job, const Pattern_View& v, int i, int& first, int& last) {
    // The entry packs first + last * MaxREFLX: with MaxREFLX 1000, 15012 gives first 12 and last
    // 15. An entry of 0 or of exactly MaxREFLX counts as empty and leaves 0 and 0, over which the
    // callers' loops do not run.
    const int maxreflx = job.Refinement_Limits.MaxREFLX;
    const int k = job.Pattern_Point_Arrays.KR(i - 1, v.c);
    first = last = 0;
    if (maxreflx <= 0 || k == 0 || k == maxreflx) return;
    first = k % maxreflx;
    last = (k / maxreflx) % maxreflx;
}

// The reflections of the phase that contribute to point i, at most MaxOVERL of them: their
// first and last storage indices in the pattern's list (where their positions are read) and
// the selection numbers of the first and last (the NRef columns). Kalpha2 lines (kind 2) sit
// between the Kalpha1 ones in storage and take no selection number, so the two numberings
// differ as soon as the pattern has a doublet.
struct Contributing_Reflections {
    int First_Stored = 0, Last_Stored = 0;
    int First_Number = 0, Last_Number = 0;
    int Count = 0;
};

// Whether stored reflection m is one of the phase's that the file lists at a point: in 2theta
// the Kalpha1 lines only, in time of flight every one.
bool Listed_At_Point(const Refinement_Job& job, const Pattern_View& v, int m) {
    // Reflections_At_Point counts with this test and Write_Point_Contributions fills its buffer
    // with it. They must agree, as the buffer has room for MaxOVERL values and relies on that
    // count's limit.
    const int code = job.Reflection_Arrays.IREFS(m - 1, v.c);
    return reflection_phase(code) == v.phase && (v.p->Uni != 0 || reflection_kind(code) == 1);
}

Contributing_Reflections Reflections_At_Point(const Refinement_Job& job, const Pattern_View& v, int i,
                                              const std::vector<int>& selection, int c) {
    const int max_overlap = std::max(job.Refinement_Limits.MaxOVERL, 0);
    Contributing_Reflections r;
    int first = 0, last = 0;
    Point_Reflection_Window(job, v, i, first, last);
    for (int m = std::max(first, 1); m <= std::min(last, c); ++m) {
        if (!Listed_At_Point(job, v, m)) continue;
        // Stopping before the next one is recorded keeps Last_Stored on the last reflection that
        // fits, so the writer's loop ends there too.
        if (r.Count >= max_overlap) break;
        if (r.Count == 0) r.First_Stored = m;
        r.Last_Stored = m;
        ++r.Count;
    }
    if (r.Count > 0) {
        r.First_Number = selection[std::size_t(r.First_Stored - 1)];
        r.Last_Number = selection[std::size_t(r.Last_Stored - 1)];
    }
    return r;
}

// One record per listed point: its numbers, intensities and positions, then the contributions
// of the phase's reflections to it in blocks of eight.
void Write_Point_Contributions(const Refinement_Job& job, const Pattern_View& v, runtime::Whole_File& file,
                               const std::vector<int>& list, const std::vector<int>& selection, int c) {
    const auto& ra = job.Reflection_Arrays;
    const auto& pa = job.Pattern_Point_Arrays;
    const Pattern_Record& p = *v.p;
    const int u = file.Unit();
    // The last point of the list gets no record: four listed points give three. The header's Npoi
    // is formed the same way, and the two must change together.
    const int npoi = std::max(int(list.size()) - 1, 0);
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    const int max_overlap = std::max(job.Refinement_Limits.MaxOVERL, 0);
    std::vector<float> contributions(std::size_t(max_overlap), 0.0f);
    const float scale = v.pp->Profile_Value[slot(1)];
    // Time of flight with a single phase puts the net observed intensity first and YC third;
    // otherwise the summed contributions come first and the net observed intensity third.
    const bool observed_first = p.Uni == 1 && nph == 1;
    const int refs_rows = int(std::min<std::int64_t>(ra.REFS.Rows, c));
    // Gives 0 for storage index 0, which a point without contributing reflections has as its first
    // and last.
    auto refs_position = [&](int m) { return m >= 1 && m <= refs_rows ? refs(job, v, m, 2) : 0.0f; };
    for (int n = 1; n <= npoi; ++n) {
        const int i = list[std::size_t(n - 1)];
        const float x = pa.TXV(i - 1, v.c);
        const float b = Refinement_Broadening::Point_Background(job, i, v.t);
        const float y = std::max(0.0f, pa.Y(i - 1, v.c) - b);
        const float sigma2 = pa.VAR(i - 1, v.c);
        const Contributing_Reflections r = Reflections_At_Point(job, v, i, selection, c);
        int count = 0;
        float sum = 0.0f;
        // Walks storage between the two ends and skips lines of other phases or kinds lying
        // between them; when nothing contributes, First_Stored is 0 and the loop does not start.
        for (int m = r.First_Stored; m >= 1 && m <= r.Last_Stored; ++m) {
            if (!Listed_At_Point(job, v, m)) continue;
            const float cm = p.Uni == 0 ? cw_contribution(job, v, m, x) : tof_contribution(job, v, m, x);
            contributions[std::size_t(count++)] = cm;
            sum += scale * cm * ra.FF(m - 1, v.c);
        }
        if (observed_first)
            file.Check(runtime::Write(u, "(4I6,7F12.3)", n, i, r.First_Number, r.Last_Number, y, sigma2, pa.YC(i - 1, v.c),
                                      b, x, refs_position(r.First_Stored), refs_position(r.Last_Stored)));
        else
            file.Check(runtime::Write(u, "(4I6,7F12.3)", n, i, r.First_Number, r.Last_Number, sum, sigma2, y, b, x,
                                      refs_position(r.First_Stored), refs_position(r.Last_Stored)));
        // The 24 blanks match the four I6 columns above, so the contributions line up under the
        // real numbers. A point with none gets no second line.
        if (count > 0)
            file.Check(runtime::Write(u, "(24X,8F12.4)",
                                      std::span<const float>(contributions.data(), std::size_t(count))));
    }
}

}  // namespace

void Write_Reflection_Contributions_File(Refinement_Job& job, int t, int points) {
    if (t < 1 || t > Max_Patterns) return;
    const auto& ra = job.Reflection_Arrays;
    const auto& pa = job.Pattern_Point_Arrays;
    Pattern_View v;
    v.t = t;
    v.c = t - 1;
    v.p = &job.Per_Pattern_Block[std::size_t(t - 1)];
    const Pattern_Record& p = *v.p;
    v.dtt2 = p.Pattern_Value[2] + p.Dtt2_i;
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);

    int c = 0;
    // The phases share one reflection list, so its length is the sum of their counts, held to the
    // rows that exist. This also sizes the selection numbers, which are indexed by storage
    // position.
    for (int q = 1; q <= nph; ++q) c += std::max(p.Phase[std::size_t(q - 1)].Reflection_Count, 0);
    c = int(std::min<std::int64_t>(c, std::min(ra.IREFS.Rows, ra.REFS.Rows)));
    const int n_points = int(std::clamp<std::int64_t>(points, 0, std::min({pa.TXV.Rows, pa.Y.Rows, pa.KR.Rows})));

    std::vector<int> selection(std::size_t(c), 0);
    std::vector<int> list;
    list.reserve(std::size_t(n_points));
    Select_Reflections_And_Points(job, v, c, n_points, selection, list);
    if (v.phase > 0) {
        v.pp = &p.Phase[std::size_t(v.phase - 1)];
        // A phase profile of 0 means the pattern's own, the same rule as in the selection pass.
        v.npr = v.pp->Npr != 0 ? v.pp->Npr : p.Npr;
    }

    runtime::Whole_File file;
    if (!Open_Whole_Job_File(job, file, Reflection_Contributions_File_Name(job, t), runtime::Free_Unit(), false)) return;
    const int u = file.Unit();
    const int f = int(list.size());
    const int npoi = std::max(f - 1, 0);
    // Neff: the last reflection of the last point written, in the numbering of the NRef columns.
    const int neff = f >= 2 && v.phase > 0 ? Reflections_At_Point(job, v, list[std::size_t(f - 2)], selection, c).Last_Number : 0;
    file.Check(runtime::Write(u, "(A)", "! Npoi  Neff x-unit"));
    file.Check(runtime::Write(u, "(3I6)", npoi, neff, p.Uni));
    // Without a profile-matching phase the view's phase record is still null, so the file must end
    // after its two header lines; a pattern with Uni 2 ends there as well.
    if (p.Uni == 2 || v.phase == 0) {
        Commit_Whole_Job_File(file);
        return;
    }
    file.Check(runtime::Write(u, "(A,A)", "!    N   (i)  NRef1  NRef2   yobs(i)   sigma2(i)     ycal(i)    backg(i)      ",
                              p.Uni == 1 ? "   TOF        TOF1        TOF2" : "2theta     2theta1     2theta2"));
    file.Check(runtime::Write(u, "(A)", "!            jLPC_x_Omega(i)(Nref1:Nref2)   ->       Blocks of eight contributions"));
    Write_Point_Contributions(job, v, file, list, selection, c);
    Commit_Whole_Job_File(file);
}

}  // namespace Refinement_Output
