// The graphics file of the plotter and the difference plot of a resonant pattern against its
// non-resonant reference on a common reciprocal-space grid.
#include "refinement/output/graphics_file.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/point_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// Writes curves as a text graphics file and builds from two patterns the curves of their
// difference plot. Write_Difference_Plot_File limits the point counts, corrects both patterns with
// corrected_profile, scales the first to the second, brings all four profiles onto one grid with
// Resample_To_Regular_Grid and subtracts them. The same work vectors are overwritten from step to
// step, so the order of the steps matters. Write_Graphics_File then writes the frame and the
// curves, leaving the opening and committing of the file to its caller.
constexpr int Graphics_Unit = 31;

// Settings that are the same for each plot; they stand between the axis limits and the number of
// patterns.
const char* const Fixed_Header_Lines[] = {
    "# X AND Y GRADUATIONS:   6  8  5  5",
    "# WRITE TEXT (X grad., Y grad. , Yneg. grad. , file_name):   1  1  1  1",
    "# GRID (X and Y):            0  0",
    "# FRAME FEATURES:           0.70    3    3    1    4    3",
    "# DRAW ERROR BARRS       :  N",
    "# MAIN TITLE COLOR       :  RGB(  0,  0,  0)",
    "# X LEGEND COLOR         :  RGB(  0,  0,  0)",
    "# Y LEGEND COLOR         :  RGB(  0,  0,  0)",
    "# X GRADUATIONS COLOR    :  RGB(  0,  0,  0)",
    "# Y GRADUATIONS COLOR    :  RGB(  0,  0,  0)",
    "# BACKGROUND SCREEN COLOR:  RGB(240,202,166)",
    "# BACKGROUND TEXT COLOR  :  RGB(255,  0,  0)",
    "# BACKGROUND PLOT COLOR  :  RGB(255,255,255)",
    "# PLOT FRAME COLOR       :  RGB(  0,  0,  0)",
};

// Turns the pattern number, counted from 1, into an index without a check, so t must be from 1 to
// Max_Patterns.
Pattern_Record& pattern_record(Refinement_Job& job, int t) { return job.Per_Pattern_Block[std::size_t(t - 1)]; }

// Points of pattern t that the point arrays hold.
int held_points(Refinement_Job& job, int t, int given) {
    const auto& a = job.Pattern_Point_Arrays;
    // The range test comes before pattern_record is used below, which would otherwise index
    // outside the block.
    if (t < 1 || t > Max_Patterns || a.TXV.Columns < t || a.Y.Columns < t || a.YC.Columns < t) return 0;
    const std::int64_t rows = std::min({a.TXV.Rows, a.Y.Rows, a.YC.Rows});
    // The smallest of the three counts wins: 5000 asked for, NPTS = 4800 and 10000 rows give 4800.
    // A negative count becomes 0.
    return int(std::clamp<std::int64_t>(std::min(given, pattern_record(job, t).NPTS), 0, rows));
}

std::string data_file(Refinement_Job& job, int t) { return std::string(Trim_Right(pattern_record(job, t).Data_File_Name)); }

// The corrected observed and calculated intensities of pattern t on its reciprocal-space
// abscissae s = sin(theta) / Lambda1 (1/(2d)), the quantity the file's X legend names; returns
// the sum of the calculated ones. A point at theta = 0 (no Lorentz-polarisation factor) keeps 0
// in both.
double corrected_profile(Refinement_Job& job, int t, int points, std::vector<float>& s, std::vector<float>& o, std::vector<float>& c) {
    // The three vectors must already hold at least points elements; they are filled by index and
    // not resized.
    const Pattern_Record& p = pattern_record(job, t);
    const auto& a = job.Pattern_Point_Arrays;
    const float k = p.Rpolarz;
    double sum = 0.0;
    for (int i = 0; i < points; ++i) {
        // The abscissa is the full angle, so the zero shift is taken off before halving.
        const float theta = 0.5f * (a.TXV(i, t - 1) - p.Pattern_Value[0]);
        const float sn = LTMD_Numerics::Sine_Deg_Single(theta), cs = LTMD_Numerics::Cosine_Deg_Single(theta);
        // For a full angle of 60 degrees and Lambda1 = 1.54 this is 0.5 / 1.54 = 0.3247. A zero
        // wavelength gives 0 and no division.
        s[std::size_t(i)] = p.Lambda1 != 0.0f ? sn / p.Lambda1 : 0.0f;
        // The cosine of the full angle, from cos 2x = 1 - 2 sin^2 x.
        const float c2 = 1.0f - 2.0f * sn * sn;
        // With k = 0.5 and a full angle of 60 degrees: (0.5 + 0.5 * 0.25) / (2 * 0.25 * 0.866) =
        // 1.443.
        const float lp = (1.0f - k + k * c2 * c2) / (2.0f * sn * sn * cs);
        // Both intensities are divided by lp, so an infinite, undefined or zero factor is caught
        // first. The abscissa is already stored, which keeps s complete for the resampling.
        if (!std::isfinite(lp) || lp == 0.0f) {
            o[std::size_t(i)] = c[std::size_t(i)] = 0.0f;
            continue;
        }
        // The background is subtracted from the observed value only; the calculated one is divided
        // as it stands.
        o[std::size_t(i)] = (a.Y(i, t - 1) - Refinement_Broadening::Point_Background(job, i + 1, t)) / lp;
        c[std::size_t(i)] = a.YC(i, t - 1) / lp;
        sum += c[std::size_t(i)];
    }
    return sum;
}

}  // namespace

