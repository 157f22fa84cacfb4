/*
 * Builds the background that each pattern starts from, in two passes over the patterns whose Int
 * is off. The first pass loads the additional profiles into a store kept in the job. The second
 * fills the pattern's BK column from a formula, from interpolated points or from a file, and then
 * adds the stored profiles, each times its coefficient. The passes share the store and the pattern
 * records, so the first must run before the second. Where input makes the run impossible to
 * continue, the open unit is closed and the program stops with a message.
 */
#include "refinement/setup/background_files.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_splines.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Read_Background_File reads this unit but does not open it: it relies on Open_Job_Files to have
// connected it. The profile files take a free unit instead, so they do not depend on this number.
constexpr int Background_File_Unit = 12;
constexpr int Background_File_Option = 12;
// Counted from 1, so profile k has its coefficient at index 289 + k of Pattern_Value: profile 1 at
// 290, profile 3 at 292. The listing in pass 1 and the sum in pass 2 both derive their index from
// this constant.
constexpr int Profile_Coefficient_Place = 291;  // pattern place of profile 1's coefficient

// Pattern numbers run from 1 and the block from 0. The number is not checked here, so a caller
// must pass n of at least 1; the loops in this file take theirs from patterns().
Pattern_Record& pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }
int patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
int profile_count(const Pattern_Record& p) { return std::clamp(p.N_Background_Profiles, 0, Max_Background_Profiles); }
bool asks_for_profiles(const Pattern_Record& p) { return p.MORE == 2 || p.MORE == 3; }

// Points of pattern n that the point arrays hold.
int point_count(const Refinement_Job& job, const Pattern_Record& p) {
    // The smaller of the two row counts is the limit, because the loops index BK and TXV with the
    // same point number. A negative NPTS becomes 0, which makes those loops do nothing.
    const auto rows = job.Pattern_Point_Arrays.BK.Rows;
    return static_cast<int>(std::clamp<std::int64_t>(p.NPTS, 0, std::min(rows, job.Pattern_Point_Arrays.TXV.Rows)));
}

[[noreturn]] void stop(const std::string& text) {
    Stop_With_Warning(text);
}

// --- pass 1: additional background profiles --------------------------------------------

// Profile k of pattern n from its file on `unit` into the store.
void read_profile(Refinement_Job& job, int unit, const std::string& name, Pattern_Record& p, int n, int k) {
    // The store may hold fewer points than the pattern has, so the smaller count bounds both ways
    // of reading below.
    const int npts = std::min(point_count(job, p), job.Background_Profile_Store.Points);
    std::string line;
    // The header is skipped unread: six lines for Ins 10, one line otherwise. Reading the data
    // from the wrong line would shift or spoil the values.
    const int header_lines = p.Ins == 10 ? 6 : 1;
    for (int h = 0; h < header_lines; ++h)
        if (!runtime::Read_Line(unit, line).ok()) {
            runtime::Close(unit);
            stop(" Input error: additional background file ends within its header: " + name);
        }
    if (p.Ins == 10) {
        std::vector<bool> nulls;
        for (int i = 1; i <= npts; ++i) {
            float x = 0.0f, v = 0.0f;
            const runtime::Io_Result r = runtime::Read_List_Nulls(unit, nulls, x, v);
            // A point whose value is missing, unreadable or not finite is reported and skipped,
            // and the run goes on. The store was filled with zeros when it was made, so such a
            // point adds nothing to the background. A missing abscissa alone does no harm, because
            // x is not used.
            if (!r.ok() || nulls[1] || !std::isfinite(v)) {
                Write_Screen_Message(runtime::Format("(A,I6)", " Read background has been nullified at point: ", i));
                continue;
            }
            job.Background_Profile_Store.At(i, k, n) = v;
        }
        return;
    }
    if (npts <= 0) return;
    // The values go straight into the store, which needs the points of one profile to lie next to
    // each other in memory. The return above for zero points keeps At(1, k, n) from being asked
    // for an element that does not exist.
    std::span<float> values(&job.Background_Profile_Store.At(1, k, n), std::size_t(npts));
    const runtime::Io_Result r = runtime::Read_List(unit, values);
    bool finite = std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
    if (!r.ok() || !finite) {
        // Unlike the Ins 10 form, one bad value here condemns the whole profile. The unit has to
        // be closed before stop, since stop does not come back to the caller that would otherwise
        // close it.
        std::fill(values.begin(), values.end(), 0.0f);
        const std::string text = " Error reading background profile in the file: " + name;
        Write_Screen_Message(text);
        runtime::Close(unit);
        stop(text);
    }
}

