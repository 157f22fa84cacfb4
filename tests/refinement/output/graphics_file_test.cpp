// The graphics file: its header and curve blocks laid out from the file's description, the
// difference plot of a resonant pattern against its reference with values computed here in
// double precision by another route (std::upper_bound interpolation), the grid resampling
// (degenerate grids, points outside every interval) and the names of pattern pairs.
#include "refinement/output/graphics_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/point_files.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

// Linear interpolation at x of the points (xs, ys), the end values outside them.
double Interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x) {
    // The one-point test needs no abscissa at all. The two range tests leave x strictly between
    // the first and last abscissa, which the search below relies on.
    if (xs.size() == 1 || x <= xs.front()) return ys.front();
    if (x >= xs.back()) return ys.back();
    // upper_bound finds the first abscissa greater than x, so xs[k - 1] <= x < xs[k] and k runs
    // from 1 to size - 1. The divisor b - a is therefore positive even where abscissae repeat. For
    // xs {1, 2, 4, 5}, ys {10, 20, 0, 5} and x = 3, k is 2 and the result is 20 + 1 * (0 - 20) / 2
    // = 10.
    const std::size_t k = std::size_t(std::upper_bound(xs.begin(), xs.end(), x) - xs.begin());
    const double a = xs[k - 1], b = xs[k];
    return ys[k - 1] + (x - a) * (ys[k] - ys[k - 1]) / (b - a);
}

