/*
 * Exercises the correction of a pattern's variances by a table file, on a synthetic pattern held
 * in the global model arrays. Each test writes a table under a relative name, calls
 * Apply_Variance_Correction_File, then checks the variances in VAR together with the captured
 * listing or the diagnostic files test_var.xy and test_var2.xy. Expected values come from two
 * helpers that recompute the scattering variable and the interpolated square independently of the
 * tested code. The call changes VAR in place, so tests that loop over cases rebuild the model with
 * TearDown and SetUp before each one.
 */
#include "refinement/setup/variance_correction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
namespace fs = std::filesystem;

// Has to stay within the MaxPOINT of 64 set in Allocate, since the arrays are filled up to this
// count.
constexpr int Points = 40;
// Zero shift in degrees: SetUp stores it in Pattern_Value[0], and Table_Variable subtracts it from
// 2theta before taking the sine.
constexpr double Zero = 0.1;
constexpr double Lambda = 1.54056;
constexpr double Pi = 3.14159265358979;

using report_test::Lines_Of;

// Replaces any earlier content. The temporary stream closes at the end of the statement, so the
// text is on disk before the tested code opens the file.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// Pattern 1 of Points points at abscissae 10 + i (2theta or time of flight), VAR = 100 + 3 i.
class VarianceCorrection : public ::testing::Test {
protected:
    // Allocate has to come first, because it resets the model and creates the arrays filled below.
    // The arrays are indexed from 0 here, while the tested call takes the pattern number from 1:
    // its pattern 1 is column 0.
    void SetUp() override {
        Allocate(1);
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 0;
        p.Lambda1 = float(Lambda);
        p.Pattern_Value[0] = float(Zero);
        p.Data_File_Name = "sample";
        for (int i = 0; i < Points; ++i) {
            Pattern_Point_Arrays.TXV(i, 0) = 10.0f + float(i);
            Pattern_Point_Arrays.VAR(i, 0) = 100.0f + 3.0f * float(i);
        }
    }
    // Also called by hand inside tests. Each such call is followed by a new allocation, so the
    // framework's own final call still has one set of arrays to release.
    void TearDown() override { Deallocate_Refinement_Arrays(Process_Job); }
    // The small limits and the pattern count go in between the reset and the allocation, so that
    // the reset cannot undo them and the arrays are made with them in place.
    static void Allocate(int patterns) {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits.MaxPOINT = 64;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 8;
        Refinement_Limits.MaxOVERL = 8;
        Job.NPATT = patterns;
        Allocate_Refinement_Arrays(Process_Job);
    }

    float Var(int i) const { return Pattern_Point_Arrays.VAR(i, 0); }

    // Named after the running test, so that tests run side by side do not read each other's
    // sample.wgt or diagnostic files.
    test_support::Scratch_Directory dir_{"variance_correction_" +
                                             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                                         true};
};

// The table variable of a point, computed here from its definition (not from the code's constants).
double Table_Variable(int ivar, int uni, double x, double dtt1) {
    // Time of flight: 1/d = Dtt1/TOF, and code 3 is 2 pi times that. With Dtt1 = 1000, a point at
    // 10 gives 100 and one at 49 gives about 20.4, so the variable falls as the abscissa rises.
    if (uni == 1) return ivar == 2 ? dtt1 / x : ivar == 3 ? 2.0 * Pi * dtt1 / x : x;
    // Dividing by 360 halves 2theta and converts it to radians in one step. At x = 10 this gives 2
    // sin(4.95 degrees)/1.54056 = 0.112, just below the first entry, 0.12, of the table for code
    // 2, so that point stays uncorrected.
    const double s = 2.0 * std::sin((x - Zero) * Pi / 360.0) / Lambda;
    return ivar == 2 ? s : ivar == 3 ? 2.0 * Pi * s : x;
}

// Interpolates linearly between the squares of the values, not the values themselves. With 1 at 14
// and 2 at 18, g = 16 gives 1 + 2 * 3 / 4 = 2.5, where squaring the interpolated value would give
// 2.25.
double Interpolated_Square(const std::vector<double>& x, const std::vector<double>& v, double g) {
    for (std::size_t j = 0; j + 1 < x.size(); ++j)
        if (x[j] <= g && g <= x[j + 1]) return v[j] * v[j] + (g - x[j]) * (v[j + 1] * v[j + 1] - v[j] * v[j]) / (x[j + 1] - x[j]);
    // Outside the table, 0 stands for "no correction"; callers rely on this to tell uncorrected
    // points apart.
    return 0.0;
}