void read_profiles_of_pattern(Refinement_Job& job, int n) {
    Pattern_Record& p = pattern(job, n);
    // Called for each pattern that asks for profiles, yet the store is made just once in the pass:
    // its extents cover the whole job from the first call, so later calls return early and leave
    // the profiles already read in place.
    Make_Background_Profile_Store(job);
    const int count = profile_count(p);
    for (int k = 1; k <= count; ++k) {
        const std::string name = Additional_Profile_File_Name(job, n, k);
        const int unit = runtime::Free_Unit();
        if (unit <= 0 || !runtime::Open(unit, name).ok()) {
            Write_Screen_Message(" Error opening the file: " + name);
            stop(" Error opening additional background file: " + name);
        }
        read_profile(job, unit, name, p, n, k);
        runtime::Close(unit);
    }
    runtime::Write(Listing_Unit, "(/,A,I2)", " => Additional background profiles read : ", count);
    runtime::Write_Line(Listing_Unit, "    Coefficients of the linear combination and codes : ");
    // These spans show the same places that pass 2 multiplies by, so the listing gives the
    // coefficients actually used, followed by their codes, ten to a line.
    const std::size_t first = Profile_Coefficient_Place - 1;
    const std::span<const float> values(p.Pattern_Value.data() + first, std::size_t(count));
    const std::span<const float> codes(p.Pattern_Code.data() + first, std::size_t(count));
    runtime::Write_Line(Listing_Unit, runtime::Format("(10F12.4)", values));
    runtime::Write_Line(Listing_Unit, runtime::Format("(10F12.4)", codes));
    runtime::Write_Line(Listing_Unit, "");
    for (int k = 1; k <= count; ++k)
        runtime::Write_Line(Listing_Unit, "    Background profile #" + std::to_string(k) +
                                              " read from file: " + Additional_Profile_File_Name(job, n, k));
    runtime::Write_Line(Listing_Unit, " ");
}

// --- pass 2: the starting background -----------------------------------------------------

// Value of Bck_k (k from 0).
float bck(const Pattern_Record& p, int k) { return p.Pattern_Value[std::size_t(13 + k)]; }

float debye_terms(const Pattern_Record& p, float x) {
    // Q = 4 pi sin(theta) / lambda
    float q = 12.566371f * LTMD_Numerics::Sine_Deg_Single(0.5f * x) / p.Lambda1;
    if (!std::isfinite(q)) q = 0.0f;
    float sum = 0.0f;
    for (int k = 1; k <= 6; ++k) {
        // Amplitudes are Bck_12 to Bck_17 and their distances Bck_18 to Bck_23, so term 1 pairs
        // Bck_12 with Bck_18. They follow the twelve polynomial coefficients, which lets both
        // parts be used together. Near z = 0 the limit of sin(z)/z, which is 1, replaces the
        // division.
        const float z = q * bck(p, 17 + k);
        const float amplitude = bck(p, 11 + k);
        sum += std::fabs(z) < 1.0e-4f ? amplitude : amplitude * std::sin(z) / z;
    }
    return sum;
}

float cosine_series(const Pattern_Record& p, float x) {
    // For Uni 1 the abscissa is scaled so that Thmax corresponds to 180 degrees; otherwise x is
    // already used as an angle. With Thmax = 20000 and x = 10000, the first cosine is taken at 90
    // degrees and the second at 180.
    const float u = p.Uni == 1 ? 180.0f / p.Thmax : 1.0f;
    float sum = bck(p, 0);
    for (int k = 1; k <= 17; ++k) sum += bck(p, k) * LTMD_Numerics::Cosine_Deg_Single(static_cast<float>(k) * u * x);
    return sum;
}