// For a job code abc, patterns 1 and 2 of nine give abc_12 and the extension, while a job of
// twelve gives abc_1_2. Without the second underscore the pairs 1, 12 and 11, 2 would share a
// name.
std::string Pattern_Pair_File_Name(const Refinement_Job& job, int first, int second, const std::string& extension) {
    const std::string a = std::to_string(first), b = std::to_string(second);
    const bool one_digit = job.Job.NPATT <= 9 && first >= 0 && first <= 9 && second >= 0 && second <= 9;
    return Job_Code(job) + "_" + a + (one_digit ? "" : "_") + b + extension;
}

// Returns false at the first line that fails and writes nothing after it. The file must already be
// open.
bool Write_Graphics_File(runtime::Whole_File& file, const Graphics_Frame& frame,
                         std::span<const Graphics_Curve> curves) {
    const int u = file.Unit();
    // Elements 2, 1 and 0 are printed as the date, with four digits for element 0, and 4, 5 and 6
    // as the time; element 3 is left out.
    const Refinement_Cycle::Date_Time_Values now = Refinement_Cycle::Current_Date_Time();
    // Passing each result through Check lets the file record the failure, and the chained
    // conditions below stop at the first false.
    auto ok = [&](const runtime::Io_Result& r) { return file.Check(r); };
    if (!ok(runtime::Write(u, "(A)", "")) || !ok(runtime::Write(u, "(A)", "# .CGF (Curvello Graphics file) created by Refinora:")) ||
        !ok(runtime::Write(u, "(A,I2.2,A,I2.2,A,I4.4,A,I2.2,A,I2.2,A,I2.2)", "# ", now[2], "-", now[1], "-", now[0],
                           "  at ", now[4], ":", now[5], ":", now[6])) ||
        !ok(runtime::Write(u, "(A)", "#")) || !ok(runtime::Write(u, "(A)", "# X SPACE:           1  0")) ||
        !ok(runtime::Write(u, "(2A)", "# MAIN LEGEND TEXT:  ", Trim_Right(frame.Main_Legend))) ||
        !ok(runtime::Write(u, "(2A)", "# X LEGEND TEXT   : ", frame.X_Legend)) ||
        !ok(runtime::Write(u, "(2A)", "# Y LEGEND TEXT   : ", frame.Y_Legend)) ||
        !ok(runtime::Write(u, "(A,4F14.6,2I4)", "# XMIN XMAX: ", frame.Xmin, frame.Xmax, frame.Xmin, frame.Xmax, 1, 1)) ||
        !ok(runtime::Write(u, "(A,4F14.6,2I4)", "# YMIN YMAX: ", frame.Ymin, frame.Ymax, frame.Ymin, frame.Ymax, 1, 1)))
        return false;
    for (const char* line : Fixed_Header_Lines)
        if (!ok(runtime::Write(u, "(A)", line))) return false;
    if (!ok(runtime::Write(u, "(A,I13,A)", "# NUMBER OF PATTERNS:", int(curves.size()), "          "))) return false;
    const std::string separator = "#" + std::string(128, '-');
    int k = 0;
    for (const Graphics_Curve& c : curves) {
        ++k;
        // The shorter of the two spans sets the length, so the number of points in the header
        // agrees with the lines that follow.
        const std::size_t n = std::min(c.X.size(), c.Y.size());
        if (!ok(runtime::Write(u, "(A)", separator)) || !ok(runtime::Write(u, "(A,I6)", "# >>>>>>>> PATTERN #: ", k)) ||
            !ok(runtime::Write(u, "(2A)", "#        FILE NAME  : ", c.File_Name)) ||
            !ok(runtime::Write(u, "(2A)", "#            TITLE  : ", c.Title)) ||
            !ok(runtime::Write(u, "(A,I10)", "#  NUMBER OF POINTS : ", int(n))) ||
            !ok(runtime::Write(u, "(2A)", "#            MARKER : ", c.Marker)) ||
            !ok(runtime::Write(u, "(2A)", "#              SIZE : ", c.Size)) ||
            !ok(runtime::Write(u, "(2A)", "#          RGBCOLOR : ", c.Colour)) ||
            !ok(runtime::Write(u, "(2A)", "#             STYLE : ", c.Style)) ||
            !ok(runtime::Write(u, "(2A)", "#         PEN WIDTH : ", c.Pen_Width)) ||
            !ok(runtime::Write(u, "(A)", "#        DATA: X Y  ")))
            return false;
        // The X field has room for three digits before the decimal point, the Y field for seven.
        for (std::size_t j = 0; j < n; ++j)
            if (!ok(runtime::Write(u, "(F10.6,F14.6)", c.X[j], c.Y[j]))) return false;
    }
    return ok(runtime::Write(u, "(A)", "# END OF FILE "));
}