// Runs one table per combination of pattern type and variable code, and compares the variances and
// both diagnostic files with the rule worked out here.
TEST_F(VarianceCorrection, VariancesFollowTheStatedRuleInEachScatteringVariable) {
    struct Case {
        int uni;
        int ivar;
        double dtt1;
        std::vector<double> x;  // covers the middle of the pattern only
        // Negative means no split: the whole of dtt1 then goes in the refinable slot and the
        // resolution file's part is 0.
        double dtt1_slot = -1.0;  // the refinable part of Dtt1 when a resolution file gives the rest
    } cases[] = {
        {0, 0, 0.0, {14.0, 18.0, 22.0, 27.0, 33.0, 40.0, 45.0}},
        {0, 2, 0.0, {0.12, 0.15, 0.18, 0.22, 0.26, 0.30, 0.36}},
        {0, 3, 0.0, {0.8, 1.0, 1.2, 1.4, 1.6, 1.9, 2.4}},
        {1, 1, 0.0, {12.0, 20.0, 25.0, 30.0, 38.0, 44.0, 60.0}},
        // 1/d falls along a time-of-flight pattern: every point inside the table is corrected.
        {1, 2, 1000.0, {20.0, 25.0, 30.0, 40.0, 55.0, 70.0, 90.0}},
        // The pattern's Dtt1 is the resolution file's value plus the refinable one: 1/d = Dtt1/TOF
        // takes the whole of it.
        {1, 3, 1000.0, {126.0, 157.0, 188.0, 251.0, 345.0, 440.0, 565.0}, 10.0},
    };
    // Shared by all the cases, so each x list above needs exactly seven entries to pair with it.
    const std::vector<double> v = {1.0, 2.0, 1.5, 3.0, 2.5, 2.0, 1.0};
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Per_Pattern_Block[0].Uni = c.uni;
        // The two parts have to add up to dtt1: in the last case 10 in the slot and 990 in Dtt1_i
        // give 1000. No resolution file is read here, so the total is also set by hand in
        // Dtt1_Effective.
        Per_Pattern_Block[0].Pattern_Value[1] = float(c.dtt1_slot < 0.0 ? c.dtt1 : c.dtt1_slot);
        Per_Pattern_Block[0].Dtt1_i = float(c.dtt1_slot < 0.0 ? 0.0 : c.dtt1 - c.dtt1_slot);
        Per_Pattern_Block[0].Dtt1_Effective = float(c.dtt1);
        std::ostringstream file;
        // File layout: a title line, a line with the variable code and the multiplier, then one
        // abscissa and value per row.
        file << "Variance table\n" << c.ivar << " 2.5\n";
        for (std::size_t j = 0; j < c.x.size(); ++j) file << c.x[j] << ' ' << v[j] << '\n';
        Write("sample.wgt", file.str());
        test_support::Report_File listing(7, "variance_listing");
        Refinement_Setup::Apply_Variance_Correction_File(Process_Job, 1, Points);

        const std::vector<std::string> rows = Lines_Of(test_support::Read_File("test_var.xy"));
        ASSERT_EQ(rows.size(), std::size_t(Points));
        int corrected = 0;
        for (int i = 0; i < Points; ++i) {
            const double before = 100.0 + 3.0 * i;
            const double g = Table_Variable(c.ivar, c.uni, 10.0 + i, c.dtt1);
            const double corr = Interpolated_Square(c.x, v, g);
            // For the first case, point 6 at x = 16 has variance 118 and correction 2.5, giving
            // 118 - 2.5 * 2.5 = 111.75. The second argument of max is the floor that keeps a
            // variance positive.
            const double expected = corr == 0.0 ? before : std::max(before - 2.5 * corr, 1.0e-6 * before);
            EXPECT_NEAR(Var(i), expected, 1e-3 * before) << "uni " << c.uni << " ivar " << c.ivar << " point " << i;
            double t = 0, b = 0, k = 0, a = 0;
            std::istringstream(rows[std::size_t(i)]) >> t >> b >> k >> a;
            // The third column of test_var.xy is the interpolated square and the fourth the
            // variance after correction, 0 and the old variance for a point outside the table.
            EXPECT_NEAR(k, corr, 1e-3 * (1 + corr));
            EXPECT_NEAR(a, Var(i), 1e-4 * before);
            if (corr > 0) ++corrected;
        }
        // Together the two bounds make sure that each table reaches some points and misses others;
        // otherwise one branch of the rule would go unchecked.
        EXPECT_GT(corrected, 5) << "uni " << c.uni << " ivar " << c.ivar;
        EXPECT_LT(corrected, Points) << "uni " << c.uni << " ivar " << c.ivar;
        // Unlike test_var.xy, this file holds rows for corrected points only.
        EXPECT_EQ(Lines_Of(test_support::Read_File("test_var2.xy")).size(), std::size_t(corrected));
    }
}

