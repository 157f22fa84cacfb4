// The single conversion steps of one profile against the physics written out here in double
// precision: Bragg's law d = lambda / (2 sin theta), TOF = dtt1 d + dtt2 d^2, Q = 2 pi / d =
// 4 pi sin theta / lambda, s = 1 / d; round trips; the order of points and the values that
// travel with them; excluded regions and the values a mapping cannot take.
#include "tests/plotter/xspace/xspace_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace Plotter;
using Xspace_Test::File;
using Xspace_Test::Profile;

constexpr double Pi = 3.14159265358979323846;
constexpr float Lambda = 1.5406f;

double Bragg_D(double two_theta, double lambda) { return lambda / (2.0 * std::sin(two_theta / 2.0 * Pi / 180.0)); }

class XspaceSteps : public ::testing::Test {
protected:
    void SetUp() override { Xspace_Test::Start(); }
};

struct Formula_Case {
    std::string name;
    std::string variable;
    std::vector<float> x;
    float c1, c2;
    std::vector<std::function<void(Diffraction_Pattern&, Profile_File_Record&)>> steps;
    std::function<double(double)> expected;  // new x of an old x
    bool reverses;
};

TEST_F(XspaceSteps, ConvertedValuesAgreeWithTheFormulas) {
    const double l = Lambda;
    const std::vector<Formula_Case> cases = {
        {"2theta to d", "2theta", {10.f, 30.f, 60.f, 120.f}, Lambda, 0.f, {Convert_Profile_2theta_To_D},
         [l](double x) { return Bragg_D(x, l); }, true},
        {"2theta to Q", "2theta", {10.f, 30.f, 60.f, 120.f}, Lambda, 0.f,
         {Convert_Profile_2theta_To_D, Convert_Profile_D_Q},
         [l](double x) { return 4.0 * Pi * std::sin(x / 2.0 * Pi / 180.0) / l; }, false},
        {"2theta to s", "2theta", {10.f, 30.f, 60.f, 120.f}, Lambda, 0.f,
         {Convert_Profile_2theta_To_D, Convert_Profile_D_S}, [l](double x) { return 1.0 / Bragg_D(x, l); }, false},
        {"d to 2theta", "d-space", {1.0f, 2.0f, 5.0f}, Lambda, 0.f, {Convert_Profile_D_To_2theta},
         [l](double d) { return 2.0 * std::asin(l / (2.0 * d)) * 180.0 / Pi; }, true},
        {"d to TOF", "d-space", {0.5f, 1.0f, 2.5f}, 6000.f, -2.5f, {Convert_Profile_D_To_Tof},
         [](double d) { return 6000.0 * d - 2.5 * d * d; }, false},
        {"q to s", "q-space", {1.0f, 3.0f, 6.0f}, 0.f, 0.f, {Convert_Profile_Q_To_S}, [](double q) { return q / (2 * Pi); },
         false},
        {"s to q", "s-space", {0.1f, 0.3f, 0.6f}, 0.f, 0.f, {Convert_Profile_S_To_Q}, [](double s) { return 2 * Pi * s; },
         false},
        {"d to q", "d-space", {1.0f, 2.0f, 4.0f}, 0.f, 0.f, {Convert_Profile_D_Q}, [](double d) { return 2 * Pi / d; }, true},
    };
    for (const Formula_Case& c : cases) {
        Diffraction_Pattern p = Profile(c.variable, c.x, c.c1, c.c2);
        Profile_File_Record f = File("a.dat");
        f.Reflection_Count = static_cast<int>(c.x.size());
        f.Reflection_Position = c.x;
        for (const auto& step : c.steps) step(p, f);
        const std::size_t n = c.x.size();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t from = c.reverses ? n - 1 - i : i;
            const double want = c.expected(c.x[from]);
            EXPECT_NEAR(p.X[i], want, 2e-6 * std::fabs(want)) << c.name << " point " << i + 1;
            EXPECT_EQ(p.Y[i], 10.0f * static_cast<float>(from + 1)) << c.name;
            // Reflection positions keep their order.
            EXPECT_NEAR(f.Reflection_Position[i], c.expected(c.x[i]), 2e-6 * std::fabs(c.expected(c.x[i]))) << c.name;
        }
        EXPECT_EQ(p.X_Min, *std::min_element(p.X.begin(), p.X.end())) << c.name;
        EXPECT_EQ(p.X_Max, *std::max_element(p.X.begin(), p.X.end())) << c.name;
        EXPECT_EQ(p.Y_Min, 10.0f) << c.name;
        EXPECT_EQ(p.Y_Max, 10.0f * static_cast<float>(n)) << c.name;
        EXPECT_EQ(p.Scattering_Variable, c.variable) << c.name;  // the origin is kept
    }
}