// Formats one number with a printf format, to build the text expected in a fixed-width column. The
// buffer holds 63 characters and snprintf cuts anything longer.
std::string F(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

// The routine overwrites y with the values on the grid x0 + j * dx, so the inputs are kept in the
// case and y is a copy. Each result is compared with Interpolate, and what lies behind the grid
// must be zero.
TEST(Resample_To_Regular_Grid, AgainstInterpolationComputedApart) {
    struct Case {
        const char* what;
        std::vector<float> x, y;
        float x0, dx;
        int n_out;
    };
    // Outside the abscissae the end values hold. The grid 2, 2.75, 3.5, 4.25 on the points 1, 2, 3
    // with values 1, 4, 9 gives 4, 7.75, 9, 9, and the grid 0, 1, 2, 3 gives 1, 1, 4, 9. With one
    // grid point dx is 0, since there is no second point to step to.
    const std::vector<Case> cases = {
        {"grid inside, points on the abscissae", {1, 2, 4, 5}, {10, 20, 0, 5}, 1.0f, 0.5f, 9},
        {"grid past the last abscissa", {1, 2, 3}, {1, 4, 9}, 2.0f, 0.75f, 4},
        {"grid before the first abscissa", {1, 2, 3}, {1, 4, 9}, 0.0f, 1.0f, 4},
        {"one input point", {2}, {7}, 0.0f, 1.0f, 3},
        {"grid of one point", {1, 2, 3}, {1, 4, 9}, 2.5f, 0.0f, 1},
        {"more grid points than inputs", {0, 1}, {0, 3}, 0.0f, 0.2f, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int n_in = int(c.x.size());
        // Two elements more than the longer of input and grid, all preset to 99, so there is a
        // tail to check in every case. For three inputs and one grid point y has five elements,
        // and the old inputs 4 and 9 must go as well as the 99s.
        std::vector<float> y(std::size_t(std::max(n_in, c.n_out)) + 2, 99.0f);
        std::copy(c.y.begin(), c.y.end(), y.begin());
        std::vector<float> scratch(std::size_t(c.n_out));
        Resample_To_Regular_Grid(n_in, c.x, y, c.x0, c.dx, c.n_out, scratch);
        const std::vector<double> xs(c.x.begin(), c.x.end()), ys(c.y.begin(), c.y.end());
        for (int j = 0; j < c.n_out; ++j)
            EXPECT_NEAR(y[std::size_t(j)], Interpolate(xs, ys, double(c.x0) + j * double(c.dx)), 1e-5) << j;
        // Everything after the grid values is compared exactly with zero, as it has to be cleared
        // and not interpolated.
        for (std::size_t j = std::size_t(c.n_out); j < y.size(); ++j) EXPECT_EQ(y[j], 0.0f) << j;
    }
}

TEST(Resample_To_Regular_Grid, ZeroWidthIntervalAndNoInput) {
    // The abscissa 1 stands twice with the values 3 and 5, and the grid is 1, 2. The first grid
    // point falls on the repeated abscissa, the second on the last one.
    std::vector<float> x{1, 1, 2}, y{3, 5, 7}, scratch(2);
    Resample_To_Regular_Grid(3, x, y, 1.0f, 1.0f, 2, scratch);
    EXPECT_EQ(y[0], 3.0f);  // the interval of zero width gives its left value, no division
    EXPECT_EQ(y[1], 7.0f);
    // Without input points there is no end value to carry on, so the preset 4s must turn into
    // zeros over the whole grid.
    std::vector<float> none(2, 4.0f);
    Resample_To_Regular_Grid(0, {}, none, 0.0f, 1.0f, 2, scratch);
    EXPECT_EQ(none, (std::vector<float>{0.0f, 0.0f}));
}

// Checks the names first against a list, then for clashes over all ordered pairs of a large job.
TEST(Pattern_Pair_File_Name, EveryDigitAndNoCollision) {
    Reset_Model_Defaults(Process_Job);
    Job.Control_File_Code = "abc";
    struct Case {
        int npatt, p, q;
        const char* name;
    };
    // With 2 or 9 patterns the two digits stand side by side. With 12 an underscore parts them,
    // even for one-digit numbers such as 2 and 1. Without it the pairs 1, 11 and 11, 1 would both
    // read 111.
    const Case cases[] = {{2, 2, 1, "abc_21.cgf"}, {9, 9, 3, "abc_93.cgf"},    {12, 2, 1, "abc_2_1.cgf"},
                          {12, 1, 11, "abc_1_11.cgf"}, {12, 11, 1, "abc_11_1.cgf"}, {80, 10, 1, "abc_10_1.cgf"},
                          {80, 1, 10, "abc_1_10.cgf"}};
    for (const Case& c : cases) {
        Job.NPATT = c.npatt;
        EXPECT_EQ(Pattern_Pair_File_Name(Process_Job, c.p, c.q, ".cgf"), c.name);
    }
    // In an 80-pattern job no pair shares a name with another pair nor with one pattern's file.
    Job.NPATT = 80;
    Job_File_State.Pattern_File_Numbering = true;
    // The 80 names of single patterns go in first, so a pair name equal to one of them fails just
    // as a repeated pair name does. insert(...).second is false when the name is already there.
    std::set<std::string> names;
    for (int t = 1; t <= 80; ++t) names.insert(Job_Code(Process_Job) + Pattern_File_Suffix(Process_Job, t) + ".cgf");
    for (int p = 1; p <= 80; ++p)
        for (int q = 1; q <= 80; ++q) {
            // A pattern is not paired with itself, which leaves 80 * 79 = 6320 ordered pairs. The
            // pairs p, q and q, p are different files.
            if (p == q) continue;
            EXPECT_TRUE(names.insert(Pattern_Pair_File_Name(Process_Job, p, q, ".cgf")).second) << p << " " << q;
        }
    // Job and Job_File_State outlive the test, so both are put back for the tests that run after
    // it in this process.
    Job_File_State = Job_File_State_Record{};
    Reset_Model_Defaults(Process_Job);
}

// Sets up a small two-pattern job in the process-wide model, with a fixed clock and smooth made-up
// profiles. Corrected then works out from the same arrays what the plot file should hold. Each
// test writes abc_21.cgf and reads it back, and may first call Setup_Pattern again to replace a
// pattern.
struct Difference_Plot : ::testing::Test {
    test_support::Scratch_Directory dir{"output_graphics_file", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job_File_State = Job_File_State_Record{};
        // The limits and the number of patterns are set before the arrays are allocated. The
        // longest pattern used in these tests has 12 points and so stays within the 16 allowed
        // here.
        Refinement_Limits.MaxPOINT = 16;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "abc";
        // The trailing blanks are there on purpose: the header must show the title without them.
        // The same goes for the data file name of pattern 1 below, which is expected as a bare
        // ref_data at the end of its line.
        Job.Title = "Resonant test   ";
        // A fixed clock makes the date line of the header comparable as text. The hour, 14, is the
        // fifth value and not the fourth.
        Refinement_Model::Process_Settings.Job_Clock_Source = [] {
            return Refinement_Cycle::Date_Time_Values{2015, 3, 7, 0, 14, 5, 9, 0};
        };
        // Pattern 1 the reference (12 points from 18 degrees), pattern 2 the resonant one (10
        // points from 20 degrees, a narrower range), different wavelengths and zeros.
        Setup_Pattern(1, 12, 18.0f, 1.0f, 1.54f, 0.02f, 0.5f, 1.0f);
        // In sin(theta)/lambda this pattern covers about 0.1087 to 0.1614, inside the reference's
        // 0.1015 to 0.1625. Both ends of the common grid therefore come from this pattern.
        Setup_Pattern(2, 10, 20.0f, 1.1f, 1.60f, -0.03f, 0.0f, 2.0f);
        Per_Pattern_Block[0].Data_File_Name = "ref_data   ";
        Per_Pattern_Block[1].Data_File_Name = "res_data";
    }
    // Fills pattern t, counted from 1, while the arrays count points and patterns from 0. The
    // scale multiplies the calculated profile and the varying part of the observed one, but
    // neither the constant 10 nor the background.
    static void Setup_Pattern(int t, int n, float start, float step, float lambda, float zero, float k, float scale) {
        Pattern_Record& p = Per_Pattern_Block[std::size_t(t - 1)];
        p.NPTS = n;
        p.Lambda1 = lambda;
        p.Pattern_Value[0] = zero;
        p.Rpolarz = k;
        for (int i = 0; i < n; ++i) {
            const float x = start + step * float(i);
            Pattern_Point_Arrays.TXV(i, t - 1) = x;
            Pattern_Point_Arrays.YC(i, t - 1) = scale * (50.0f + 30.0f * std::sin(0.7f * x));
            Pattern_Point_Arrays.Y(i, t - 1) = scale * (60.0f + 25.0f * std::cos(0.3f * x)) + 10.0f;
            // The background climbs by 0.1 a point, so it has to be subtracted point by point;
            // taking off a constant would leave a slope in the observed curve.
            Pattern_Point_Arrays.BK(i, t - 1) = 10.0f + 0.1f * float(i);
        }
    }
    void TearDown() override {
        // The clock source, the arrays and the job state are shared by the whole process, so each
        // is undone here, whatever the test did with them.
        Refinement_Model::Process_Settings.Job_Clock_Source = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Reset_Model_Defaults(Process_Job);
    }
    // s, O and C of pattern t in double precision.
    static void Corrected(int t, std::vector<double>& s, std::vector<double>& o, std::vector<double>& c, double& sum) {
        // The results are appended, so the caller must pass empty vectors. Only sum is reset here.
        const Pattern_Record& p = Per_Pattern_Block[std::size_t(t - 1)];
        const double pi = std::acos(-1.0);
        sum = 0;
        for (int i = 0; i < p.NPTS; ++i) {
            // The stored abscissa is 2theta in degrees. The zero shift is subtracted before
            // halving, so a zero of -0.03 at 20 degrees gives theta = 10.015 degrees.
            const double th = 0.5 * (Pattern_Point_Arrays.TXV(i, t - 1) - p.Pattern_Value[0]) * pi / 180.0;
            // The next line forms the Lorentz-polarisation factor, with k as the weight of the
            // cos^2(2theta) term. For k = 0 only 1 / (2 sin^2(theta) cos(theta)) is left, about
            // 16.79 at theta = 10.015 degrees. Intensities are divided by it.
            const double sn = std::sin(th), k = p.Rpolarz, c2 = std::cos(2 * th);
            const double lp = (1 - k + k * c2 * c2) / (2 * sn * sn * std::cos(th));
            s.push_back(sn / p.Lambda1);  // sin(theta)/lambda, as the X legend says
            o.push_back((Pattern_Point_Arrays.Y(i, t - 1) - Pattern_Point_Arrays.BK(i, t - 1)) / lp);
            c.push_back(Pattern_Point_Arrays.YC(i, t - 1) / lp);
            // The sum runs over the pattern's own points, before any resampling, and takes the
            // calculated intensities after correction.
            sum += c.back();
        }
    }
};

TEST_F(Difference_Plot, HeaderCurvesAndValues) {
    // Pattern 2 is the resonant one and pattern 1 its reference. The 10 and 12 are their point
    // counts, and the curves are expected on a grid of 12 points.
    Write_Difference_Plot_File(Process_Job, 2, 1, 10, 12);
    const std::vector<std::string> f = test_support::Read_Lines("abc_21.cgf");
    const int n = 12;
    // 25 header lines, three blocks of 11 description lines and 12 points, and the closing line
    // make 95. This is an ASSERT because the indices below depend on it.
    ASSERT_EQ(f.size(), std::size_t(25 + 3 * (11 + n) + 1));
    std::vector<double> sp, op, cp, sq, oq, cq;
    double sum_p = 0, sum_q = 0;
    Corrected(2, sp, op, cp, sum_p);
    Corrected(1, sq, oq, cq, sum_q);
    // Brings the resonant pattern to the reference's scale by the ratio of the summed calculated
    // intensities. The same factor goes on its observed and calculated values, so their relation
    // to each other is kept.
    const double r = sum_q / sum_p;
    for (auto* v : {&op, &cp})
        for (double& e : *v) e *= r;
    // The grid covers only the range both patterns share, so neither is extended beyond its ends,
    // and its n points include both limits.
    const double x0 = std::max(sp.front(), sq.front()), x_end = std::min(sp.back(), sq.back());
    const double dx = (x_end - x0) / (n - 1);
    std::vector<double> d_o, d_c, d;
    double min_do = 1e30, max_do = -1e30, min_dd = 1e30;
    for (int j = 0; j < n; ++j) {
        const double x = x0 + j * dx;
        d_o.push_back(Interpolate(sp, op, x) - Interpolate(sq, oq, x));
        d_c.push_back(Interpolate(sp, cp, x) - Interpolate(sq, cq, x));
        min_do = std::min(min_do, d_o.back());
        max_do = std::max(max_do, d_o.back());
        min_dd = std::min(min_dd, d_o.back() - d_c.back());
    }
    // Offset of the third curve, taken from the lowest observed difference. If that were -10, the
    // curve would move down by 12 and be drawn below the others.
    const double e = 1.2 * min_do;

    EXPECT_EQ(f[0], "");
    EXPECT_EQ(f[1], "# .CGF (Curvello Graphics file) created by Refinora:");
    EXPECT_EQ(f[2], "# 07-03-2015  at 14:05:09");
    EXPECT_EQ(f[3], "#");
    EXPECT_EQ(f[4], "# X SPACE:           1  0");
    EXPECT_EQ(f[5], "# MAIN LEGEND TEXT:  Resonant test");
    EXPECT_EQ(f[6], "# X LEGEND TEXT   : SinTheta/Lambda (1/Angtr.)");
    EXPECT_EQ(f[7], "# Y LEGEND TEXT   : Dif-Intensity (a.u.)");
    // The same pair of limits is expected twice in the line, followed by two integers.
    const std::string xs = F("%14.6f", x0) + F("%14.6f", x_end);
    EXPECT_EQ(f[8], "# XMIN XMAX: " + xs + xs + "   1   1");
    // A 13-character label, four numbers 14 wide and 8 more characters. The length is asserted
    // before the columns are cut out. The lower limit is the lowest point of the shifted third
    // curve, the upper one the highest observed difference.
    ASSERT_EQ(f[9].size(), 13u + 4 * 14 + 8);
    EXPECT_NEAR(std::stod(f[9].substr(13, 14)), min_dd + e, 2e-3);
    EXPECT_NEAR(std::stod(f[9].substr(27, 14)), max_do, 2e-3);
    EXPECT_EQ(f[10], "# X AND Y GRADUATIONS:   6  8  5  5");
    EXPECT_EQ(f[11], "# WRITE TEXT (X grad., Y grad. , Yneg. grad. , file_name):   1  1  1  1");
    EXPECT_EQ(f[12], "# GRID (X and Y):            0  0");
    EXPECT_EQ(f[13], "# FRAME FEATURES:           0.70    3    3    1    4    3");
    EXPECT_EQ(f[14], "# DRAW ERROR BARRS       :  N");
    EXPECT_EQ(f[15], "# MAIN TITLE COLOR       :  RGB(  0,  0,  0)");
    EXPECT_EQ(f[20], "# BACKGROUND SCREEN COLOR:  RGB(240,202,166)");
    EXPECT_EQ(f[21], "# BACKGROUND TEXT COLOR  :  RGB(255,  0,  0)");
    EXPECT_EQ(f[22], "# BACKGROUND PLOT COLOR  :  RGB(255,255,255)");
    EXPECT_EQ(f[23], "# PLOT FRAME COLOR       :  RGB(  0,  0,  0)");
    EXPECT_EQ(f[24], "# NUMBER OF PATTERNS:            3          ");

    // These five lists are indexed by curve. The trailing blanks in some entries belong to the
    // expected text, as whole lines are compared.
    const char* kind[] = {" Observed: ", " Calculated: ", " Difference: "};
    const char* title[] = {" Delta{Yobs(res)-Yobs(nres)} ", " Delta{Ycal(res)-Ycal(nres)}",
                           " Difference {Delta(obs)-Delta(cal)}"};
    const char* size[] = {"1.0", "0.0", "0.0"};
    const char* colour[] = {"RGB(  0,  0,255)", "RGB(  0,  0,  0) ", "RGB(255,  0,  0) "};
    const char* style[] = {"0", "1", "1"};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Each block is 23 lines long, so they start at 25, 48 and 71.
        const std::size_t b = 25 + std::size_t(k) * (11 + n);
        EXPECT_EQ(f[b], "#" + std::string(128, '-'));
        EXPECT_EQ(f[b + 1], "# >>>>>>>> PATTERN #:      " + std::to_string(k + 1));
        EXPECT_EQ(f[b + 2], std::string("#        FILE NAME  : ") + kind[k] + "res_data minus ref_data");
        EXPECT_EQ(f[b + 3], std::string("#            TITLE  : ") + title[k]);
        EXPECT_EQ(f[b + 4], "#  NUMBER OF POINTS :         12");
        EXPECT_EQ(f[b + 5], "#            MARKER : 4");
        EXPECT_EQ(f[b + 6], std::string("#              SIZE : ") + size[k]);
        EXPECT_EQ(f[b + 7], std::string("#          RGBCOLOR : ") + colour[k]);
        EXPECT_EQ(f[b + 8], std::string("#             STYLE : ") + style[k]);
        EXPECT_EQ(f[b + 9], "#         PEN WIDTH : 1");
        EXPECT_EQ(f[b + 10], "#        DATA: X Y  ");
        for (int j = 0; j < n; ++j) {
            const std::string& line = f[b + 11 + std::size_t(j)];
            ASSERT_EQ(line.size(), 24u);
            // Formed in single precision, because the abscissa is compared as text to six decimals
            // and a double could round to another last digit. The ordinate, in the 14 columns
            // after it, is compared with a tolerance instead.
            const float xj = float(j) * float(dx) + float(x0);
            EXPECT_EQ(line.substr(0, 10), F("%10.6f", xj));
            const double want = k == 0 ? d_o[std::size_t(j)] : k == 1 ? d_c[std::size_t(j)]
                                                                      : d_o[std::size_t(j)] - d_c[std::size_t(j)] + e;
            EXPECT_NEAR(std::stod(line.substr(10)), want, 2e-3) << j;
        }
    }
    EXPECT_EQ(f.back(), "# END OF FILE ");
    // The first grid point is the larger first abscissa: that of the resonant pattern here.
    EXPECT_DOUBLE_EQ(x0, sp.front());
}

TEST_F(Difference_Plot, AbscissaIsSinThetaOverLambdaAsLabelled) {
    // Cu K-alpha1 patterns with the zero of a reported run: the resonant one from 2theta 10 to
    // 20 degrees, the reference from 8 to 19. The grid runs from the larger first abscissa,
    // sin(5.00747 deg)/1.54056 = 0.056658 (1/d, twice that, would read 0.113317), to the smaller
    // last one, sin(9.50747 deg)/1.54056.
    Setup_Pattern(1, 12, 8.0f, 1.0f, 1.54056f, -0.01494f, 0.5f, 1.0f);
    Setup_Pattern(2, 11, 10.0f, 1.0f, 1.54056f, -0.01494f, 0.5f, 1.0f);
    Write_Difference_Plot_File(Process_Job, 2, 1, 11, 12);
    const std::vector<std::string> f = test_support::Read_Lines("abc_21.cgf");
    ASSERT_EQ(f.size(), std::size_t(25 + 3 * (11 + 12) + 1));
    EXPECT_EQ(f[6], "# X LEGEND TEXT   : SinTheta/Lambda (1/Angtr.)");
    const double pi = std::acos(-1.0);
    const double first = std::sin((10.0 + 0.01494) / 2 * pi / 180) / 1.54056;
    const double last = std::sin((19.0 + 0.01494) / 2 * pi / 180) / 1.54056;
    // The first limit is a literal worked out by hand, so a factor of two made alike in the code
    // and in the test would still show.
    const std::string xs = F("%14.6f", 0.056658) + F("%14.6f", last);
    EXPECT_EQ(f[8], "# XMIN XMAX: " + xs + xs + "   1   1");
    for (int k = 0; k < 3; ++k) {
        // Index of a curve's first data line: 36, 59 and 82. The twelfth and last point stands 11
        // lines further on.
        const std::size_t b = 25 + std::size_t(k) * 23 + 11;
        EXPECT_NEAR(std::stod(f[b].substr(0, 10)), first, 1e-6) << k;
        EXPECT_NEAR(std::stod(f[b + 11].substr(0, 10)), last, 2e-6) << k;
    }
}

TEST_F(Difference_Plot, TwiceTheReferenceCalculatedIntensityIsHalved) {
    // Both patterns alike but the resonant one at twice the intensities: every difference is 0.
    Setup_Pattern(1, 10, 20.0f, 1.0f, 1.54f, 0.0f, 0.5f, 1.0f);
    Setup_Pattern(2, 10, 20.0f, 1.0f, 1.54f, 0.0f, 0.5f, 2.0f);
    // Setup_Pattern doubles neither the constant 10 nor the background, so both are doubled here
    // through Y and BK. Otherwise Y - BK would not be exactly twice the reference's, and the
    // observed differences would not vanish.
    for (int i = 0; i < 10; ++i) {
        Pattern_Point_Arrays.Y(i, 1) = 2.0f * Pattern_Point_Arrays.Y(i, 0);
        Pattern_Point_Arrays.BK(i, 1) = 2.0f * Pattern_Point_Arrays.BK(i, 0);
    }
    Write_Difference_Plot_File(Process_Job, 2, 1, 10, 10);
    const std::vector<std::string> f = test_support::Read_Lines("abc_21.cgf");
    ASSERT_EQ(f.size(), std::size_t(25 + 3 * 21 + 1));
    // The ratio of the sums is 1/2, which brings both resonant curves onto the reference. Blocks
    // are 11 + 10 = 21 lines long here.
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 10; ++j) EXPECT_NEAR(std::stod(f[25 + std::size_t(k) * 21 + 11 + std::size_t(j)].substr(10)), 0.0, 2e-4);
}

TEST_F(Difference_Plot, DegenerateInputsGiveDefinedValues) {
    // One point each (a grid of one point), calculated intensities of zero, a point at theta 0.
    Setup_Pattern(1, 1, 0.0f, 1.0f, 1.54f, 0.0f, 0.0f, 0.0f);
    // Three divisions by zero lie in wait: the grid step over n - 1 = 0 intervals, the ratio of
    // two zero sums, and the factor with sin(theta) = 0. With scale 0 the observed value is 10,
    // equal to the background, so the net intensity is zero too.
    Setup_Pattern(2, 1, 0.0f, 1.0f, 1.54f, 0.0f, 0.0f, 0.0f);
    Write_Difference_Plot_File(Process_Job, 2, 1, 1, 1);
    const std::vector<std::string> f = test_support::Read_Lines("abc_21.cgf");
    ASSERT_EQ(f.size(), std::size_t(25 + 3 * 12 + 1));
    for (const std::string& line : f) EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
    // The first data line of the first curve, compared exactly: zero in the 10-column abscissa and
    // in the 14-column ordinate.
    EXPECT_EQ(f[25 + 11], "  0.000000      0.000000");
}

}  // namespace