// With no sample.wgt present, corr_var.wgt is the file used. Its correction of 400 * 1 exceeds
// every variance, the largest being 100 + 3 * 39 = 217, so all 40 points reach the floor.
TEST_F(VarianceCorrection, ListingReportsTheFileAndTheFlooredPoints) {
    // A correction larger than the variance is floored at 1e-6 of the uncorrected variance.
    Write("corr_var.wgt", "Detector noise\n0 400.0\n5 1\n10 1\n20 1\n30 1\n40 1\n60 1\n");
    test_support::Report_File listing(7, "variance_floor_listing");
    Refinement_Setup::Apply_Variance_Correction_File(Process_Job, 1, Points);
    const std::vector<std::string> lines = Lines_Of(listing.Output());
    const std::vector<std::string> expected = {
        "",
        " => File for modifying variances => corr_var.wgt",
        " => Variances are modified according to Var= Var(statistics) - fact * corr ",
        "    Where corr is interpolated between the SQUARES of the given values ",
        " => Header: Detector noise",
        "    Multiplier factor:   400.0000",
        "    Scattering variable: 2Theta ",
        " => Corrected variances floored at 1.0E-06 of Var(statistics):       40 points",
    };
    // The whole listing is compared, so a change in wording, spacing or line order fails here.
    EXPECT_EQ(lines, expected);
    for (int i = 0; i < Points; ++i) EXPECT_FLOAT_EQ(Var(i), 1.0e-6f * (100.0f + 3.0f * float(i)));
    // The diagnostic column keeps the unfloored value of the rule.
    const std::vector<std::string> second = Lines_Of(test_support::Read_File("test_var2.xy"));
    ASSERT_EQ(second.size(), std::size_t(Points));
    // The first column is 100 - 400 * 1 = -300 at abscissa 10, whereas VAR itself holds the
    // floored 1.0e-4.
    EXPECT_EQ(second[0], "          -300.00000            10.00000             0.25000");
}

TEST_F(VarianceCorrection, ValuesNearTheTopOfTheRangeGiveFiniteVariances) {
    // A square of 2.25e38 is finite, but the interpolation's product with the interval
    // overflowed to -Infinity and made the variance +Infinity; a huge negative factor overflows
    // the corrected value itself.
    struct Case {
        const char* table;
        // In the first table x = 10 is the end of the huge interval, yet its value 1 must still
        // give 100 - 40 = 60. In the second, 3.0e38 * 4 is beyond single precision and the result
        // is held at the largest float.
        float first;  // expected variance at point 0 (x = 10, a table entry of value 1)
    } cases[] = {
        {"Noise\n0 40.0\n5 1.5e19\n10 1\n20 1\n30 1\n40 1\n60 1\n", 100.0f - 40.0f},
        {"Noise\n0 -3.0e38\n5 2\n10 2\n20 2\n30 2\n40 2\n60 2\n", std::numeric_limits<float>::max()},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        Write("sample.wgt", c.table);
        test_support::Report_File listing(7, "variance_range_listing");
        Refinement_Setup::Apply_Variance_Correction_File(Process_Job, 1, Points);
        EXPECT_FLOAT_EQ(Var(0), c.first) << c.table;
        for (int i = 0; i < Points; ++i)
            EXPECT_TRUE(std::isfinite(Var(i)) && Var(i) > 0.0f) << c.table << " point " << i << ": " << Var(i);
    }
}

