// The starting background: every background model against its formula evaluated in double
// precision in the test, the interpolations with their appended point (277 points included),
// the background file in both layouts and the additional profiles, with broken copies.
#include "refinement/setup/background_files.hpp"

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using namespace Refinement_Setup;
using Refinement_Model::Pattern_Record;
using observed_test::Observed_Bench;
using report_test::Has;

// Kept in double, so the expected values computed in the tests do not pick up single precision
// rounding from the conversion.
constexpr double Deg = std::numbers::pi / 180.0;

// The whole file is read into one string and split by the same Lines_Of helper, so callers can
// compare it line by line with bench.Listing(). A file that cannot be opened gives empty text
// rather than an error here.
std::vector<std::string> Expected(const std::string& name) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/background_files/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return report_test::Lines_Of(text.str());
}

// A bench with a store of its own: the store lives for the run, each test is a run.
struct Background_Bench : Observed_Bench {
    // The profile store is a global that outlives the bench, so it is emptied here as well as in
    // the destructor: whatever ran before, a test starts without points or profiles. Ins is set to
    // 0 in each pattern in use, and tests of the pair layout with header lines set it to 10
    // afterwards.
    explicit Background_Bench(int npatt = 1, int max_point = 200) : Observed_Bench(npatt, max_point) {
        Background_Profile_Store = Background_Profile_Store_Record{};
        Refinement_Model::Job.NPATT = npatt;
        for (int n = 1; n <= npatt; ++n) Pattern(n).Ins = 0;
    }
    ~Background_Bench() { Background_Profile_Store = Background_Profile_Store_Record{}; }

    // Pattern n on the regular grid thmin, thmin + step, ... thmax.
    void Grid(int n, float thmin, float step, float thmax) {
        // The record is filled before the abscissae are generated, because Fill_Regular_Abscissae
        // receives just the job and the pattern number. NPTS comes from the program's own count,
        // both ends included: 10, 1, 14 gives the 5 points 10 to 14. Call it before reading NPTS
        // or the abscissae.
        Pattern_Record& p = Pattern(n);
        p.Thmin = thmin;
        p.Step = step;
        p.Thmax = thmax;
        p.Constant_Step = 1;
        p.NPTS = Refinement_Setup::Regular_Grid_Points(thmin, step, thmax);
        Refinement_Setup::Fill_Regular_Abscissae(Refinement_Model::Process_Job, n);
    }
    // k counts from 0 and n from 1. Coefficient 0 lies at index 13, so the 277th point height,
    // Bck(276), is at index 289. The next index, 290, already belongs to the first additional
    // profile, which is why a point appended after 277 others cannot store its height in this
    // table.
    static float& Bck(int k, int n = 1) { return Pattern(n).Pattern_Value[std::size_t(13 + k)]; }
};

// The tolerance acts as an absolute one near zero and as a relative one for large values: with the
// default, an expected 200 allows 2e-5 * 201, about 0.004. Without the added 1, an expected value
// close to zero would demand near exact equality.
void Expect_Near_Relative(double actual, double expected, double tolerance = 2e-5) {
    EXPECT_NEAR(actual, expected, tolerance * (1.0 + std::fabs(expected)));
}

// --- the models -----------------------------------------------------------------------

