// Simulated intensities of the rock-salt job: the scale ratios of the set-up (groups of
// negative observations, weak rows, phases not processed), the simulation of single-crystal
// intensities without harmonics, and a simulation run processing every phase.
#include "refinement/intensities/intensity_simulation.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/calc/flipping_ratios.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/setup/reflection_lists.hpp"
#include "tests/refinement/intensities/single_crystal_job_support.hpp"

namespace {

using namespace Refinement_Model;

constexpr int Top = sx_job::Max_Reflx;

float& FF(int i) { return Reflection_Arrays.FF(i - 1, 0); }
float& CORR(int i) { return Reflection_Arrays.CORR(i - 1, 0); }
float& FOBS(int i) { return Reflection_Arrays.FOBS(i - 1, 0); }
Phase_Pattern_Record& PP(int ph = 1) { return Per_Pattern_Block[0].Phase[std::size_t(ph - 1)]; }
int Count() { return PP().NrefInt; }

struct Simulation_Test : ::testing::Test {
    test_support::Scratch_Directory dir{"sx_simulation", true};
    sx_job::Job_Values values;
    std::vector<sx_job::Observation> rows = sx_job::Reflection_List(0.5f);
    std::vector<std::string> screen;
    bool Run(const std::function<void()>& check) {
        return sx_job::Run_Job(sx_job::Control_Text(values), rows, check, &screen);
    }
};

// Sum of observed over sum of calculated intensities: a group of two -1 rows closed by the
// next row adds three calculated values and one observation; a weak row (below Rmub sigma)
// adds neither; the harmonics are computed but stay out of the sums. A second phase that is
// not an intensity phase keeps the set-up's ratio of 1.
TEST_F(Simulation_Test, ScaleRatiosOfTheSetUp) {
    values.rmub = 3.0f;
    ASSERT_GE(rows.size(), 5u);
    rows[0].F2 = rows[1].F2 = -1.0f;
    rows[2].F2 = 500.0f;
    rows[3].F2 = 1.0f;
    for (std::size_t j = 4; j < rows.size(); ++j) rows[j].F2 = 120.0f + float(j);
    bool checked = false;
    const bool ran = sx_job::Run_Job(sx_job::Control_Text(values), rows, [&] {
        Job.Nph = 2;
        PP(2).Irf = 0;
        PP(2).NrefInt = 0;
        const int i2 = Top - Count() - 1;  // the first harmonic's row
        FF(i2) = -7.0f;
        const auto ratios = Refinement_Setup::Reflection_Services().Simulate_Flipping_Ratios(Process_Job, 1);
        Job.Nph = 1;
        const float S = PP().Profile_Value[0];
        double so = 0.0, sc = 0.0, group = 0.0;
        for (int i = Top; i > Top - Count(); --i) {
            group += S * FF(i) * CORR(i);
            if (FOBS(i) < 0.0f) continue;
            if (FOBS(i) >= 3.0f * Reflection_Arrays.SIGM(i - 1, 0)) {
                so += FOBS(i);
                sc += group;
            }
            group = 0.0;
        }
        EXPECT_NEAR(so, 500.0 + [&] {
            double t = 0.0;
            for (std::size_t j = 4; j < rows.size(); ++j) t += rows[j].F2;
            return t;
        }(), 1e-2);
        ASSERT_GT(sc, 0.0);
        EXPECT_NEAR(ratios[0], so / sc, 1e-5 * so / sc);
        EXPECT_EQ(ratios[1], 1.0f);
        EXPECT_NE(FF(i2), -7.0f);
        checked = true;
    }, &screen);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(checked);
}

// Without significant observations the ratio is 0, not a division by zero.
TEST_F(Simulation_Test, NoSignificantObservationGivesZero) {
    values.rmub = 3.0f;
    for (auto& r : rows) r.F2 = 0.5f;
    float ratio = -1.0f;
    ASSERT_TRUE(Run([&] {
        std::array<float, Max_Phases> r{};
        r.fill(-1.0f);
        Refinement_Intensities::Simulate_Flipping_Ratios(Process_Job, 1, r);
        ratio = r[0];
    }));
    EXPECT_EQ(ratio, 0.0f);
}

// Simulated single-crystal intensities: the phase's F2 and extinction, no harmonic rows; in a
// simulation run a phase is processed whatever its Irf.
TEST_F(Simulation_Test, SingleCrystalIntensitiesWithoutHarmonics) {
    values.ext1 = 0.05f;
    bool checked = false;
    ASSERT_TRUE(Run([&] {
        const Phase_Record& ph = Phase[0];
        const int i2 = Top - Count() - 1;
        for (int i = Top - Count() - 5; i <= Top; ++i) FF(i) = -7.0f;
        const int cry = Job.Cry;
        Job.Cry = 4;
        PP().Irf = 0;
        Refinement_Intensities::Simulate_Single_Crystal_Intensities(Process_Job, 1);
        Job.Cry = cry;
        PP().Irf = 4;
        EXPECT_EQ(FF(i2), -7.0f);
        for (int i = Top; i > Top - Count(); --i) {
            const int v = std::abs(Reflection_Arrays.IREFS(i - 1, 0));
            const std::array<float, 3> H{float((v / 65536) % 256 - 128), float((v / 256) % 256 - 128),
                                         float(v % 256 - 128)};
            const double s2 = (H[0] * H[0] + H[1] * H[1] + H[2] * H[2]) / (4.0 * sx_job::Cell * sx_job::Cell);
            std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
            const double f2 = Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, i, 1, ph.Nsym, ph.Nat, 0, ph.Cen, H, float(s2));
            EXPECT_NEAR(FF(i), f2, 1e-5 * f2);
            const double st = std::sqrt(s2) * sx_job::Lambda;
            const double s2t = 2.0 * st * std::sqrt(1.0 - st * st);
            const double y = 1.0 / std::sqrt(1.0 + 0.05 * 0.001 * std::pow(sx_job::Lambda, 3) * FF(i) / s2t);
            EXPECT_NEAR(CORR(i), y, 1e-5);
        }
        checked = true;
    }));
    EXPECT_TRUE(checked);
}