float chebychev_series(const Pattern_Record& p, float x) {
    const float span = p.Thmax - p.Thmin;
    // A pattern of one abscissa has no width: its point counts as the start of the range.
    float s = span != 0.0f ? 2.0f * (x - 0.5f * (p.Thmax + p.Thmin)) / span : -1.0f;
    // Rounding, or a point just outside the range, can push s past the ends, where acos gives no
    // number. The negated test also turns an undefined s into -1.
    if (!(s >= -1.0f)) s = -1.0f;
    if (s > 1.0f) s = 1.0f;
    // cos(k * acos(s)) is the Chebychev polynomial of order k. For a range of 10 to 110 and x =
    // 35, s is -0.5; the second-order term is then cos(240 degrees) = -0.5, the same as 2 * s * s
    // - 1.
    const float theta = std::acos(s);
    float sum = bck(p, 0);
    for (int k = 1; k <= 23; ++k) sum += bck(p, k) * std::cos(static_cast<float>(k) * theta);
    return sum;
}

// First point of the interpolation: the point nearest the first background position, or 1.
int first_interpolated_point(const Pattern_Record& p, std::span<const float> txv, int npts) {
    const float p1 = p.Background_Position[0];
    // The negated comparison sends an undefined position to point 1 along with those below Thmin.
    if (!(p1 >= p.Thmin)) return 1;
    if (p.Constant_Step) {
        // The 1.5 is 1 for counting from 1 plus 0.5 for rounding, as the cast cuts off the
        // fraction. With Thmin = 10, Step = 0.05 and a position of 10.12, m is 3.9 and gives point
        // 3, at 10.10. The limit is tested before the cast, so a huge or undefined quotient is
        // never converted to an integer.
        const float m = (p1 - p.Thmin) / p.Step + 1.5f;
        if (!(m < static_cast<float>(npts))) return std::max(npts, 1);
        return std::max(1, static_cast<int>(m));
    }
    return std::max(1, LTMD_Numerics::Table_Interval_Index_N(txv, npts, p1));
}

// Positions and heights of the background points with the point appended at Thmax when
// `append`; the appended height has a place of its own, so the first additional profile's
// coefficient (place 14 + 277) is never touched.
int background_points(Pattern_Record& p, bool append_at_or_below, std::vector<float>& position,
                      std::vector<float>& height) {
    const int n = std::clamp(p.Nba, 0, Max_Background_Points);
    position.resize(Background_Position_Slots);
    height.resize(Background_Position_Slots);
    for (int j = 0; j < n; ++j) {
        position[std::size_t(j)] = p.Background_Position[std::size_t(j)];
        height[std::size_t(j)] = bck(p, j);
    }
    if (n == 0) return 0;
    const float last = p.Background_Position[std::size_t(n - 1)];
    // The linear form also appends when the last position equals Thmax; the spline form does not,
    // since two equal positions would give it an interval of zero width.
    const bool append = append_at_or_below ? last <= p.Thmax : p.Thmax > last;
    if (!append) return n;
    // Nba is left as it was, so a second call finds the same n and writes the same slot again
    // rather than adding one more point. The slot count must leave room for this extra point.
    p.Background_Position[std::size_t(n)] = p.Thmax;
    p.Appended_Background_Height = bck(p, n - 1);
    position[std::size_t(n)] = p.Thmax;
    height[std::size_t(n)] = p.Appended_Background_Height;
    return n + 1;
}