// Nba 0, Nba 3 given negative (twelve coefficients; no background file is read although the
// pattern report counts it as one) and Nba 1 given negative (with the Debye-like terms).
TEST(BackgroundFiles, PolynomialWithInversePowersAndDebyeTerms) {
    for (int nba : {0, 3, 1}) {
        SCOPED_TRACE(nba);
        const bool debye = nba == 1;
        Background_Bench bench;
        // The grid starts at 5, away from zero, because the model divides by x, x squared and x
        // cubed. With the origin at 40 the polynomial variable t runs from -0.875 to 2, so both
        // signs are exercised.
        bench.Grid(1, 5.0f, 2.5f, 120.0f);
        Pattern_Record& p = bench.Pattern(1);
        p.Bkpos = 40.0f;
        p.Lambda1 = 1.5406f;
        p.Nba = nba;
        p.Nba_Sign = nba == 0 ? 1 : -1;
        // Indices 0 to 8 are the polynomial, 9 to 11 the inverse powers, 12 to 17 the amplitudes
        // of the Debye-like terms and 18 to 23 their distances, paired six places apart. Two pairs
        // aim at the limit of sin(z)/z: amplitude 25 with distance 0, and amplitude 10 with
        // distance 1e-6.
        const double B[24] = {120, -35,  12,  4,   -2,  0.5, 0.25, -0.125, 0.0625, 300, -900, 2000,
                              80,  -40,  25,  0,   10,  5,   2.35, 3.9,    0.0,    7.5,  1e-6, 12.25};
        for (int k = 0; k < 24; ++k) bench.Bck(k) = float(B[k]);
        ASSERT_FALSE(bench.Run([] { Compute_Starting_Background(Refinement_Model::Process_Job); }));
        for (int i = 1; i <= p.NPTS; ++i) {
            const double x = bench.TXV(i), t = x / 40.0 - 1.0;
            double b = 0.0;
            // Horner's scheme from the highest power down, so B[0] is added last and is not
            // multiplied by t.
            for (int k = 8; k >= 0; --k) b = b * t + B[k];
            b += B[9] / x + B[10] / (x * x) + B[11] / (x * x * x);
            if (debye) {
                // The abscissa is the full scattering angle in degrees, hence the half before the
                // conversion to radians.
                const double q = 4.0 * std::numbers::pi * std::sin(0.5 * x * Deg) / 1.5406;
                for (int k = 1; k <= 6; ++k) {
                    const double z = q * B[17 + k];
                    // At z = 0 the quotient would be 0/0, so the limit 1 is used. Below 1e-4 the
                    // neglected part, z squared over 6, is under 2e-9 and far inside the
                    // tolerance.
                    b += std::fabs(z) < 1e-4 ? B[11 + k] : B[11 + k] * std::sin(z) / z;
                }
            }
            Expect_Near_Relative(bench.BK(i), b, 5e-5);
        }
    }
}

TEST(BackgroundFiles, CosineFourierSeriesInDegreesScaledForTimeOfFlight) {
    for (int uni : {0, 1}) {
        SCOPED_TRACE(uni);
        Background_Bench bench;
        Pattern_Record& p = bench.Pattern(1);
        p.Uni = uni;
        p.Nba = 4;
        p.Nba_Sign = -1;
        // The two grids differ in scale: thousands for Uni 1, plain degrees for Uni 0. The
        // time-of-flight case checks that the abscissa is brought into degrees before the cosines
        // are taken.
        if (uni == 1)
            bench.Grid(1, 1000.0f, 150.0f, 20000.0f);
        else
            bench.Grid(1, 5.0f, 1.0f, 150.0f);
        double B[18];
        // The chained assignment hands B[k] the float that was stored, not the double it was
        // rounded from, so both sides work with identical coefficients. Alternating signs and
        // falling size (50, -25, 16.67, ...) give each harmonic its own weight.
        for (int k = 0; k < 18; ++k) B[k] = bench.Bck(k) = float(50.0 / (k + 1) * (k % 2 ? -1 : 1));
        Compute_Starting_Background(Refinement_Model::Process_Job);
        // Thmax is mapped to 180 degrees. With Thmax 20000 the factor is 0.009, so x = 1000
        // becomes 9 degrees and the first harmonic spans about half a period over the pattern.
        const double u = uni == 1 ? 180.0 / p.Thmax : 1.0;
        for (int i = 1; i <= p.NPTS; ++i) {
            const double x = bench.TXV(i);
            double b = B[0];
            for (int k = 1; k < 18; ++k) b += B[k] * std::cos(k * u * x * Deg);
            EXPECT_NEAR(bench.BK(i), b, 2e-3) << x;
        }
    }
}