TEST_F(XspaceSteps, TimeOfFlightToDInvertsTheQuadraticAboveTheThreshold) {
    struct Case {
        float dtt1, dtt2;
    };
    // Only |dtt2| at or below 1e-6 counts as a linear calibration, d = t / dtt1: a realistic dtt2
    // (dtt2 / dtt1^2 near 1e-7) still moves d by parts in a thousand.
    for (const Case c : {Case{6000.f, 0.f}, Case{6000.f, 5e-7f}, Case{6000.f, 3.f}, Case{2500.f, 40.f},
                         Case{2500.f, -40.f}, Case{1000.f, -10.f}}) {
        const std::vector<float> times{1000.f, 5000.f, 12000.f, 20000.f};
        Diffraction_Pattern p = Profile("TOF", times, c.dtt1, c.dtt2);
        Profile_File_Record f = File("t.dat");
        Convert_Profile_Tof_To_D(p, f);
        const bool linear = std::fabs(c.dtt2) <= 1e-6;
        for (std::size_t i = 0; i < times.size(); ++i) {
            const double d = p.X[i];
            if (linear)
                EXPECT_FLOAT_EQ(p.X[i], times[i] / c.dtt1) << c.dtt1 << " " << c.dtt2;
            else
                EXPECT_NEAR(c.dtt1 * d + c.dtt2 * d * d, times[i], 2e-5 * times[i]) << c.dtt1 << " " << c.dtt2;
            EXPECT_GT(d, 0.0);
            EXPECT_EQ(p.Y[i], 10.0f * static_cast<float>(i + 1));  // order kept
        }
    }
}

TEST_F(XspaceSteps, RoundTripsGiveBackTheStartingValuesInTheirOrder) {
    using Steps = std::vector<void (*)(Diffraction_Pattern&, Profile_File_Record&)>;
    struct Case {
        std::string name;
        std::vector<float> x;
        float c1, c2;
        Steps steps;
    };
    const std::vector<Case> cases = {
        {"2theta-d-2theta", {5.f, 20.5f, 44.f, 90.f, 150.f}, Lambda, 0.f,
         {Convert_Profile_2theta_To_D, Convert_Profile_D_To_2theta}},
        {"d-q-d", {0.8f, 1.2f, 3.3f}, 0.f, 0.f, {Convert_Profile_D_Q, Convert_Profile_D_Q}},
        {"d-s-d", {0.8f, 1.2f, 3.3f}, 0.f, 0.f, {Convert_Profile_D_S, Convert_Profile_D_S}},
        {"s-q-s", {0.1f, 0.25f, 0.7f}, 0.f, 0.f, {Convert_Profile_S_To_Q, Convert_Profile_Q_To_S}},
        {"TOF-d-TOF", {3000.f, 9000.f, 18000.f}, 2500.f, -40.f, {Convert_Profile_Tof_To_D, Convert_Profile_D_To_Tof}},
        {"TOF-d-TOF linear", {3000.f, 9000.f, 18000.f}, 6000.f, 0.f, {Convert_Profile_Tof_To_D, Convert_Profile_D_To_Tof}},
        {"TOF-d-TOF small dtt2", {3000.f, 9000.f, 18000.f}, 6000.f, 3.f, {Convert_Profile_Tof_To_D, Convert_Profile_D_To_Tof}},
    };
    for (const Case& c : cases) {
        Diffraction_Pattern p = Profile("x", c.x, c.c1, c.c2);
        Profile_File_Record f = File("r.dat");
        f.Excluded_Count = 1;
        f.Excluded_Low[0] = c.x[0];
        f.Excluded_High[0] = c.x[1];
        for (auto step : c.steps) step(p, f);
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR(p.X[i], c.x[i], 2e-5 * c.x[i]) << c.name;
            EXPECT_EQ(p.Y[i], 10.0f * static_cast<float>(i + 1)) << c.name;
        }
        EXPECT_NEAR(f.Excluded_Low[0], c.x[0], 2e-5 * c.x[0]) << c.name;
        EXPECT_NEAR(f.Excluded_High[0], c.x[1], 2e-5 * c.x[1]) << c.name;
    }
}