void linear_interpolation(Pattern_Record& p, std::span<const float> txv, std::span<float> bk, int npts) {
    std::vector<float> position, height;
    const int m = first_interpolated_point(p, txv, npts);
    // Points up to and including m lie before the interpolated stretch and take the first height.
    // The loop below starts at m again and overwrites that point.
    for (int i = 1; i <= std::min(m, npts); ++i) bk[std::size_t(i - 1)] = bck(p, 0);
    const int count = background_points(p, true, position, height);
    auto P = [&](int j) { return position[std::size_t(j - 1)]; };
    auto B = [&](int j) { return height[std::size_t(j - 1)]; };  // height of point j
    int start = 2;
    for (int i = m; i <= npts; ++i) {
        const float x = txv[std::size_t(i - 1)];
        int j = start;
        while (j <= count && !(P(j) > x)) ++j;
        if (j > count) {
            // Beyond the last position (x at Thmax itself): the last height holds.
            if (count >= 1) bk[std::size_t(i - 1)] = B(count);
            continue;
        }
        const float dp = P(j) - P(j - 1);
        // Two positions closer than 0.0001 count as one, which avoids dividing by almost nothing;
        // the height of the left one is used. This covers a last position equal to Thmax, which
        // appears twice after the append.
        const float slope = std::fabs(dp) <= 1.0e-4f ? 0.0f : (B(j) - B(j - 1)) / dp;
        bk[std::size_t(i - 1)] = B(j - 1) + (x - P(j - 1)) * slope;
        // The next point searches from the interval before this one, never before point 2.
        start = std::max(2, j - 1);
    }
    // The last point takes the height of the point before it, replacing whatever the loop gave it.
    // A single-point pattern has no such neighbour and is left alone.
    if (npts >= 2) bk[std::size_t(npts - 1)] = bk[std::size_t(npts - 2)];
}

void spline_interpolation(Pattern_Record& p, std::span<const float> txv, std::span<float> bk, int npts) {
    std::vector<float> position, height, second;
    const int m = first_interpolated_point(p, txv, npts);
    for (int i = 1; i <= std::min(m, npts); ++i) bk[std::size_t(i - 1)] = bck(p, 0);
    const int count = background_points(p, false, position, height);
    // A curve needs two points. With fewer, just the points up to m have been set and the rest of
    // the column is not touched.
    if (count < 2) return;
    second.resize(Background_Position_Slots);
    // End slopes this large are the usual sign for a natural spline, with zero second derivative
    // at both ends. The second derivatives depend on the points alone, so they are computed once,
    // ahead of the loop.
    LTMD_Numerics::Spline_Second_Derivatives(position, height, count, 9.9e32f, 9.9e32f, second);
    for (int i = m; i <= npts; ++i)
        LTMD_Numerics::Evaluate_Cubic_Spline(position, height, second, count, txv[std::size_t(i - 1)],
                                             bk[std::size_t(i - 1)]);
}

void starting_background(Refinement_Job& job, int n) {
    Pattern_Record& p = pattern(job, n);
    const int npts = point_count(job, p);
    const std::span<const float> txv = job.Pattern_Point_Arrays.TXV.Column(n - 1);
    const std::span<float> bk = job.Pattern_Point_Arrays.BK.Column(n - 1);
    // The sign and the size of the model number are held apart, and both are needed to choose a
    // model: 1 means a background file when positive, but the polynomial with the Debye-like terms
    // when negative. Positive numbers from 2 up are counts of points for linear interpolation,
    // negative ones from 6 up for the spline.
    const bool negative = p.Nba_Sign < 0;
    const int nba = p.Nba;

    const bool polynomial = (!negative && nba == 0) || (negative && (nba == 1 || nba == 3));
    if (polynomial) {
        for (int i = 0; i < npts; ++i) {
            const float x = txv[std::size_t(i)];
            float b = Polynomial_Background(&p.Pattern_Value[13], p.Bkpos, x);
            if (negative && nba == 1) b += debye_terms(p, x);
            bk[std::size_t(i)] = b;
        }
    } else if (negative && nba == 4) {
        for (int i = 0; i < npts; ++i) bk[std::size_t(i)] = cosine_series(p, txv[std::size_t(i)]);
    } else if (negative && nba == 5) {
        for (int i = 0; i < npts; ++i) bk[std::size_t(i)] = chebychev_series(p, txv[std::size_t(i)]);
    } else if ((!negative && nba == 1) || (negative && nba == 2)) {
        Read_Background_File(job, n);
    } else if (!negative && nba >= 2) {
        linear_interpolation(p, txv, bk, npts);
    } else if (negative && nba >= 6) {
        spline_interpolation(p, txv, bk, npts);
    }

    // The profiles are added to BK, so this must follow the model above, which sets the base. The
    // store is checked for existence and for this pattern, and the loops stay within its extents
    // as well as the pattern's.
    if (asks_for_profiles(p) && job.Background_Profile_Store.Allocated() && n <= job.Background_Profile_Store.Patterns) {
        const int count = std::min(profile_count(p), job.Background_Profile_Store.Profiles);
        const int points = std::min(npts, job.Background_Profile_Store.Points);
        for (int k = 1; k <= count && points > 0; ++k) {
            const float c = p.Pattern_Value[std::size_t(Profile_Coefficient_Place - 2 + k)];
            const float* profile = &job.Background_Profile_Store.At(1, k, n);
            for (int i = 0; i < points; ++i) bk[std::size_t(i)] += c * profile[i];
        }
    }
}

}  // namespace