TEST(BackgroundFiles, ChebychevPolynomialsOverTheRange) {
    Background_Bench bench;
    Pattern_Record& p = bench.Pattern(1);
    p.Nba = 5;
    p.Nba_Sign = -1;
    // The abscissae are irregular and entered by hand, so Grid is not used. NPTS, Thmin and Thmax
    // must then be set here too, since the range decides how x is mapped.
    p.Constant_Step = 0;
    const float x[] = {10.0f, 12.5f, 40.0f, 71.25f, 90.0f, 95.0f};  // 95: beyond Thmax, limited
    p.NPTS = 6;
    p.Thmin = 10.0f;
    p.Thmax = 90.0f;
    for (int i = 1; i <= 6; ++i) bench.TXV(i) = x[i - 1];
    double B[24];
    for (int k = 0; k < 24; ++k) B[k] = bench.Bck(k) = float(3.0 - 0.25 * k);
    Compute_Starting_Background(Refinement_Model::Process_Job);
    // At the ends of the range the polynomials need no cosine: cos(k * pi) alternates between 1
    // and -1, and cos(0) is 1 for every k. The sums are therefore plain, and the point at 95 must
    // give the same result as the one at Thmax.
    double at_pi = 0.0, at_zero = 0.0;
    for (int k = 0; k < 24; ++k) {
        at_pi += B[k] * (k % 2 ? -1.0 : 1.0);
        at_zero += B[k];
    }
    EXPECT_NEAR(bench.BK(1), at_pi, 1e-4);    // theta = pi at Thmin
    EXPECT_NEAR(bench.BK(5), at_zero, 1e-4);  // theta = 0 at Thmax
    EXPECT_NEAR(bench.BK(6), at_zero, 1e-4);
    for (int i = 2; i <= 4; ++i) {
        // Maps the range 10 to 90 onto -1 to 1 around its centre 50: x = 40 gives -0.25 and x =
        // 71.25 gives 0.53125. The loop takes just the inner points, whose s lies strictly inside
        // the domain of acos.
        const double s = 2.0 * (x[i - 1] - 50.0) / 80.0;
        double b = B[0];
        for (int k = 1; k < 24; ++k) b += B[k] * std::cos(k * std::acos(s));
        EXPECT_NEAR(bench.BK(i), b, 1e-3) << x[i - 1];
    }
}

// --- interpolation between background points ---------------------------------------------

TEST(BackgroundFiles, LinearInterpolationAppendsThePointAtThmax) {
    Background_Bench bench;
    bench.Grid(1, 5.0f, 1.0f, 120.0f);
    Pattern_Record& p = bench.Pattern(1);
    p.Nba = 2;
    p.Nba_Sign = 1;
    p.Background_Position[0] = 10.0f;
    p.Background_Position[1] = 100.0f;
    bench.Bck(0) = 200.0f;
    bench.Bck(1) = 50.0f;
    // A marker value: it must neither be overwritten by the appended height nor be used as one.
    // Either mistake would show in the checks below, as a changed coefficient or as values falling
    // towards -1 after x = 100.
    bench.Bck(2) = -1.0f;  // the place after the points is not the appended point's height
    Compute_Starting_Background(Refinement_Model::Process_Job);
    ASSERT_EQ(p.NPTS, 116);
    // The last given position, 100, is short of Thmax, so a third position is added at 120 with
    // the height of the last point. Nba still counts the two given points.
    EXPECT_FLOAT_EQ(p.Background_Position[2], 120.0f);
    EXPECT_FLOAT_EQ(p.Appended_Background_Height, 50.0f);
    EXPECT_FLOAT_EQ(bench.Bck(2), -1.0f);
    EXPECT_EQ(p.Nba, 2);
    for (int i = 1; i <= p.NPTS - 1; ++i) {
        const double x = bench.TXV(i);
        // Constant up to the first point, a straight line between the two, constant after the
        // second. At x = 40 the line gives 200 - 30 * 150 / 90 = 150.
        const double b = x <= 10.0 ? 200.0 : x < 100.0 ? 200.0 + (x - 10.0) * (50.0 - 200.0) / 90.0 : 50.0;
        EXPECT_NEAR(bench.BK(i), b, 1e-3) << x;
    }
    // The last grid point falls on the appended position itself. It lies on the flat stretch, so
    // it must equal its neighbour exactly, without a tolerance.
    EXPECT_EQ(bench.BK(116), bench.BK(115));
}

TEST(BackgroundFiles, InterpolationOfOnePointPatternReadsNoPointZero) {
    for (int sign : {1, -1}) {
        Background_Bench bench;
        Pattern_Record& p = bench.Pattern(1);
        // With a single abscissa there is no previous point to lean on. The grid is entered by
        // hand, with Thmin equal to Thmax and a nonzero step.
        p.NPTS = 1;
        p.Thmin = p.Thmax = 50.0f;
        p.Step = 0.1f;
        p.Constant_Step = 1;
        bench.TXV(1) = 50.0f;
        p.Nba = 6;
        p.Nba_Sign = sign;
        // The six positions run from 10 to 110, and x = 50 coincides with the third. All heights
        // lie on one line, so sign 1 (linear) and sign -1 (spline) must both give 100 + 2 * 40 =
        // 180.
        for (int j = 0; j < 6; ++j) {
            p.Background_Position[std::size_t(j)] = 10.0f + 20.0f * float(j);
            bench.Bck(j) = 100.0f + 2.0f * 20.0f * float(j);  // 100 + 2 (x - 10)
        }
        Compute_Starting_Background(Refinement_Model::Process_Job);
        EXPECT_NEAR(bench.BK(1), 180.0f, 1e-3) << sign;
    }
}

