// The Laue agreement factors: a six-reflection block (a multiplet, an excluded and a weak
// reflection) whose listing lines, factor block and correction file are compared with what
// gfortran writes from the same values and definitions (data/laue/laue_agreement.f90); the
// weighting schemes against the textbook weighted residuals computed here; zero denominators;
// the simulation run.
#include "refinement/intensities/laue_agreement.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/intensities/laue_lists.hpp"
#include "tests/refinement/setup/powder_reflections_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace reflection_test;
using Refinement_Intensities::Write_Laue_Agreement_Factors;

constexpr int Max_Reflections = 10;
constexpr float Scale = 1.05f;

std::vector<std::string> Expected(const std::string& name) {
    return test_support::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / "laue" / name);
}

std::vector<std::string> Lines_Of_File(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return lines;
}

bool Contains(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
    for (std::size_t i = 0; i + block.size() <= lines.size(); ++i) {
        bool all = true;
        for (std::size_t j = 0; j < block.size() && all; ++j) all = lines[i + j] == block[j];
        if (all) return true;
    }
    return false;
}

struct Reflection {
    int h, k, l;
    float Fo, sigma, FF, corr;
    int icod;
    float stl, lambda;
};

// From the top of the block down: a single reflection, a multiplet of two (a member with
// negative FOBS, then its closing reflection), an excluded one, a weak one, a single one.
const Reflection Block[] = {{1, 1, 0, 100.0f, 5.0f, 90.0f, 1.1f, 1, 0.2f, 1.0f},
                            {2, 1, 1, -1.0f, 1.0f, 20.0f, 1.0f, 1, 0.25f, 1.1f},
                            {4, 2, 2, 60.0f, 3.0f, 35.0f, 1.2f, 1, 0.33f, 1.2f},
                            {1, 2, 3, 50.0f, 4.0f, 40.0f, 1.0f, 0, 0.3f, 1.3f},
                            {0, 2, 1, 5.0f, 2.0f, 4.0f, 1.0f, 1, 0.15f, 1.4f},
                            {3, 1, 2, 200.0f, 8.0f, 210.0f, 0.9f, 1, 0.4f, 1.5f}};