void Make_Background_Profile_Store(Refinement_Job& job) {
    int points = 0, profiles = 0;
    for (int n = 1; n <= patterns(job); ++n) {
        // Each extent is the largest found in any pattern, so one block serves patterns of
        // different size; the shorter ones leave zeros at the end.
        points = std::max(points, point_count(job, pattern(job, n)));
        profiles = std::max(profiles, profile_count(pattern(job, n)));
    }
    const int npatt = patterns(job);
    Background_Profile_Store_Record& s = job.Background_Profile_Store;
    if (s.Allocated() && s.Points >= points && s.Profiles >= profiles && s.Patterns >= npatt) return;
    s.Points = points;
    s.Profiles = profiles;
    s.Patterns = npatt;
    // Making the store anew sets it to zero and drops what it held. Two patterns, at most 3
    // profiles and 1000 points give 6000 values, or 24000 bytes in the count below.
    s.Value.assign(std::size_t(points) * std::size_t(profiles) * std::size_t(npatt), 0.0f);
    job.Array_Memory_Total += 4 * static_cast<std::int64_t>(s.Value.size());
}

void Read_Additional_Background_Profiles(Refinement_Job& job) {
    // A new set-up is a new run: no profile of an earlier job may stay in the store. Its bytes
    // left the model's count when the job's arrays were allocated anew.
    job.Background_Profile_Store = Background_Profile_Store_Record{};
    for (int n = 1; n <= patterns(job); ++n) {
        const Pattern_Record& p = pattern(job, n);
        if (p.Int || !asks_for_profiles(p)) continue;
        read_profiles_of_pattern(job, n);
    }
}

void Compute_Starting_Background(Refinement_Job& job) {
    for (int n = 1; n <= patterns(job); ++n) {
        if (pattern(job, n).Int) continue;
        starting_background(job, n);
    }
}

void Set_Up_Backgrounds(Refinement_Job& job) {
    // Reading comes first because pass 2 adds whatever the store holds at that moment.
    Read_Additional_Background_Profiles(job);
    Compute_Starting_Background(job);
}