// The largest point count a file may give: the appended point takes position 278 and a height
// of its own; pattern place 291, the first additional profile's coefficient, keeps its value.
TEST(BackgroundFiles, TwoHundredSeventySevenPointsStayInsideTheirTables) {
    for (int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        Background_Bench bench(1, 400);
        // The step equals the spacing of the background points, so grid point j + 1 lies on
        // background point j. Since the positions end before Thmax, the case does append a point.
        bench.Grid(1, 10.0f, 0.5f, 160.0f);  // 301 points; positions end at 148
        Pattern_Record& p = bench.Pattern(1);
        p.Nba = 277;
        p.Nba_Sign = sign;
        for (int j = 0; j < 277; ++j) {
            p.Background_Position[std::size_t(j)] = 10.0f + 0.5f * float(j);
            bench.Bck(j) = 3.0f + 0.25f * p.Background_Position[std::size_t(j)];
        }
        // The place directly after the last height, used as a guard: a height written one place
        // too far would replace 0.75.
        p.Pattern_Value[290] = 0.75f;
        p.MORE = 0;
        Compute_Starting_Background(Refinement_Model::Process_Job);
        EXPECT_FLOAT_EQ(p.Pattern_Value[290], 0.75f);
        EXPECT_FLOAT_EQ(p.Background_Position[277], 160.0f);
        // Bck(276) is the last given height, which the appended point repeats in its separate
        // field.
        EXPECT_FLOAT_EQ(p.Appended_Background_Height, bench.Bck(276));
        // At every background point the interpolation gives its height.
        for (int j = 0; j < 277; j += 23) EXPECT_NEAR(bench.BK(j + 1), bench.Bck(j), 2e-3) << j;
        EXPECT_TRUE(bench.All_Finite());
    }
}

TEST(BackgroundFiles, SplineThroughPointsOfAStraightLineIsTheLine) {
    Background_Bench bench;
    bench.Grid(1, 5.0f, 0.5f, 95.0f);
    Pattern_Record& p = bench.Pattern(1);
    p.Nba = 7;
    p.Nba_Sign = -1;
    // A spline through collinear points has no curvature, so it must reproduce the line whatever
    // the uneven spacing of the positions.
    const float positions[] = {10.0f, 17.5f, 30.0f, 42.0f, 61.0f, 80.0f, 100.0f};  // beyond Thmax: nothing appended
    for (int j = 0; j < 7; ++j) {
        p.Background_Position[std::size_t(j)] = positions[j];
        bench.Bck(j) = 40.0f - 0.3f * positions[j];
    }
    // Nothing is appended here, so this marker has to survive the call unchanged.
    p.Appended_Background_Height = -5.0f;
    Compute_Starting_Background(Refinement_Model::Process_Job);
    EXPECT_FLOAT_EQ(p.Appended_Background_Height, -5.0f);
    for (int i = 1; i <= p.NPTS; ++i) {
        const double x = bench.TXV(i);
        // The line itself would give 38.5 at x = 5, but points up to the first position are held
        // at its height, 40 - 0.3 * 10 = 37.
        const double b = x <= 10.0 ? 37.0 : 40.0 - 0.3 * x;  // points up to P_1 take B_0
        EXPECT_NEAR(bench.BK(i), b, 2e-3) << x;
    }
}

// --- the background file -------------------------------------------------------------------

struct File_Row {
    // One input file with its expected outcome. A row may expect both a stop and values, because
    // what was read before the error is kept. Points that were not read must still show the -1 set
    // before the call.
    const char* what;
    int constant_step;
    const char* text;  // nullptr: no file
    const char* stop;  // nullptr: no stop
    std::vector<float> bk;
};