TEST_F(XspaceSteps, ReversingMovesEveryPerPointValueWithItsPoint) {
    Diffraction_Pattern p = Profile("2theta", {10.f, 20.f, 30.f}, Lambda);
    p.Point_Status = {1, 0, 1};
    p.Status_Allocated = true;
    Profile_File_Record f = File("v.dat");
    Convert_Profile_2theta_To_D(p, f);
    EXPECT_EQ(p.Y, (std::vector<float>{30.f, 20.f, 10.f}));
    EXPECT_EQ(p.Y_Calc, (std::vector<float>{300.f, 200.f, 100.f}));
    EXPECT_EQ(p.Variance, (std::vector<float>{3000.f, 2000.f, 1000.f}));
    EXPECT_EQ(p.Background, (std::vector<float>{30000.f, 20000.f, 10000.f}));
    EXPECT_EQ(p.Point_Status, (std::vector<int>{1, 0, 1}));
    EXPECT_LT(p.X[0], p.X[1]);
    // Arrays that are not allocated stay as they are; no points: nothing moves and the
    // ranges are empty.
    Diffraction_Pattern bare = Profile("2theta", {10.f, 20.f}, Lambda);
    bare.Y_Calc_Allocated = false;
    Reverse_Profile_Points(bare);
    EXPECT_EQ(bare.Y_Calc, (std::vector<float>{100.f, 200.f}));
    Diffraction_Pattern empty = Profile("2theta", {}, Lambda);
    Convert_Profile_2theta_To_D(empty, f);
    EXPECT_EQ(empty.X_Min, std::numeric_limits<float>::max());
    EXPECT_EQ(empty.X_Max, -std::numeric_limits<float>::max());
    EXPECT_EQ(empty.Y_Min, std::numeric_limits<float>::max());
    EXPECT_EQ(empty.Y_Max, -std::numeric_limits<float>::max());
}