void Read_Background_File(Refinement_Job& job, int n) {
    Pattern_Record& p = pattern(job, n);
    // Cleared first so that the test after the call sees an error of this opening and not one left
    // over from earlier work.
    job.Job_Error = false;
    Open_Job_Files(job, Background_File_Option, n, 0);
    if (job.Job_Error) stop(job.Job_Error_Message);
    const std::string name = runtime::Connected_Name(Background_File_Unit).value_or(job.Job_File_State.Current_File_Name);
    const int npts = point_count(job, p);
    const std::span<float> bk = job.Pattern_Point_Arrays.BK.Column(n - 1).first(std::size_t(npts));
    // A value the refinement cannot use (unreadable, not finite, or on a line whose abscissa
    // lies off the pattern) stops the run here, with the file and the line, instead of an
    // unusable background that ends the run later with a singular matrix.
    auto shown = [](float x) { return std::string(Trim_Blanks(runtime::Format("(G14.6)", x))); };
    auto refuse = [&](int line_number, const std::string& what) {
        runtime::Close(Background_File_Unit);
        stop(" Error in the background file " + name + ", line " + std::to_string(line_number) + ": " + what);
    };
    std::string line;
    int line_number = 1;
    runtime::Io_Result r = runtime::Read_Line(Background_File_Unit, line);
    if (r.end_of_file()) {
        runtime::Close(Background_File_Unit);
        stop(" End of file *.BAC ");
    }
    if (r.ok() && p.Constant_Step && npts > 0) {
        // Any number of values per line; the points not given (null values) keep what they held.
        std::vector<float> values;
        std::vector<bool> nulls;
        int c = 0;
        // Each turn reads a new line, so a line that sets no point cannot hold the loop up: the
        // file runs out and the run stops.
        while (c < npts) {
            if (!runtime::Read_Line(Background_File_Unit, line).ok()) {
                runtime::Close(Background_File_Unit);
                stop(" End of file *.BAC ");
            }
            ++line_number;
            const std::span<float> rest = bk.subspan(std::size_t(c));
            values.assign(rest.begin(), rest.end());
            const runtime::Io_Result read = runtime::Read_List_Nulls(line, nulls, values);
            // The items of this line end after the last one it gave a value.
            int used = 0;
            // With c = 10 and a line of three numbers, used becomes 3 and points 11 to 13 take
            // them. Gaps between given values still count, since it is the last given place that
            // matters.
            for (int i = 0; i < int(values.size()); ++i)
                if (!nulls[std::size_t(i)]) used = i + 1;
            if (!read.ok() && !read.end_of_file())
                refuse(line_number, "a value that cannot be read as a number after point " + std::to_string(c + used));
            for (int i = 0; i < used; ++i) {
                if (nulls[std::size_t(i)]) continue;
                if (!std::isfinite(values[std::size_t(i)]))
                    refuse(line_number, "the value of point " + std::to_string(c + i + 1) + " is not a finite number");
                rest[std::size_t(i)] = values[std::size_t(i)];
            }
            // A line of null values only ("," or "2*") passes as many points as it names.
            c += std::max(used, read.ok() ? int(values.size()) : 0);
        }
    } else if (r.ok() && !p.Constant_Step) {
        // Abscissa-value lines, in the pattern's range give or take a tenth of it and a step
        // (a zero shift moves them): a line far off belongs to another pattern.
        const float span = p.Thmax - p.Thmin;
        // A range of 10 to 110 with 1001 points gives 10 + 0.1 = 10.1, so abscissas from -0.1 to
        // 120.1 are accepted.
        const float slack = 0.1f * std::fabs(span) + (npts > 1 ? std::fabs(span) / float(npts - 1) : 1.0f);
        int c = 0;
        std::vector<bool> nulls;
        while (c < npts && runtime::Read_Line(Background_File_Unit, line).ok()) {
            ++line_number;
            const std::string_view text = Trim_Left(line);
            // Comment lines are passed over but still counted, so the line number in a message
            // matches the file.
            if (!text.empty() && text.front() == '!') continue;
            float x = 0.0f, v = 0.0f;
            if (!runtime::Read_List_Nulls(text, nulls, x, v).ok() || nulls[0] || nulls[1]) {
                // A blank line ends the points; anything else that is no pair of numbers is refused.
                if (Trim_Blanks(text).empty()) break;
                refuse(line_number, "no abscissa and background value");
            }
            if (!std::isfinite(x) || !std::isfinite(v)) refuse(line_number, "a value that is not a finite number");
            if (!(x >= std::min(p.Thmin, p.Thmax) - slack && x <= std::max(p.Thmin, p.Thmax) + slack))
                refuse(line_number, "the abscissa " + shown(x) + " is off the pattern's range " + shown(p.Thmin) +
                                        " to " + shown(p.Thmax));
            // The value goes to the next point in file order. Its abscissa serves the range check
            // alone; nothing is looked up or interpolated, so the lines must follow the order of
            // the pattern's points.
            bk[std::size_t(c++)] = v;
        }
    }
    runtime::Close(Background_File_Unit);
}

float Polynomial_Background(const float* B, float bkpos, float x) {
    // bkpos is the origin of the series and must not be zero. At x = bkpos every power but the
    // first vanishes and the nine-term part is just B[0]. With bkpos = 40 and x = 60, t is 0.5, so
    // B[1] counts by 0.5 and B[2] by 0.25.
    const float t = x / bkpos - 1.0f;
    float sum = 0.0f, power = 1.0f;
    for (int k = 0; k <= 8; ++k) {
        sum += B[k] * power;
        power *= t;
    }
    // The inverse powers are meaningless at x = 0 and are left out there.
    if (x != 0.0f) sum += B[9] / x + B[10] / (x * x) + B[11] / (x * x * x);
    return sum;
}

}  // namespace Refinement_Setup