// With constant step 1 the file is a title and then free values, read as Fortran list-directed
// input: "2*7" fills two points, the empty place between two commas leaves its point as it was, a
// slash ends the reading, and values may run over several lines. Surplus values are ignored. With
// constant step 0 it is one abscissa and value pair per line.
TEST(BackgroundFiles, BackgroundFileInBothLayoutsAndItsBrokenCopies) {
    // In the pair layout, lines starting with "!" are skipped, also when indented, while a blank
    // line or the end of the file after the title ends the reading without a stop. Values go to
    // points in file order: 9.8 still fills point 1, whose abscissa is 10. An abscissa as far out
    // as 1200 stops the run. Among the free values, 3.5e38 is refused because single precision
    // ends near 3.4e38.
    const std::vector<float> B = {-1, -1, -1, -1, -1};  // what BK held before
    // "@" in a stop stands for the file's name (job.bac or sample.bac).
    const File_Row rows[] = {
        {"values", 1, "title\n 1.5 2.5\n3.5\n 4.5 5.5\n", nullptr, {1.5f, 2.5f, 3.5f, 4.5f, 5.5f}},
        {"oversized", 1, "title\n 1 2 3 4 5 6 7 8\n", nullptr, {1, 2, 3, 4, 5}},
        {"repeat and nulls", 1, "title\n 2*7 , , 4.5\n\n 5.5\n", nullptr, {7, 7, -1, 4.5f, 5.5f}},
        {"slash ends the values", 1, "title\n 1 2 /\n", nullptr, {1, 2, -1, -1, -1}},
        {"truncated", 1, "title\n 1 2 3\n", " End of file *.BAC", {1, 2, 3, -1, -1}},
        {"empty", 1, "", " End of file *.BAC", B},
        {"junk", 1, "title\n 1 2\n abc 4 5\n",
         " Error in the background file @, line 3: a value that cannot be read as a number after point 2",
         {1, 2, -1, -1, -1}},
        {"random bytes", 1, "title\n\x93\xff\x01#z\x7f 9\n",
         " Error in the background file @, line 2: a value that cannot be read as a number after point 0", B},
        {"nan", 1, "title\n 1 2 NaN 4 5\n",
         " Error in the background file @, line 2: the value of point 3 is not a finite number", {1, 2, -1, -1, -1}},
        {"inf", 1, "title\n 1 2 3\n4 -Infinity\n",
         " Error in the background file @, line 3: the value of point 5 is not a finite number", {1, 2, 3, 4, -1}},
        {"beyond single precision", 1, "title\n 3.5e38 2 3 4 5\n",
         " Error in the background file @, line 2: the value of point 1 is not a finite number", B},
        {"missing", 1, nullptr, "Error opening a BAC-file: job.bac   - or - sample.bac", B},
        {"xy", 0, "title\n! comment\n   ! indented comment\n10 1\n11 2\n12 3\n13 4\n14 5\n15 6\n", nullptr,
         {1, 2, 3, 4, 5}},
        {"xy zero-shifted", 0, "title\n9.8 1\n10.8 2\n11.8 3\n12.8 4\n13.8 5\n", nullptr, {1, 2, 3, 4, 5}},
        {"xy short", 0, "title\n10 1\n11 2\n", nullptr, {1, 2, -1, -1, -1}},
        {"xy blank line", 0, "title\n10 1\n\n11 2\n", nullptr, {1, -1, -1, -1, -1}},
        {"xy junk", 0, "title\n10 1\n11 x\n12 3\n",
         " Error in the background file @, line 3: no abscissa and background value", {1, -1, -1, -1, -1}},
        {"xy nan", 0, "title\n10 1\n11 nan\n",
         " Error in the background file @, line 3: a value that is not a finite number", {1, -1, -1, -1, -1}},
        {"xy infinite abscissa", 0, "title\ninf 1\n",
         " Error in the background file @, line 2: a value that is not a finite number", B},
        {"xy off the range", 0, "title\n10 1\n11 2\n1200 3\n",
         " Error in the background file @, line 4: the abscissa 1200.00 is off the pattern's range 10.0000 to 14.0000",
         {1, 2, -1, -1, -1}},
        {"xy empty", 0, "", " End of file *.BAC", B},
    };
    for (const File_Row& r : rows) {
        // Each row runs through both models, which share the reader but not the file name: job.bac
        // for the first, sample.bac for the second. A fresh bench per pass keeps one row's values
        // from reaching the next.
        for (int model : {1, 2}) {  // Nba 1 given positive, Nba 2 given negative (Fourier filtering)
            SCOPED_TRACE(std::string(r.what) + (model == 1 ? " file" : " filter"));
            Background_Bench bench(1, 50);
            bench.Name_Data(1, "sample", ".dat");
            Pattern_Record& p = bench.Pattern(1);
            p.Nba = model;
            p.Nba_Sign = model == 1 ? 1 : -1;
            p.Constant_Step = r.constant_step;
            p.NPTS = 5;
            p.Thmin = 10.0f;
            p.Thmax = 14.0f;
            p.Step = 1.0f;
            for (int i = 1; i <= 5; ++i) {
                bench.TXV(i) = 9.0f + float(i);
                // Marks each point as not yet read, so a skipped point can be told from one that
                // was read.
                bench.BK(i) = -1.0f;
            }
            // Rows without text write nothing, which makes the open itself fail. Neither file name
            // exists then, as the expected message says.
            if (r.text) bench.Write_File(model == 1 ? "job.bac" : "sample.bac", r.text);
            const auto stop = bench.Run([] { Compute_Starting_Background(Refinement_Model::Process_Job); });
            if (r.stop) {
                std::string expected = r.stop;
                // Messages that do not name the file, such as the end-of-file one, contain no "@"
                // and are compared as they stand.
                if (const std::size_t at = expected.find('@'); at != std::string::npos)
                    expected.replace(at, 1, model == 1 ? "job.bac" : "sample.bac");
                ASSERT_TRUE(stop);
                EXPECT_EQ(*stop, expected);
            } else {
                // The streamed message is evaluated just when the expectation fails, that is, when
                // there is a stop to dereference.
                EXPECT_FALSE(stop) << *stop;
            }
            // Checked after a stop as well: the points before the faulty value hold what was read
            // and the rest keep their -1.
            for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(bench.BK(i), r.bk[std::size_t(i - 1)]) << i;
            // Unit 12 has to be closed on every path, the stops included, or the next read through
            // it would find it still connected.
            EXPECT_FALSE(runtime::Is_Connected(12));
        }
    }
}