TEST_F(VarianceCorrection, UnusableFilesLeaveTheVariancesAlone) {
    // A usable table of six rows: the cases that append it fail because of their second line
    // alone.
    const std::string table = "5 1\n10 1\n20 1\n30 1\n40 1\n60 1\n";
    struct Case {
        const char* name;
        const char* file;     // nullptr: no file at all
        std::string content;
        const char* warning;
    } cases[] = {
        {"missing", nullptr, "", " => WARNING: File corr_var.wgt, for correcting variances, not found!"},
        {"empty", "sample.wgt", "", " => WARNING: error reading file => sample.wgt"},
        {"junk second line", "sample.wgt", "header\nzero 1.0\n" + table, " => WARNING: error reading file => sample.wgt"},
        {"one value on the second line", "corr_var.wgt", "header\n0\n" + table,
         " => WARNING: error reading file => corr_var.wgt"},
        {"truncated table", "sample.wgt", "header\n0 1.0\n5 1\n10 1\n20 1\n",
         " => WARNING: too small number of points in file => sample.wgt"},
        {"junk inside the table", "sample.wgt", "header\n0 1.0\n5 1\n10 1\nx y\n20 1\n30 1\n40 1\n60 1\n",
         " => WARNING: too small number of points in file => sample.wgt"},
        {"value missing in a row", "sample.wgt", "header\n0 1.0\n5 1\n10 1\n20\n30 1\n40 1\n60 1\n",
         " => WARNING: too small number of points in file => sample.wgt"},
        {"factor beyond single precision", "sample.wgt", "header\n0 1" + std::string(50, '5') + "\n" + table,
         " => WARNING: error reading file => sample.wgt"},
        {"value whose square overflows", "sample.wgt", "header\n0 40.0\n5 1\n10 1\n20 1e30\n30 1\n40 1\n60 1\n",
         " => WARNING: too small number of points in file => sample.wgt"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The scratch directory outlives a case, so both names are cleared; a file left by the
        // previous case could otherwise be picked up in place of the one under test.
        fs::remove("sample.wgt");
        fs::remove("corr_var.wgt");
        if (c.file) Write(c.file, c.content);
        test_support::Report_File listing(7, "variance_unusable_listing");
        Refinement_Setup::Apply_Variance_Correction_File(Process_Job, 1, Points);
        const std::vector<std::string> lines = Lines_Of(listing.Output());
        // Guards the unsigned subtractions below, which would wrap round on a short listing.
        ASSERT_GE(lines.size(), 4u) << c.name;
        EXPECT_EQ(lines[lines.size() - 3], c.warning) << c.name;
        EXPECT_EQ(lines[lines.size() - 2], " => WARNING: corrected variances are not used!") << c.name;
        EXPECT_FALSE(fs::exists("test_var.xy")) << c.name;
        // Compared exactly, without a tolerance: a rejected file must not have altered even the
        // points whose table rows were read before the error.
        for (int i = 0; i < Points; ++i) EXPECT_EQ(Var(i), 100.0f + 3.0f * float(i)) << c.name;
    }
}

// Tables written in wide columns: every digit of a value past column 120 counts.
TEST_F(VarianceCorrection, WideColumnsAreReadWhole) {
    std::ostringstream file;
    file << "Wide table " << std::string(130, '=') << " end\n0 0.5\n";
    const std::vector<double> x = {10, 15, 20, 25, 30, 35, 40};
    const std::vector<double> v = {10.1234, 11.5678, 12.9012, 10.3456, 11.7891, 12.2345, 10.6789};
    file.setf(std::ios::fixed);
    file.precision(4);
    // Two fields of 62 put the end of each value in column 124. A read cut at column 120 would
    // take 10.1234 as "10.", and point 0 would come out as 50 instead of about 48.758.
    for (std::size_t j = 0; j < x.size(); ++j) file << std::setw(62) << x[j] << std::setw(62) << v[j] << '\n';
    Write("sample.wgt", file.str());
    test_support::Report_File listing(7, "variance_wide_listing");
    Refinement_Setup::Apply_Variance_Correction_File(Process_Job, 1, Points);
    EXPECT_NE(listing.Output().find(" end\n"), std::string::npos);  // the header is listed whole
    // Point 30 lies at x = 40, the last table entry; later points have no correction to check.
    for (int i = 0; i <= 30; ++i) {
        const double expected = 100.0 + 3.0 * i - 0.5 * Interpolated_Square(x, v, 10.0 + i);
        EXPECT_NEAR(Var(i), expected, 1e-5 * expected) << "point " << i;
    }
    EXPECT_NEAR(Var(0), 100.0 - 0.5 * 10.1234 * 10.1234, 1e-4);
}

// Each pattern of a multi-pattern job keeps its own diagnostic files.
TEST_F(VarianceCorrection, EachPatternWritesItsOwnDiagnostics) {
    // SetUp has already allocated a model for one pattern; it is released before the arrays are
    // made again for two.
    TearDown();
    Allocate(2);
    const float fact[] = {0.1f, 0.9f};
    for (int n = 0; n < 2; ++n) {
        Pattern_Record& p = Per_Pattern_Block[std::size_t(n)];
        p.Uni = 0;
        p.Lambda1 = float(Lambda);
        p.Data_File_Name = n == 0 ? "c1" : "c2";
        for (int i = 0; i < Points; ++i) {
            Pattern_Point_Arrays.TXV(i, n) = 10.0f + float(i);
            Pattern_Point_Arrays.VAR(i, n) = 100.0f;
        }
        // The tables differ in their multiplier only. The constant value 2 has square 4, so the
        // variances become 100 - 0.4 = 99.6 and 100 - 3.6 = 96.4, which shows whose file each
        // pattern read.
        Write(std::string(p.Data_File_Name) + ".wgt", "table\n0 " + std::to_string(fact[n]) +
                                                          "\n5 2\n10 2\n20 2\n30 2\n40 2\n60 2\n");
    }
    test_support::Report_File listing(7, "variance_two_listing");
    Refinement_Setup::Apply_Variance_Correction_File(Process_Job, 1, Points);
    Refinement_Setup::Apply_Variance_Correction_File(Process_Job, 2, Points);
    // With two patterns the names carry the pattern number, so the unnumbered files of a
    // one-pattern job must not appear.
    EXPECT_FALSE(fs::exists("test_var.xy"));
    EXPECT_FALSE(fs::exists("test_var2.xy"));
    for (int n = 1; n <= 2; ++n) {
        const std::string k = std::to_string(n);
        const std::vector<std::string> rows = Lines_Of(test_support::Read_File("test_var_" + k + ".xy"));
        ASSERT_EQ(rows.size(), std::size_t(Points)) << n;
        double t = 0, b = 0, c = 0, a = 0;
        std::istringstream(rows[0]) >> t >> b >> c >> a;
        EXPECT_NEAR(a, 100.0 - fact[n - 1] * 4.0, 1e-4) << n;
        EXPECT_EQ(Lines_Of(test_support::Read_File("test_var2_" + k + ".xy")).size(), std::size_t(Points)) << n;
    }
}

// For Uni = 2 the table is read and its variable listed, and test_var.xy still gets a row per
// point. No point is corrected, so test_var2.xy is created but stays empty and VAR keeps its exact
// values.
TEST_F(VarianceCorrection, EnergyPatternIsReportedButNotCorrected) {
    Per_Pattern_Block[0].Uni = 2;
    Write("sample.wgt", "header\n2 1.0\n0.1 1\n0.2 1\n0.3 1\n0.4 1\n0.5 1\n0.6 1\n");
    test_support::Report_File listing(7, "variance_energy_listing");
    Refinement_Setup::Apply_Variance_Correction_File(Process_Job, 1, Points);
    EXPECT_EQ(Lines_Of(test_support::Read_File("test_var.xy")).size(), std::size_t(Points));
    EXPECT_TRUE(fs::exists("test_var2.xy"));
    EXPECT_TRUE(Lines_Of(test_support::Read_File("test_var2.xy")).empty());
    for (int i = 0; i < Points; ++i) EXPECT_EQ(Var(i), 100.0f + 3.0f * float(i));
    EXPECT_NE(listing.Output().find("    Scattering variable: s=1/d "), std::string::npos);
}

}  // namespace