// Replaces y by its linear interpolation at x0, x0 + dx and so on. X must ascend and dx must not
// be negative, since the interval search never goes back. X = 0, 1, 2 with y = 0, 10, 20, x0 =
// 0.5, dx = 0.5 and three grid points gives 5, 10, 15.
void Resample_To_Regular_Grid(int n_in, std::span<const float> X, std::span<float> y, float x0, float dx, int n_out,
                              std::span<float> scratch) {
    n_in = std::clamp(n_in, 0, int(std::min(X.size(), y.size())));
    // The result returns in y by way of scratch, so both limit the number of grid points.
    n_out = std::clamp(n_out, 0, int(std::min(y.size(), scratch.size())));
    int i = 0;  // interval [X(i), X(i+1)], 0-based; only moves forward
    for (int j = 0; j < n_out; ++j) {
        const float x = float(j) * dx + x0;
        float value = 0.0f;
        // A single input point gives a constant, and no input at all gives zeros.
        if (n_in == 1) {
            value = y[0];
        } else if (n_in > 1) {
            // A grid point outside every interval takes the nearest end value.
            value = x < X[0] ? y[0] : y[std::size_t(n_in - 1)];
            if (!(x < X[0])) {
                while (i <= n_in - 2) {
                    const float a = X[std::size_t(i)], b = X[std::size_t(i + 1)];
                    // Both ends belong to the interval, so a grid point on a shared end is found
                    // in the left one, where the interpolation gives the same value.
                    if (a <= x && x <= b) {
                        const float ya = y[std::size_t(i)], yb = y[std::size_t(i + 1)];
                        // Two equal abscissae would divide by zero; the left value is taken
                        // instead.
                        value = b > a ? ya + (x - a) * (yb - ya) / (b - a) : ya;
                        break;
                    }
                    ++i;
                }
                // When the search runs past the end, i goes back to the last interval, so that the
                // next grid point is still tested against it.
                i = std::min(i, n_in - 2);
            }
        }
        // The values are gathered apart from y, because y is still read for later grid points.
        scratch[std::size_t(j)] = value;
    }
    // Elements of y beyond the grid become zero, so no old input remains behind the result.
    std::fill(y.begin(), y.end(), 0.0f);
    std::copy_n(scratch.begin(), n_out, y.begin());
}