// Flipping ratios of a nuclear-and-magnetic phase: no extinction and no scale (CORR 1, the
// ratio itself enters the sums), and in a simulation run they become the observations.
TEST_F(Simulation_Test, FlippingRatiosHaveNoScaleAndBecomeObservations) {
    bool checked = false;
    ASSERT_TRUE(Run([&] {
        Phase_Record& ph = Phase[0];
        ph.Jbt = 10;
        PP().Itypdata = 2;
        const int cry = Job.Cry;
        Job.Cry = 4;
        std::array<float, Max_Phases> ratios{};
        Refinement_Intensities::Simulate_Flipping_Ratios(Process_Job, 1, ratios);
        Job.Cry = cry;
        double sum = 0.0;
        for (int i = Top; i > Top - Count(); --i) {
            const int v = std::abs(Reflection_Arrays.IREFS(i - 1, 0));
            const std::array<float, 3> H{float((v / 65536) % 256 - 128), float((v / 256) % 256 - 128),
                                         float(v % 256 - 128)};
            const double s2 = (H[0] * H[0] + H[1] * H[1] + H[2] * H[2]) / (4.0 * sx_job::Cell * sx_job::Cell);
            const float R = Refinement_Calc::Orbital_Model_Structure_Factors(Refinement_Model::Process_Job, 1, i, 1, ph.Nsym, ph.Nat, 0, ph.Cen, H,
                                                                             float(s2));
            EXPECT_FLOAT_EQ(FF(i), R);
            EXPECT_EQ(CORR(i), 1.0f);
            EXPECT_EQ(FOBS(i), FF(i));
            sum += FF(i);
        }
        // Every observation is its own calculated value: the ratio is 1.
        EXPECT_NEAR(ratios[0], 1.0, 1e-6);
        EXPECT_GT(sum, 0.0);
        ph.Jbt = 0;
        PP().Itypdata = 0;
        checked = true;
    }));
    EXPECT_TRUE(checked);
}

}  // namespace
