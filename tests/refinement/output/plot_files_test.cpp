// Point and reflection plot files (Prf 4 to 6) of the small two-phase pattern: names, columns,
// marker levels, excluded regions, and the model's intensities left as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/output/plot_pattern_fixture.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace plot_fixture;

std::vector<double> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

struct Plot_Files : Pattern_Test {
    test_support::Scratch_Directory dir{"plot_files", true};
    void SetUp() override {
        Set_Up_Pattern();
        Job.Control_File_Code = "job";
        // A third phase for the marker levels of codes 5 and 6.
        Job.Nph = 3;
        Reflection_Arrays.IREFS(2, 0) = Packed(3, 2, 2, 0, -1);
    }
};

TEST_F(Plot_Files, Code5ColumnsAndMarkers) {
    // One reflection of phase 2 in place of the second one of phase 1.
    Reflection_Arrays.IREFS(1, 0) = Packed(2, 1, 1, 1, 1);
    Refinement_Output::Write_Pl_Files_Code5(Process_Job, 1, Refl, 40.0f, 1000.0f);
    const auto pl1 = test_support::Read_Lines("job.pl1");
    const auto pl2 = test_support::Read_Lines("job.pl2");
    ASSERT_EQ(pl1.size(), std::size_t(Points));
    ASSERT_EQ(pl2.size(), std::size_t(Refl));
    const auto& a = Pattern_Point_Arrays;
    for (int i = 0; i < Points; ++i) {
        const auto v = Numbers(pl1[std::size_t(i)]);
        ASSERT_EQ(v.size(), 5u);
        const float y = a.Y[std::size_t(i)], yc = a.YC[std::size_t(i)], x = a.TXV[std::size_t(i)];
        EXPECT_EQ(v[1], int(y));
        EXPECT_EQ(v[2], int(yc));
        EXPECT_EQ(v[3], ((x >= 11.0f && x <= 12.0f) ? 0 : int(y - yc)) - 250);
        EXPECT_EQ(v[4], int(a.BK[std::size_t(i)]) - 10);
    }
    EXPECT_EQ(pl1[0], runtime::Format("(F14.4,4(1X,I8))", 10.0f, 113, 107, 6 - 250, 20 - 10));
    EXPECT_EQ(pl2[1].substr(14, 8), "     -62");
    EXPECT_EQ(pl2[1].substr(22), " (  1  1  1)   0");
    EXPECT_EQ(pl2[2].substr(14, 8), "    -124");  // 62 x (1 - 3)
    // Position with the pattern's shifts only (the zero of phase 2 does not enter).
    const double r = 10.7f, tt = r / 57.2958;
    EXPECT_NEAR(Numbers(pl2[0])[0], r + 0.05 + 0.01 * std::cos(tt / 2) - 0.02 * std::sin(tt), 0.0002);
}

TEST_F(Plot_Files, Code6MarkersInRealsAndNamesOfAMultiPatternJob) {
    Job.NPATT = 2;
    Job_File_State.Pattern_File_Numbering = true;  // as the job driver sets it for two patterns
    Refinement_Output::Write_Pl_Files_Code6(Process_Job, 1, Refl, 40.0f, 1000.0f);
    Job_File_State.Pattern_File_Numbering = false;
    EXPECT_FALSE(fs::exists("job.pl1"));
    const auto pl1 = test_support::Read_Lines("job_1.pl1");
    const auto pl2 = test_support::Read_Lines("job_1.pl2");
    ASSERT_EQ(pl1.size(), std::size_t(Points));
    EXPECT_EQ(pl1[2], runtime::Format("(5F14.4)", 11.0f, 140.5f, 131.75f, -250.0f, 21.5f - 10.0f));
    EXPECT_EQ(pl1[5], runtime::Format("(5F14.4)", 12.5f, 181.0f, 168.5f, 181.0f - 168.5f - 250.0f, 23.0f - 10.0f));
    ASSERT_EQ(pl2.size(), std::size_t(Refl));
    EXPECT_EQ(pl2[0].substr(14, 8), "       0");
    EXPECT_EQ(pl2[2].substr(14, 8), "    -125");  // -(1000/16) x 2 in reals
}