// Plots pattern p minus pattern q, where q is the reference that sets the intensity scale. np and
// nq are upper limits, cut to the points held.
void Write_Difference_Plot_File(Refinement_Job& job, int p, int q, int np, int nq) {
    np = held_points(job, p, np);
    nq = held_points(job, q, nq);
    const int n = std::max(np, nq);
    // At least one element is allocated, even when neither pattern has points.
    const std::size_t size = std::size_t(std::max(n, 1));
    std::vector<float> sp(size), op(size), cp(size), sq(size), oq(size), cq(size), scratch(size);
    const double sum_p = corrected_profile(job, p, np, sp, op, cp);
    const double sum_q = corrected_profile(job, q, nq, sq, oq, cq);
    // Calculated intensities of p that sum to zero leave its values unscaled.
    const float r = sum_p != 0.0 ? float(sum_q / sum_p) : 1.0f;
    // Observed and calculated values of p take the same factor, so their agreement is kept: sums
    // of 2000 for p and 3000 for q give r = 1.5.
    for (int i = 0; i < np; ++i) {
        op[std::size_t(i)] *= r;
        cp[std::size_t(i)] *= r;
    }
    float x0 = 0.0f, x_end = 0.0f, dx = 0.0f;
    if (np > 0 && nq > 0) {
        // The grid covers only the range both patterns share: 0.05 to 0.60 and 0.08 to 0.55 give
        // 0.08 to 0.55, and with n = 471 a step of 0.001. If either pattern is empty, the limits
        // stay 0.
        x0 = std::max(sp[0], sq[0]);
        x_end = std::min(sp[std::size_t(np - 1)], sq[std::size_t(nq - 1)]);
        // A grid of one point has no step.
        dx = n > 1 ? (x_end - x0) / float(n - 1) : 0.0f;
    }
    // All four profiles get n points, the larger of the two counts. sp and sq must keep their own
    // abscissae until the last of these calls.
    Resample_To_Regular_Grid(np, sp, op, x0, dx, n, scratch);
    Resample_To_Regular_Grid(nq, sq, oq, x0, dx, n, scratch);
    Resample_To_Regular_Grid(np, sp, cp, x0, dx, n, scratch);
    Resample_To_Regular_Grid(nq, sq, cq, x0, dx, n, scratch);

    // The curves reuse the work arrays: sp the grid, op the observed difference, cp the
    // calculated one, oq the difference of the two.
    float min_do = std::numeric_limits<float>::max(), max_do = -std::numeric_limits<float>::max();
    float min_dd = std::numeric_limits<float>::max();
    for (int j = 0; j < n; ++j) {
        const std::size_t k = std::size_t(j);
        sp[k] = float(j) * dx + x0;
        // op and cp must be turned into differences before min_dd is taken from them below.
        op[k] -= oq[k];
        cp[k] -= cq[k];
        min_do = std::min(min_do, op[k]);
        max_do = std::max(max_do, op[k]);
        min_dd = std::min(min_dd, op[k] - cp[k]);
    }
    // Without points the extremes still hold their starting limits, which would end up as axis
    // limits.
    if (n == 0) min_do = max_do = min_dd = 0.0f;
    // The offset moves the third curve clear of the observed one: min_do = -50 gives e = -60, so a
    // value of -5 is drawn at -65.
    const float e = 1.2f * min_do;
    // oq can be overwritten only now, after the loop above has subtracted it from op.
    for (int j = 0; j < n; ++j) oq[std::size_t(j)] = op[std::size_t(j)] - cp[std::size_t(j)] + e;

    Graphics_Frame frame;
    frame.Main_Legend = std::string(Trim_Right(job.Job.Title));
    frame.X_Legend = "SinTheta/Lambda (1/Angtr.)";
    frame.Y_Legend = "Dif-Intensity (a.u.)";
    frame.Xmin = x0;
    frame.Xmax = x_end;
    // The lower limit is the lowest point of the shifted third curve: min_dd = -10 and e = -60
    // give -70.
    frame.Ymin = min_dd + e;
    frame.Ymax = max_do;
    const std::string files = data_file(job, p) + " minus " + data_file(job, q);
    // The spans view the work vectors without copying, so these must not be changed or resized
    // before the file is written. The three curves share this grid.
    const std::span<const float> grid(sp.data(), std::size_t(n));
    const std::array<Graphics_Curve, 3> curves{{
        {" Observed: " + files, " Delta{Yobs(res)-Yobs(nres)} ", "4", "1.0", "RGB(  0,  0,255)", "0", "1", grid,
         std::span<const float>(op.data(), std::size_t(n))},
        {" Calculated: " + files, " Delta{Ycal(res)-Ycal(nres)}", "4", "0.0", "RGB(  0,  0,  0) ", "1", "1", grid,
         std::span<const float>(cp.data(), std::size_t(n))},
        {" Difference: " + files, " Difference {Delta(obs)-Delta(cal)}", "4", "0.0", "RGB(255,  0,  0) ", "1", "1", grid,
         std::span<const float>(oq.data(), std::size_t(n))},
    }};
    runtime::Whole_File file;
    // If the file cannot be opened, the plot is left out and the caller gets no result to test.
    if (!Open_Whole_Job_File(job, file, Pattern_Pair_File_Name(job, p, q, ".cgf"), Graphics_Unit)) return;
    // The returned flag is not used here, as a failed write is already recorded in the file
    // through Check before the commit.
    Write_Graphics_File(file, frame, curves);
    Commit_Whole_Job_File(file);
}

}  // namespace Refinement_Output
