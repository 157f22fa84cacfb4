// Grouping of equivalent reflections, their means, sigmas, dubious flags and agreement sums.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/tools/hklmerge/hklmerge_fixture.hpp"

namespace {

using namespace Hklmerge;

class Hklmerge_Averaging : public hklmerge_test::Run_Fixture {
protected:
    // Appends a reflection to the (already ordered) table.
    static void Add(Vec3<float> h, float intensity, float sigma, float key, float lambda = 0) {
        const std::size_t i = std::size_t(Reflections.Number_Of_Reflections++);
        Reflections.Hkl[i] = h;
        Reflections.Intensity[i] = intensity;
        Reflections.Sigma[i] = sigma;
        Reflections.Two_Theta[i] = key;
        Reflections.Sxd_Lambda[i] = lambda;
    }
    std::string Run_Averaging() {
        testing::internal::CaptureStdout();
        Average_Equivalents();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Hklmerge_Averaging, MeansAndSigmasOfTheTwoStatisticsModes) {
    struct Case {
        std::vector<float> intensities, sigmas;
        bool statistics;
        float mean, sigma;
        int dubious;
    };
    const float s2 = 5.0f / std::sqrt(2.0f);
    const std::vector<Case> cases = {
        {{100}, {5}, false, 100, 5, 0},
        {{100}, {5}, true, 100, 5, 0},
        {{100, 140}, {5, 5}, false, 120, 20, 0},  // the larger of the mean sigma and half the difference
        {{100, 102}, {5, 5}, false, 101, 5, 0},
        {{100, 140}, {5, 5}, true, 120, s2, 0},
        // weights 1/sigma^2, 4/5 and 1/5: spread sqrt(0.8 * 20^2 + 0.2 * 80^2) = 40
        {{100, 200}, {1, 2}, false, 120, 40, 1},
        {{100, 200}, {1, 2}, true, 120, std::sqrt(5.0f) / 2, 1},
        {{75, 125}, {5, 5}, false, 100, 25, 0},  // deviation exactly 0.25 of the mean: not dubious
        {{74, 126}, {5, 5}, false, 100, 26, 1},
    };
    for (const Case& c : cases) {
        Restart();
        Group("P -1");
        Settings.Statistics_Mode = c.statistics;
        for (std::size_t m = 0; m < c.intensities.size(); ++m)
            Add({m % 2 ? -1.0f : 1.0f, m % 2 ? -2.0f : 2.0f, m % 2 ? -3.0f : 3.0f}, c.intensities[m], c.sigmas[m], 20);
        Run_Averaging();
        ASSERT_EQ(Results.Number_Of_Groups, 1);
        EXPECT_EQ(Groups.Group_Count[0], int(c.intensities.size()));
        EXPECT_NEAR(Groups.Mean_Intensity[0], c.mean, 1e-4f * c.mean);
        EXPECT_NEAR(Groups.Mean_Sigma[0], c.sigma, 1e-5f * c.sigma + 1e-6f);
        EXPECT_EQ(Groups.Dubious[0], c.dubious);
        const std::string listing = Closed_File(Listing_Unit, "run.out");
        EXPECT_EQ(listing.find("<- Dubious reflection") != std::string::npos, c.dubious == 1);
    }
}

TEST_F(Hklmerge_Averaging, ListingLinesAndAgreementFactors) {
    Group("P -1");
    Add({1, 2, 3}, 100, 5, 20);
    Add({-1, -2, -3}, 140, 5, 20.1f);
    Add({0, 0, 4}, 30, 2, 25);
    Run_Averaging();
    const std::vector<std::string> lines = test_support::Split_Lines(Closed_File(Listing_Unit, "run.out"));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "    DETAILED TREATMENT OF REFLECTIONS USING INDICES AS IN DATA COLLECTION");
    EXPECT_EQ(lines[4], "      No   h   k   l  NEqv   Ini   Fin     <Inten>       Sigma       Numor    2Theta");
    EXPECT_EQ(lines[5], "       1   1   2   3                       100.000       5.000           0   20.0000");
    EXPECT_EQ(lines[6], "       2  -1  -2  -3                       140.000       5.000           0   20.1000");
    EXPECT_EQ(lines[7], "   =>      1   2   3   2      1      2     120.000      20.000");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[10], "   =>      0   0   4   1      3      3      30.000       2.000");
    // Only the group of two counts: SI = 240, SD = 40, SWD = 2 * (1/Wg) * 400/25 with Wg = 2/25.
    EXPECT_EQ(Results.Number_With_Equivalents, 2);
    EXPECT_NEAR(Results.R_Internal, 100.0f * 40 / 240, 1e-4);
    const double swd = 2 * (25.0 / 2) * 400 / 25, swi = (25.0 / 2) * (100.0 * 100 / 25 + 140.0 * 140 / 25);
    EXPECT_NEAR(Results.R_Weighted, 100 * std::sqrt(swd / swi), 1e-4);
    EXPECT_NEAR(Results.Average_Sigma, (20.0f + 2.0f) / 2, 1e-5);
    EXPECT_NEAR(Results.Average_Intensity, 240.0f / 2, 1e-4);
}