TEST_F(XspaceSteps, ValuesWithoutAMappingTakeTheirNeighboursAndStayFinite) {
    const auto d = [](float x) { return static_cast<float>(Bragg_D(x, Lambda)); };
    struct Case {
        std::string name;
        std::vector<float> two_theta;
        std::vector<float> expected_d;  // in the new (reversed) order
    };
    const std::vector<Case> cases = {
        // A 2theta of 0 in the middle takes the d of the point after it.
        {"middle zero", {10.f, 0.f, 30.f}, {d(30.f), d(30.f), d(10.f)}},
        // The last point has no point after it: it takes the one before it and never reads
        // beyond the profile.
        {"last zero", {10.f, 20.f, 0.f}, {d(20.f), d(20.f), d(10.f)}},
        {"last two negative", {10.f, -1.f, 0.f}, {d(10.f), d(10.f), d(10.f)}},
        {"nothing valid", {0.f, -5.f}, {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        Diffraction_Pattern p = Profile("2theta", c.two_theta, Lambda);
        // The arrays hold exactly the points, so a read past the end would be caught.
        p.X.shrink_to_fit();
        Profile_File_Record f = File("z.dat");
        Convert_Profile_2theta_To_D(p, f);
        for (std::size_t i = 0; i < c.expected_d.size(); ++i)
            EXPECT_FLOAT_EQ(p.X[i], c.expected_d[i]) << c.name << " point " << i + 1;
    }
    // Reciprocal steps: an x of 0 takes its neighbour's value; a reflection at 0 stays at 0.
    Diffraction_Pattern p = Profile("d-space", {0.f, 2.f, 4.f}, 0.f);
    Profile_File_Record f = File("z.dat");
    f.Reflection_Count = 1;
    f.Reflection_Position = {0.f};
    Convert_Profile_D_S(p, f);
    EXPECT_EQ(p.X, (std::vector<float>{0.25f, 0.5f, 0.5f}));
    EXPECT_EQ(f.Reflection_Position[0], 0.f);
    // Beyond the vertex of a downward parabola no d gives the time: the vertex's d is taken.
    const float dtt1 = 1000.f, dtt2 = -10.f;  // t is at most 25000 at d = 50
    Diffraction_Pattern tof = Profile("TOF", {10000.f, 30000.f}, dtt1, dtt2);
    Profile_File_Record g = File("t.dat");
    Convert_Profile_Tof_To_D(tof, g);
    EXPECT_TRUE(std::isfinite(tof.X[0]) && std::isfinite(tof.X[1]));
    EXPECT_NEAR(tof.X[1], 50.0, 1e-3);
    EXPECT_NEAR(dtt1 * tof.X[0] + dtt2 * tof.X[0] * tof.X[0], 10000.0, 0.1);
}

TEST_F(XspaceSteps, ExcludedRegionsAreMappedAndInvalidOnesReportedAndDeleted) {
    // 2theta 10 to 20 becomes lambda / (2 sin 10) to lambda / (2 sin 5), at the same place.
    Diffraction_Pattern p = Profile("2theta", {5.f, 50.f}, Lambda);
    Profile_File_Record f = File("regions.dat   ");
    f.Excluded_Count = 3;
    f.Excluded_Low = {};
    f.Excluded_High = {};
    f.Excluded_Low[0] = 10.f, f.Excluded_High[0] = 20.f;
    f.Excluded_Low[1] = -1.f, f.Excluded_High[1] = 25.f;
    f.Excluded_Low[2] = 30.f, f.Excluded_High[2] = 40.f;
    Convert_Profile_2theta_To_D(p, f);
    ASSERT_EQ(f.Excluded_Count, 2);
    EXPECT_NEAR(f.Excluded_Low[0], Bragg_D(20.0, Lambda), 1e-5);
    EXPECT_NEAR(f.Excluded_High[0], Bragg_D(10.0, Lambda), 1e-5);
    EXPECT_NEAR(f.Excluded_Low[1], Bragg_D(40.0, Lambda), 1e-5);
    EXPECT_NEAR(f.Excluded_High[1], Bragg_D(30.0, Lambda), 1e-5);
    ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text,
              "The excluded region No.   2 of\rregions.dat contains an invalid value.\rThis excluded region will be deleted");

    // Time of flight: limits mapped in place; a region at 0 deleted.
    LTMD_Messages::Reset_Headless_Messages();
    Diffraction_Pattern t = Profile("TOF", {1000.f, 2000.f}, 5000.f);
    Profile_File_Record g = File("t.dat");
    g.Excluded_Count = 2;
    g.Excluded_Low[0] = 0.f, g.Excluded_High[0] = 100.f;
    g.Excluded_Low[1] = 5000.f, g.Excluded_High[1] = 10000.f;
    Convert_Profile_Tof_To_D(t, g);
    ASSERT_EQ(g.Excluded_Count, 1);
    EXPECT_FLOAT_EQ(g.Excluded_Low[0], 1.0f);
    EXPECT_FLOAT_EQ(g.Excluded_High[0], 2.0f);
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
}

}  // namespace