// --- additional profiles -------------------------------------------------------------------

TEST(BackgroundFiles, AdditionalProfilesReadAndCombined) {
    Background_Bench bench(1, 50);
    bench.Name_Data(1, "sample", ".dat");
    bench.Grid(1, 10.0f, 1.0f, 14.0f);
    Pattern_Record& p = bench.Pattern(1);
    p.Nba = 0;
    p.Nba_Sign = 1;
    p.Bkpos = 12.0f;
    bench.Bck(0) = 10.0f;
    p.MORE = 2;
    p.N_Background_Profiles = 2;
    // The first profile is named by its code, with the leading blanks dropped, and is read from
    // prof_a.bac. The second has no code and falls back to the data file's name with the profile
    // number, sample_2.bac.
    p.Background_Profile_Codes[0] = "  prof_a";
    p.Pattern_Value[290] = 2.0f;
    p.Pattern_Code[290] = 31.0f;
    p.Pattern_Value[291] = -0.5f;
    // The first file spreads its five values over two lines, and the second carries a sixth that
    // must be ignored.
    bench.Write_File("prof_a.bac", "first profile\n1 2\n3 4 5\n");
    bench.Write_File("sample_2.bac", "second profile\n10 20 30 40 50 60\n");
    // The memory total is a running sum, so the difference is checked: 4 bytes * 5 points * 2
    // profiles * 1 pattern = 40.
    const auto before = Refinement_Model::Array_Memory_Total;
    ASSERT_FALSE(bench.Run([] { Set_Up_Backgrounds(Refinement_Model::Process_Job); }));
    EXPECT_EQ(Refinement_Model::Array_Memory_Total - before, 4 * 5 * 2 * 1);
    EXPECT_EQ(Background_Profile_Store.Points, 5);
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(3, 1, 1), 3.0f);
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(5, 2, 1), 50.0f);
    // The constant 10 plus both profiles times their coefficients 2 and -0.5. At point 3 this is
    // 10 + 6 - 15 = 1.
    for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(bench.BK(i), 10.0f + 2.0f * float(i) - 0.5f * 10.0f * float(i));
    EXPECT_EQ(bench.Listing(), Expected("profiles_two.out"));
}

