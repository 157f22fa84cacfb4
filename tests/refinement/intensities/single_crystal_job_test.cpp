// A whole single-crystal job: intensities simulated from the rock-salt model (with extinction
// and the lambda/2 harmonic) and given noise here, then refined from other starting values by
// the job's cycles; the refined scale, displacement and extinction parameters come back to the
// model within three standard uncertainties.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/intensities/intensity_simulation.hpp"
#include "tests/refinement/intensities/single_crystal_job_support.hpp"

namespace {

using namespace Refinement_Model;

constexpr int Top = sx_job::Max_Reflx;

// A standard normal deviate from two uniform ones (Box-Muller), the same on every platform.
struct Noise {
    std::mt19937 engine{20261227u};
    double Next() {
        const double u1 = (double(engine()) + 1.0) / 4294967297.0;
        const double u2 = double(engine()) / 4294967296.0;
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    }
};

struct Truth {
    float scale = 1.25f, b_na = 0.85f, b_cl = 0.70f, ext1 = 8.0f, half = 0.002f;
};

TEST(Single_Crystal_Job, SimulatedDataRefineBackToTheModel) {
    test_support::Scratch_Directory dir("sx_job", true);
    const Truth truth;
    std::vector<sx_job::Observation> rows = sx_job::Reflection_List(0.85f);
    ASSERT_GT(rows.size(), 20u);

    // 1. The model's intensities, simulated with the true values, and their noise.
    sx_job::Job_Values model;
    model.scale = truth.scale;
    model.b_na = truth.b_na;
    model.b_cl = truth.b_cl;
    model.ext1 = truth.ext1;
    model.half = truth.half;
    float lowest_correction = 1.0f;
    bool simulated = false;
    ASSERT_TRUE(sx_job::Run_Job(sx_job::Control_Text(model), rows, [&] {
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
        ASSERT_EQ(pp.NrefInt, int(rows.size()));
        pp.Profile_Value[0] = truth.scale;  // the set-up may have rescaled it to the dummy data
        std::array<float, Max_Phases> ratios{};
        Refinement_Intensities::Simulate_Flipping_Ratios(Process_Job, 1, ratios);
        const auto& a = Reflection_Arrays;
        Noise noise;
        int k = 0;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const int i = Top - int(j);
            const int i2 = Top - pp.NrefInt - (++k);  // every reflection of Fm-3m has its harmonic
            const double yc = truth.scale * (a.FF(i - 1, 0) * a.CORR(i - 1, 0) + truth.half * a.FF(i2 - 1, 0) * a.CORR(i2 - 1, 0));
            lowest_correction = std::min(lowest_correction, a.CORR(i - 1, 0));
            const double sigma = 0.01 * yc + 0.2;
            rows[j].F2 = float(yc + sigma * noise.Next());
            rows[j].sigma = float(sigma);
        }
        simulated = true;
    }));
    ASSERT_TRUE(simulated);
    EXPECT_LT(lowest_correction, 0.85f);  // extinction matters for the strongest reflections

    // 2. The refinement from other starting values.
    sx_job::Job_Values start = model;
    start.cycles = 20;
    start.scale = 1.0f, start.scale_code = 11.0f;
    start.b_na = 0.5f, start.b_na_code = 21.0f;
    start.b_cl = 1.1f, start.b_cl_code = 31.0f;
    start.ext1 = 4.0f, start.ext1_code = 41.0f;
    start.refined = 4;
    struct Result {
        const char* name;
        float truth, value = 0.0f, sigma = 0.0f;
    };
    std::array<Result, 4> results{{{"Sc1", truth.scale}, {"B(Na)", truth.b_na}, {"B(Cl)", truth.b_cl}, {"Ext1", truth.ext1}}};
    std::vector<std::string> screen;
    bool refined = false;
    const bool ran = sx_job::Run_Job(sx_job::Control_Text(start), rows, [&] {
        const Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
        const float* values[4] = {&pp.Profile_Value[0], &Atom[0].Param[3], &Atom[1].Param[3], &pp.Profile_Value[12]};
        const int numbers[4] = {pp.Profile_Param_Number[0], Atom[0].Param_Number[3], Atom[1].Param_Number[3],
                                pp.Profile_Param_Number[12]};
        for (std::size_t p = 0; p < 4; ++p) {
            ASSERT_GE(numbers[p], 1);
            results[p].value = *values[p];
            results[p].sigma = Parameter_Arrays.SVALX[std::size_t(numbers[p])];
        }
        refined = true;
    }, &screen);
    std::string tail;
    for (std::size_t j = screen.size() > 10 ? screen.size() - 10 : 0; j < screen.size(); ++j) tail += screen[j] + "\n";
    ASSERT_TRUE(ran) << tail;
    ASSERT_TRUE(refined);
    for (const Result& r : results) {
        EXPECT_GT(r.sigma, 0.0f) << r.name;
        EXPECT_LT(r.sigma, 0.25f * r.truth) << r.name;  // the data determine the parameter
        EXPECT_LT(std::fabs(r.value - r.truth), 3.0f * r.sigma)
            << r.name << ": " << r.value << " +- " << r.sigma << " against " << r.truth;
    }
}

}  // namespace