class Laue_Agreement_Test : public ::testing::Test {
protected:
    Laue_Agreement_Test() : bench(Max_Reflections, 50) {
        Job.Cry = 0;
        Job.Nph = 1;
        Job.Title = "Laue test";
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Uni = 10;
        p.Iwg = 0;
        p.Prf = 0;
        p.Fou = 0;
        p.Ls2 = 0;
        bench.Phase_From(1, "P 1", {5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
        Phase_Pattern_Record& pp = Pair();
        pp.Irf = 4;
        pp.Rmub = 3.0f;
        pp.Rmuc = 0.0f;
        pp.Profile_Value[0] = Scale;
        pp.Profile_Param_Number[0] = 1;  // one refined parameter: Chi2 over Nobserv - 1
        pp.NrefInt = 6;
        auto& a = Reflection_Arrays;
        for (int n = 1; n <= 6; ++n) {
            const Reflection& r = Block[n - 1];
            const int i = Max_Reflections - n;  // 0-based
            a.IREFS(i, 0) = (1 << 27) + (1 << 24) + ((r.h + 128) << 16) + ((r.k + 128) << 8) + (r.l + 128);
            a.FOBS(i, 0) = r.Fo;
            a.SIGM(i, 0) = r.sigma;
            a.FF(i, 0) = r.FF;
            a.CORR(i, 0) = r.corr;
            a.ICOD(i, 0) = r.icod;
            a.IHKL(i, 0) = 0;
            a.REFS(i, 3, 0) = r.stl;
            a.REFS(i, 4, 0) = r.lambda;
        }
        // The sums the reader leaves: the included reflections 1 1 0, 4 2 2 and 3 1 2.
        pp.Nobserv = 3;
        pp.SumF2 = 360.0f;
        pp.SumF = std::sqrt(100.0f) + std::sqrt(60.0f) + std::sqrt(200.0f);
        Refinement_Intensities::Laue_Correction_List = {};
    }
    ~Laue_Agreement_Test() override { Refinement_Intensities::Laue_Correction_List = {}; }
    static Phase_Pattern_Record& Pair() { return Per_Pattern_Block[0].Phase[0]; }

    Reflection_Bench bench;
};

TEST_F(Laue_Agreement_Test, FinalPassAgainstGfortran) {
    auto& list = Refinement_Intensities::Laue_Correction_List;
    list.Entry.resize(4);
    list.n = 3;
    list.At(1) = {1, 1, 0, 1.2f, 123.45678f, 1.0f, 0.25f, 0.75f};
    list.At(2) = {10, -11, 12, 2.75f, 0.001f, 0.5f, 1.0f, 1.0f};
    list.At(3) = {-2, 0, 4, 0.61234f, 1.5f, 0.98765f, 0.5f, 0.999f};
    list.At(4) = {9, 9, 9, 0.1f, 9.0f, 9.0f, 9.0f, 9.0f};  // beyond the count: not written
    Per_Pattern_Block[0].Prf = 1;
    ASSERT_FALSE(bench.Run([] { Write_Laue_Agreement_Factors(Refinement_Model::Process_Job, 1, 1, 1, 1); }));
    const auto expected = Expected("laue_agreement.out");
    ASSERT_EQ(expected.size(), 8u);
    const auto listing = bench.Listing();
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(report_test::Has(listing, expected[std::size_t(j)])) << expected[std::size_t(j)];
    const std::vector<std::string> factors(expected.begin() + 3, expected.end());
    EXPECT_TRUE(Contains(listing, factors));
    EXPECT_TRUE(Contains(bench.Summary(), factors));
    EXPECT_TRUE(report_test::Has(listing, "     R-Factors and Chi2 for Integrated Intensity Pattern #  1"));
    EXPECT_EQ(Lines_Of_File(bench.Directory() / "correction_file.inf"), Expected("correction_file.inf"));

    // The bad-reflection file: 4 2 2 is the only multiplet beyond 0.6 of the largest |DIF/Sigma|.
    const auto bad = Lines_Of_File(bench.Directory() / "job_bad_refl.hkl");
    ASSERT_EQ(bad.size(), 6u);
    EXPECT_EQ(bad[2], "  => RCF-file:job.rcf");
    EXPECT_EQ(bad[5].substr(0, 22), "   4   2   2   0     1");

    // The profile file: title, heading, the included multiplets by ascending sin(theta)/lambda.
    const auto prf = Lines_Of_File(bench.Directory() / "job.prf");
    ASSERT_EQ(prf.size(), 5u);
    EXPECT_EQ(prf[0], "Laue test");
    struct Row {
        float stl, Fo, G, sigma;
        int h, k, l;
    };
    const Row rows[] = {{0.2f, 100.0f, Scale * 90.0f * 1.1f, 5.0f, 1, 1, 0},
                        {0.33f, 60.0f, Scale * 20.0f + Scale * 35.0f * 1.2f, 3.0f, 4, 2, 2},
                        {0.4f, 200.0f, Scale * 210.0f * 0.9f, 8.0f, 3, 1, 2}};
    for (int j = 0; j < 3; ++j) {
        const Row& r = rows[j];
        char want[160];
        std::snprintf(want, sizeof want, "%12.5f%12.2f%12.2f%12.2f%12.2f%4d%4d%4d%5d  ", r.stl, r.Fo, r.G, r.sigma,
                      (r.Fo - r.G) / r.sigma, r.h, r.k, r.l, 0);
        EXPECT_EQ(prf[std::size_t(j + 2)], want) << j;
    }
}

// The weighted factors against sum w (Fo - G)^2 and sum w Fo^2 with the weights of each scheme.
TEST_F(Laue_Agreement_Test, WeightingSchemesAgainstTheirDefinitions) {
    struct Case {
        int iwg;
        std::array<float, 6> wght;  // a, b, c, d, e, f
        float rmuc, chi2_before;
    };
    const Case cases[] = {
        {0, {}, 0.0f, 0.0f},
        {1, {}, 0.0f, 0.0f},
        {2, {}, 0.0f, 0.0f},
        {3, {0.1f, 0.5f, 0.0f, 1.0f, 2.0f, 1.0f / 3.0f}, 0.0f, 0.0f},
        {3, {0.1f, 0.5f, -1.0e-5f, 1.0f, 2.0f, 1.0f / 3.0f}, 0.0f, 0.0f},  // inside the dead band
        {3, {0.05f, 0.0f, -2.0f, 0.0f, 0.0f, 0.5f}, 0.0f, 0.0f},
        {3, {0.05f, 0.0f, 3.0f, 0.0f, 0.0f, 0.5f}, 0.0f, 0.0f},
        {0, {}, 1.0f, 2.0f},   // variances doubled
        {0, {}, 1.0f, 0.05f},  // previous Chi2 too small: unchanged
    };
    const double Fo[3] = {100, 60, 200}, sg[3] = {5, 3, 8}, x[3] = {0.2, 0.33, 0.4};
    const double G[3] = {Scale * 90.0 * 1.1, Scale * (20.0 + 35.0 * 1.2), Scale * 210.0 * 0.9};
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Iwg = c.iwg;
        for (int j = 0; j < 6; ++j) Reflection_Arrays.WGHT[0].Coefficient[j] = c.wght[std::size_t(j)];
        Pair().Rmuc = c.rmuc;
        Pair().Chi2_Int = c.chi2_before;
        Pair().MeanVariance = 10.0f;
        double C = 0, W = 0, B = 0;
        for (int j = 0; j < 3; ++j) {
            double V = sg[j] * sg[j], q = 1;
            if (c.iwg == 1) V = 10.0;
            if (c.iwg == 2) V += 0.04 * std::pow((2 * G[j] + Fo[j]) / 3, 2);
            if (c.iwg == 3) {
                const auto& w = c.wght;
                const double P = w[5] * Fo[j] + (1 - w[5]) * G[j];
                V += w[3] + w[4] * x[j] + std::pow(w[0] * P, 2) + w[1] * P;
                if (w[2] < -1e-4) q = 1 - std::exp(w[2] * x[j] * x[j]);
                if (w[2] > 1e-4) q = std::exp(w[2] * x[j] * x[j]);
            }
            if (c.rmuc > 0.9 && c.chi2_before > 0.1) V *= c.chi2_before;
            C += q * std::pow(Fo[j] - G[j], 2) / V;
            W += q * Fo[j] * Fo[j] / V;
            B += std::fabs(Fo[j] - G[j]);
        }
        Write_Laue_Agreement_Factors(Refinement_Model::Process_Job, 1, 1, 2, 1);
        const std::string what = "Iwg " + std::to_string(c.iwg) + " c " + std::to_string(c.wght[2]);
        EXPECT_NEAR(Pair().Chi2_Int, C / 2.0, 1e-4 * C) << what;
        EXPECT_NEAR(Pair().SumF2w, W, 1e-4 * W) << what;
        EXPECT_NEAR(Pair().RF2, 100.0 * B / 360.0, 1e-4) << what;
    }
}

// Nothing included: every factor 0, nothing infinite or undefined; and a phase without
// reflections (a later phase of a multiphase pattern) gives zeros too.
TEST_F(Laue_Agreement_Test, ZeroDenominatorsGiveZeroFactors) {
    for (int n = 1; n <= 6; ++n) Reflection_Arrays.ICOD(Max_Reflections - n, 0) = 0;
    Pair().Nobserv = 0;
    Pair().SumF2 = Pair().SumF = 0.0f;
    ASSERT_FALSE(bench.Run([] { Write_Laue_Agreement_Factors(Refinement_Model::Process_Job, 1, 1, 1, 1); }));
    EXPECT_EQ(Pair().RF2, 0.0f);
    EXPECT_EQ(Pair().Chi2_Int, 0.0f);
    EXPECT_EQ(Pair().SumF2w, 0.0f);
    const auto listing = bench.Listing();
    EXPECT_TRUE(report_test::Has(listing, " =>    RF2w-factor :   0.00    "));
    for (const auto& line : listing) {
        EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
        EXPECT_EQ(line.find("Infinity"), std::string::npos) << line;
    }
    Pair().NrefInt = 0;
    Write_Laue_Agreement_Factors(Refinement_Model::Process_Job, 1, 1, 2, 1);
    EXPECT_EQ(Pair().Chi2_Int, 0.0f);
}

// A simulation run puts the calculated intensities into FOBS and opens no bad-reflection file.
TEST_F(Laue_Agreement_Test, SimulationSetsObservationsToCalculated) {
    Job.Cry = 4;
    ASSERT_FALSE(bench.Run([] { Write_Laue_Agreement_Factors(Refinement_Model::Process_Job, 1, 1, 1, 1); }));
    EXPECT_NEAR(Reflection_Arrays.FOBS(Max_Reflections - 1, 0), Scale * 90.0f * 1.1f, 1e-4);
    EXPECT_NEAR(Reflection_Arrays.FOBS(Max_Reflections - 6, 0), Scale * 210.0f * 0.9f, 1e-3);
    EXPECT_FALSE(std::filesystem::exists(bench.Directory() / "job_bad_refl.hkl"));
    EXPECT_NEAR(Pair().RF2, 0.0f, 1e-4);
}

}  // namespace