TEST_F(Hklmerge_Averaging, TheTwoThetaWindowEndsTheCandidates) {
    Group("P -1");
    Add({1, 0, 0}, 100, 5, 10.0f);
    Add({-1, 0, 0}, 100, 5, 10.19f);  // within 0.2: joins
    Add({1, 0, 0}, 100, 5, 10.25f);   // 0.25 away: a group of its own
    Run_Averaging();
    ASSERT_EQ(Results.Number_Of_Groups, 2);
    EXPECT_EQ(Groups.Group_Count[0], 2);
    EXPECT_EQ(Groups.Group_Count[1], 1);
    EXPECT_EQ(Groups.Group_First[1], 3);
}

TEST_F(Hklmerge_Averaging, AReflectionTakenOverCountsInItsLastGroupOnly) {
    // SXD: A and C are more than 0.1 apart in wavelength, B lies within 0.1 of both.
    Group("P -1");
    Settings.Hkl_Type = 7;
    Add({1, 0, 0}, 100, 5, 0.30f, 1.00f);   // A
    Add({-1, 0, 0}, 200, 5, 0.31f, 1.18f);  // C
    Add({1, 0, 0}, 220, 5, 0.32f, 1.09f);   // B
    Run_Averaging();
    ASSERT_EQ(Results.Number_Of_Groups, 2);
    EXPECT_EQ(Groups.Group_Of[2], 2);  // B belongs to C's group
    EXPECT_EQ(Groups.Group_Count[0], 1);
    EXPECT_EQ(Groups.Group_Last[0], 1);
    EXPECT_FLOAT_EQ(Groups.Mean_Intensity[0], 100);
    EXPECT_EQ(Groups.Group_Count[1], 2);
    EXPECT_FLOAT_EQ(Groups.Mean_Intensity[1], 210);
    EXPECT_EQ(Results.Number_With_Equivalents, 2);
    const std::string listing = Closed_File(Listing_Unit, "run.out");
    EXPECT_EQ(listing.find("       3   1   0   0"), listing.rfind("       3   1   0   0"));  // B listed once
}