namespace {

// Twin groups in a file read with iPow 0: each pair is a reflection of domain 1 (scale Sc1)
// with a negative observed value, closed by one of domain 2 (scale Sc2) that carries the
// observed sum of both. The refinement fits the two scales as one observation per group; its
// agreement factors group the same way, so that the truth fits (RF2 was near 70 % with the
// groups taken apart), and the screen says how the negative values were taken.
TEST(Single_Crystal_Job, TwinGroupsOfAnIPow0FileAreAgreedAsTheyAreFitted) {
    test_support::Scratch_Directory dir("sx_job_twin", true);
    std::vector<sx_job::Observation> rows = sx_job::Reflection_List(0.85f);
    ASSERT_GT(rows.size(), 20u);
    sx_job::Job_Values model;
    model.half = 0.0f;
    std::vector<double> intensity(rows.size());  // FF CORR of each reflection at the truth
    ASSERT_TRUE(sx_job::Run_Job(sx_job::Control_Text(model), rows, [&] {
        const auto& a = Reflection_Arrays;
        for (std::size_t j = 0; j < rows.size(); ++j) {
            const int i = Top - int(j);
            intensity[j] = double(a.FF(i - 1, 0)) * a.CORR(i - 1, 0);
        }
    }));
    const double sc1 = 1.25, sc2 = 0.55;
    std::vector<sx_job::Observation> twin;
    for (std::size_t j = 0; j + 1 < rows.size(); j += 2) {
        sx_job::Observation member = rows[j], closer = rows[j + 1];
        member.F2 = -1.0f;
        member.code = 1;
        const double sum = sc1 * intensity[j] + sc2 * intensity[j + 1];
        closer.F2 = float(sum);
        closer.sigma = float(0.01 * sum + 0.2);
        closer.code = 2;
        twin.push_back(member);
        twin.push_back(closer);
    }
    // Sc2 refined from 0.4 as the second parameter, beside Sc1 from 1.0.
    sx_job::Job_Values start = model;
    start.cycles = 10;
    start.scale = 1.0f, start.scale_code = 11.0f;
    start.refined = 2;
    std::string control = sx_job::Control_Text(start);
    const auto replace = [&control](const std::string& from, const std::string& to) {
        const std::size_t at = control.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        control.replace(at, from.size(), to);
    };
    replace("  1.00000     0.00000     0.00000     0.00000     0.00000     0.00000     1",
            "  1.00000     0.40000     0.00000     0.00000     0.00000     0.00000     2");
    replace("   11.00000     0.000    0.000", "   11.00000    21.000    0.000");
    float fitted1 = 0.0f, fitted2 = 0.0f, rf2 = -1.0f, chi2 = -1.0f;
    std::vector<std::string> screen;
    ASSERT_TRUE(sx_job::Run_Job(control, twin, [&] {
        const Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
        fitted1 = pp.Profile_Value[0];
        fitted2 = pp.Profile_Value[1];
        rf2 = pp.RF2;
        chi2 = pp.Chi2_Int;
    }, &screen));
    EXPECT_NEAR(fitted1, sc1, 1e-3 * sc1);
    EXPECT_NEAR(fitted2, sc2, 1e-3 * sc2);
    EXPECT_GE(rf2, 0.0f);
    EXPECT_LT(rf2, 0.05f);
    EXPECT_LT(chi2, 0.01f);
    bool warned = false;
    for (const std::string& line : screen)
        warned = warned || line.find(runtime::Format("(i6,a)", int(twin.size() / 2),
                                                     " negative observed values read with iPow = 0")) != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