TEST_F(Plot_Files, Code4KeepsTheModelAndBracketsExcludedRegions) {
    Refinement_Output::Write_Pl_Files_Code4(Process_Job, 1, Refl, 250.0f, 250.0f);
    EXPECT_FALSE(fs::exists("job.pl1"));
    EXPECT_FALSE(fs::exists("job.pl2"));

    // A reflection on the region's upper limit (after the x 10 truncation) is kept, one inside
    // is left out.
    Reflection_Arrays.REFS(1, 1, 0) = 11.5f;
    Reflection_Arrays.REFS(2, 1, 0) = 12.05f;
    const std::vector<float> y(Pattern_Point_Arrays.Y.begin(), Pattern_Point_Arrays.Y.end());
    const std::vector<float> yc(Pattern_Point_Arrays.YC.begin(), Pattern_Point_Arrays.YC.end());
    Refinement_Output::Write_Pl_Files_Code4(Process_Job, 1, Refl, 20.5f, 250.0f);
    EXPECT_EQ(std::vector<float>(Pattern_Point_Arrays.Y.begin(), Pattern_Point_Arrays.Y.end()), y);
    EXPECT_EQ(std::vector<float>(Pattern_Point_Arrays.YC.begin(), Pattern_Point_Arrays.YC.end()), yc);

    const auto pl1 = test_support::Read_Lines("job.pl1");
    std::vector<std::vector<double>> rows;
    for (const auto& line : pl1) rows.push_back(Numbers(line));
    // Ten points and the two bracketing zero points (10.5 behind 10.5, 12.5 behind 12.0).
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[2], (std::vector<double>{10.5, 0, 0, 0}));
    EXPECT_NEAR(rows[1][1], 127.0, 1e-4);
    for (int r : {3, 4, 5}) EXPECT_EQ(std::vector<double>(rows[std::size_t(r)].begin() + 1, rows[std::size_t(r)].end()),
                                      (std::vector<double>{0, 0, 0})) << r;
    EXPECT_EQ(rows[6], (std::vector<double>{12.5, 0, 0, 0}));
    EXPECT_NEAR(rows[7][3], 181.0 - 168.5, 1e-4);

    const auto pl2 = test_support::Read_Lines("job.pl2");
    ASSERT_EQ(pl2.size(), 2u);
    const auto first = Numbers(pl2[0]), last = Numbers(pl2[1]);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[1], 9);  // phase 1
    EXPECT_NEAR(first[2], 0.8, 1e-6);
    EXPECT_EQ(last[1], 7);   // phase 3
    EXPECT_NEAR(last[0], 12.05 + 0.05 + 0.01 * std::cos(12.05 / 57.2958 / 2) - 0.02 * std::sin(12.05 / 57.2958), 2e-4);
}

// With a step below a tenth of the abscissa several points lie in the tenth that places a
// bracket; each bracket is still written once, where the curve runs on from it without turning
// back: the one below after the last point before the region, the one above after its last.
TEST_F(Plot_Files, Code4BracketsOnceWithFineSteps) {
    constexpr int points = 12;
    constexpr float step = 1.0f / 32.0f;  // exact in binary: the limits below lie on points
    Set_Up_Pattern(points);
    Job.Control_File_Code = "job";
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Step = step;
    p.Thmin = 10.0f;
    p.Thmax = 10.0f + float(points - 1) * step;
    p.LowT[0] = 10.0f + 5 * step;   // 10.15625
    p.HighT[0] = 10.0f + 8 * step;  // 10.25
    for (int i = 1; i <= points; ++i) Pattern_Point_Arrays.TXV[std::size_t(i - 1)] = 10.0f + float(i - 1) * step;
    Refinement_Output::Write_Pl_Files_Code4(Process_Job, 1, Refl, 20.5f, 250.0f);

    std::vector<std::vector<double>> rows;
    for (const auto& line : test_support::Read_Lines("job.pl1")) rows.push_back(Numbers(line));
    ASSERT_EQ(rows.size(), std::size_t(points + 2));
    // Point 5 (10.125) is the last before the region, point 9 (10.25) its last.
    EXPECT_EQ(rows[5], (std::vector<double>{10.125, 0, 0, 0}));
    EXPECT_EQ(rows[10], (std::vector<double>{10.28125, 0, 0, 0}));
    for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_GE(rows[r][0], rows[r - 1][0]) << r;
    for (std::size_t r : {6u, 7u, 8u, 9u}) EXPECT_EQ(rows[r][1], 0.0) << r;  // the region's points
    EXPECT_GT(rows[11][1], 0.0);
}

}  // namespace