TEST_F(Hklmerge_Averaging, AbsencesAndTheFriedelLaw) {
    Group("P 1 21/c 1");
    Add({0, 1, 0}, 3, 1, 5);
    Reflections.Angle_2[0] = 1.5f;
    Reflections.Numor[0] = 77;
    Add({1, 2, 3}, 50, 2, 30);
    Run_Averaging();
    EXPECT_EQ(Results.Number_Of_Absences, 1);
    EXPECT_EQ(Results.Number_Of_Groups, 1);
    EXPECT_EQ(Closed_File(Rej_Unit, "run.rej"),
              "   0   1   0       3.000       1.000    5.00    1.50    0.00    0.00          77\n");
    // P 2 relates (1,2,3) to (-1,2,-3) only; the Friedel law adds (-1,-2,-3).
    for (bool friedel : {true, false}) {
        Restart();
        Group("P 1 2 1");
        Settings.Friedel_Law = friedel;
        Add({1, 2, 3}, 50, 2, 30);
        Add({-1, 2, -3}, 50, 2, 30);
        Add({-1, -2, -3}, 50, 2, 30);
        Run_Averaging();
        EXPECT_EQ(Results.Number_Of_Groups, friedel ? 1 : 2);
    }
}

TEST_F(Hklmerge_Averaging, SatellitesAndIntegralReflectionsStayApart) {
    Group("P -1");
    Settings.Kvec_Given = true;
    Settings.Kvec = {0, 0, 0.5f};
    LTMD_Propagation_Vectors::Build_Propagation_Vector_Group(Settings.Kvec, Space_Group, Kvec_Group);
    Add({1, 0, 0.5f}, 10, 1, 12);
    Add({1, 0, 0}, 90, 3, 12);
    Add({-1, 0, -0.5f}, 12, 1, 12);
    Add({-1, 0, 0}, 96, 3, 12);
    Run_Averaging();
    ASSERT_EQ(Results.Number_Of_Groups, 2);
    EXPECT_EQ(Groups.Kvec_Index[0], 1);
    EXPECT_EQ(Groups.Group_Int_Hkl[0], (Vec3<int>{1, 0, 0}));
    EXPECT_EQ(Groups.Group_Count[0], 2);
    EXPECT_FLOAT_EQ(Groups.Mean_Intensity[0], 11);
    EXPECT_EQ(Groups.Kvec_Index[1], 0);
    EXPECT_FLOAT_EQ(Groups.Mean_Intensity[1], 93);
    EXPECT_EQ(Results.Number_Of_Absences, 0);
    const std::vector<std::string> lines = test_support::Split_Lines(Closed_File(Listing_Unit, "run.out"));
    EXPECT_EQ(lines[5], "       1  1.0000  0.0000  0.5000                        10.000       1.000      1   0   0    1"
                        "           0   12.0000");
    EXPECT_EQ(lines[7], "   =>  1.0000  0.0000  0.5000      2      1      3      11.000       1.000");
}

TEST_F(Hklmerge_Averaging, LimitsProgressAndEmptyTables) {
    Group("P -1");
    for (int i = 0; i < 250; ++i) Add({float(i + 1), 0, 0}, 10, 1, float(i));
    const std::string console = Run_Averaging();
    EXPECT_EQ(console, "=> Reflection:       100\n=> Reflection:       200\n");
    EXPECT_EQ(Results.R_Internal, 0.0f);
    EXPECT_EQ(Results.R_Weighted, 0.0f);
    EXPECT_EQ(Results.Number_With_Equivalents, 0);
    // Every reflection absent: no group, averages 0.
    Restart();
    Group("P 1 21/c 1");
    Add({0, 1, 0}, 3, 1, 5);
    Add({0, 3, 0}, 3, 1, 9);
    Run_Averaging();
    EXPECT_EQ(Results.Number_Of_Groups, 0);
    EXPECT_EQ(Results.Average_Sigma, 0.0f);
    EXPECT_EQ(Results.Average_Intensity, 0.0f);
    // A 257th member stops the run.
    Restart();
    Group("P -1");
    for (int i = 0; i <= Max_Group_Members; ++i) Add({1, 0, 0}, 10, 1, 5);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(hklmerge_test::Stops([] { Average_Equivalents(); }));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  " => More than 256 equivalent reflections in the group of reflection 1: the program stops"),
              std::string::npos);
}

}  // namespace