TEST(BackgroundFiles, NoAdditionalProfileStillListsTheBlock) {
    Background_Bench bench(1, 50);
    bench.Grid(1, 10.0f, 1.0f, 14.0f);
    // MORE alone asks for the block. No profile count is set and no file is written, so the
    // listing must appear without a stop.
    bench.Pattern(1).MORE = 3;
    ASSERT_FALSE(bench.Run([] { Read_Additional_Background_Profiles(Refinement_Model::Process_Job); }));
    EXPECT_EQ(bench.Listing(), Expected("profiles_none.out"));
}

TEST(BackgroundFiles, XyProfileNullifiesBadPointsAndGoesOn) {
    Background_Bench bench(1, 50);
    bench.Name_Data(1, "sample", ".dat");
    bench.Grid(1, 10.0f, 1.0f, 14.0f);
    Pattern_Record& p = bench.Pattern(1);
    // Ins 10 selects the pair layout, here with six header lines before the first pair. Unlike the
    // background file, an unreadable pair does not stop the run: its point becomes 0, a message
    // goes to the screen, and reading goes on with the next line.
    p.Ins = 10;
    p.MORE = 2;
    p.N_Background_Profiles = 1;
    bench.Write_File("sample_1.bac", "h1\nh2\nh3\nh4\nh5\nh6\n10 1\n11 bad\n12 3\n13 4\n");
    ASSERT_FALSE(bench.Run([] { Read_Additional_Background_Profiles(Refinement_Model::Process_Job); }));
    const float expected[] = {1, 0, 3, 4, 0};  // point 5: the file has ended
    for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(Background_Profile_Store.At(i, 1, 1), expected[i - 1]) << i;
    EXPECT_TRUE(Has(bench.Screen(), " =>  Read background has been nullified at point:      2"));
    EXPECT_TRUE(Has(bench.Screen(), " =>  Read background has been nullified at point:      5"));
}

TEST(BackgroundFiles, BrokenAdditionalProfileFilesStop) {
    struct Row {
        const char* what;
        int ins;
        const char* text;
        const char* stop;
    };
    // Header and data failures give different messages: with Ins 10, three lines are too few for
    // the header, while a file with its title but too few values fails in the data. Surplus values
    // are no error, so the last row expects no stop.
    const Row rows[] = {
        {"missing", 0, nullptr, " Error opening additional background file: sample_1.bac"},
        {"empty", 0, "", " Input error: additional background file ends within its header: sample_1.bac"},
        {"truncated", 0, "title\n1 2 3\n", " Error reading background profile in the file: sample_1.bac"},
        {"junk", 0, "title\n1 2 x 4 5\n", " Error reading background profile in the file: sample_1.bac"},
        {"xy header cut", 10, "h1\nh2\nh3\n", " Input error: additional background file ends within its header: sample_1.bac"},
        {"oversized", 0, "title\n1 2 3 4 5 6 7 8 9\n", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Background_Bench bench(1, 50);
        bench.Name_Data(1, "sample", ".dat");
        bench.Grid(1, 10.0f, 1.0f, 14.0f);
        Pattern_Record& p = bench.Pattern(1);
        p.Ins = r.ins;
        p.MORE = 2;
        p.N_Background_Profiles = 1;
        if (r.text) bench.Write_File("sample_1.bac", r.text);
        const auto stop = bench.Run([] { Read_Additional_Background_Profiles(Refinement_Model::Process_Job); });
        if (r.stop) {
            ASSERT_TRUE(stop);
            EXPECT_EQ(*stop, r.stop);
        } else {
            EXPECT_FALSE(stop) << *stop;
        }
        if (std::string(r.what) == "missing") {
            EXPECT_TRUE(Has(bench.Screen(), " =>  Error opening the file: sample_1.bac"));
        }
        // Holds for all rows, a missing file included: whatever the failure, the first profile's
        // five points can be read and are finite.
        for (int i = 1; i <= 5; ++i) EXPECT_TRUE(std::isfinite(Background_Profile_Store.At(i, 1, 1)));
    }
}

// One store for the run, sized by the largest point and profile counts, made at the first
// pattern that needs it.
TEST(BackgroundFiles, OneStoreSizedByTheLargestPatternAndProfileCount) {
    Background_Bench bench(2, 50);
    bench.Name_Data(1, "one", ".dat");
    bench.Name_Data(2, "two", ".dat");
    bench.Grid(1, 10.0f, 1.0f, 19.0f);  // 10 points
    bench.Grid(2, 10.0f, 1.0f, 24.0f);  // 15 points
    bench.Pattern(1).MORE = 2;
    bench.Pattern(1).N_Background_Profiles = 2;
    bench.Pattern(2).MORE = 3;
    bench.Pattern(2).N_Background_Profiles = 3;
    // The values tell the patterns apart: pattern 1 reads 1 to 10 and pattern 2 reads 101 to 115.
    // A mix-up of the pattern index would therefore show at once.
    std::string ten = "t\n", fifteen = "t\n";
    for (int i = 1; i <= 10; ++i) ten += std::to_string(i) + " ";
    for (int i = 1; i <= 15; ++i) fifteen += std::to_string(100 + i) + " ";
    for (int k = 1; k <= 2; ++k) bench.Write_File("one_" + std::to_string(k) + ".bac", ten);
    for (int k = 1; k <= 3; ++k) bench.Write_File("two_" + std::to_string(k) + ".bac", fifteen);
    const auto before = Refinement_Model::Array_Memory_Total;
    ASSERT_FALSE(bench.Run([] { Read_Additional_Background_Profiles(Refinement_Model::Process_Job); }));
    EXPECT_EQ(Background_Profile_Store.Points, 15);
    EXPECT_EQ(Background_Profile_Store.Profiles, 3);
    EXPECT_EQ(Background_Profile_Store.Patterns, 2);
    // The full block is counted, unused corners included: 4 * 15 * 3 * 2 = 360 bytes.
    EXPECT_EQ(Refinement_Model::Array_Memory_Total - before, 4 * 15 * 3 * 2);
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(10, 2, 1), 10.0f);
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(11, 2, 1), 0.0f);  // beyond pattern 1's points
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(3, 3, 1), 0.0f);   // pattern 1 has two profiles
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(15, 3, 2), 115.0f);
}

// A second job of the same process (a sequential run) reads into a store of its own: a point
// its file nullifies is 0, not the value the first job read there.
TEST(BackgroundFiles, EachSetUpStartsAFreshStore) {
    Background_Bench bench(1, 50);
    bench.Name_Data(1, "sample", ".dat");
    bench.Grid(1, 10.0f, 1.0f, 14.0f);
    Pattern_Record& p = bench.Pattern(1);
    p.Ins = 10;
    p.MORE = 2;
    p.N_Background_Profiles = 1;
    bench.Write_File("sample_1.bac", "h\nh\nh\nh\nh\nh\n10 1\n11 2\n12 3\n13 4\n14 5\n");
    ASSERT_FALSE(bench.Run([] { Read_Additional_Background_Profiles(Refinement_Model::Process_Job); }));
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(2, 1, 1), 2.0f);
    // The second file differs in one line, whose value cannot be read. Point 2 held 2 after the
    // first call, so a store carried over would still show 2 there. Point 3 shows that the rest of
    // the file was read.
    bench.Write_File("sample_1.bac", "h\nh\nh\nh\nh\nh\n10 1\n11 -\n12 3\n13 4\n14 5\n");
    ASSERT_FALSE(bench.Run([] { Read_Additional_Background_Profiles(Refinement_Model::Process_Job); }));
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(2, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(Background_Profile_Store.At(3, 1, 1), 3.0f);
}

TEST(BackgroundFiles, IntegratedIntensityPatternsAreSkipped) {
    Background_Bench bench(1, 50);
    bench.Grid(1, 10.0f, 1.0f, 14.0f);
    Pattern_Record& p = bench.Pattern(1);
    // Both steps of the set-up have to skip this pattern. Nba 1 with a positive sign would look
    // for a background file and the profile count for a profile file, and neither exists, so the
    // absence of a stop proves the skip as much as the unchanged values do.
    p.Int = true;
    p.MORE = 2;
    p.N_Background_Profiles = 1;  // no file: would stop
    p.Nba = 1;
    p.Nba_Sign = 1;
    for (int i = 1; i <= 5; ++i) bench.BK(i) = 7.0f;
    ASSERT_FALSE(bench.Run([] { Set_Up_Backgrounds(Refinement_Model::Process_Job); }));
    for (int i = 1; i <= 5; ++i) EXPECT_FLOAT_EQ(bench.BK(i), 7.0f);
}

}  // namespace
