// Point background: the stored background, and a file background moved and scaled by its four
// coefficients, checked on backgrounds linear in the abscissa or in the point index, for which
// the interpolation is exact.
#include "tests/refinement/broadening/broadening_test_support.hpp"

namespace {

using namespace broadening_test;
using Refinement_Broadening::Point_Background;

struct Background_Test : Broadening_Model {
    static constexpr int N = 40;
    void SetUp() override {
        Broadening_Model::SetUp();
        Pattern().NPTS = N;
        Pattern().Thmin = 10.0f;
        Pattern().Step = 0.05f;
        Pattern().Constant_Step = 1;
        for (int i = 1; i <= N; ++i) {
            X(i) = 10.0f + 0.05f * float(i - 1);
            Bk(i) = 100.0f + 4.0f * X(i);  // linear in the abscissa
        }
        Pattern().Nba = 1;
        Pattern().Nba_Sign = 1;
        Coefficients(1.0f, 0.0f, 0.0f, 0.0f);
    }
    static float& X(int i) { return Pattern_Point_Arrays.TXV(i - 1, 0); }
    static float& Bk(int i) { return Pattern_Point_Arrays.BK(i - 1, 0); }
    static void Coefficients(float a, float b, float c, float d) {
        auto& v = Pattern().Pattern_Value;
        v[13] = a, v[14] = b, v[15] = c, v[16] = d;
    }
};

TEST_F(Background_Test, StoredBackgroundUnlessAFileBackgroundIsTransformed) {
    Coefficients(2.0f, 5.0f, 0.01f, 0.3f);
    for (const auto& [nba, sign] : {std::pair{1, -1}, std::pair{0, 1}, std::pair{2, 1}, std::pair{6, -1}}) {
        Pattern().Nba = nba;
        Pattern().Nba_Sign = sign;
        for (int i : {1, 17, N}) EXPECT_EQ(Point_Background(Refinement_Model::Process_Job, i, 1), Bk(i)) << nba << " " << sign;
    }
    // The identity transform returns the stored heights.
    Pattern().Nba = 1;
    Pattern().Nba_Sign = 1;
    Coefficients(1.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 1; i <= N; ++i) EXPECT_NEAR(Point_Background(Refinement_Model::Process_Job, i, 1), Bk(i), 2e-3f) << i;
}

TEST_F(Background_Test, TransformedCurveOnEqualSteps) {
    // value = a B((1 + c) x + d) + b with B linear in x, inside the range and extrapolated from
    // either end interval when the transform moves the abscissa outside it.
    struct Case { float a, b, c, d; };
    for (const Case t : {Case{1.5f, -20.0f, 0.002f, 0.013f}, Case{0.8f, 3.0f, 0.0f, -0.4f}, Case{1.0f, 0.0f, 0.0f, 0.7f}}) {
        Coefficients(t.a, t.b, t.c, t.d);
        for (int i : {1, 2, 20, N - 1, N}) {
            const double xt = (1.0 + t.c) * X(i) + t.d;
            EXPECT_NEAR(Point_Background(Refinement_Model::Process_Job, i, 1), t.a * (100.0 + 4.0 * xt) + t.b, 3e-3) << i << " d " << t.d;
        }
    }
}

TEST_F(Background_Test, UnequalStepsUseTheAverageStepToPointI) {
    Pattern().Constant_Step = 0;
    for (int i = 1; i <= N; ++i) {
        X(i) = 10.0f + 0.05f * float(i - 1) + 0.0004f * float((i - 1) * (i - 1));
        Bk(i) = 50.0f + 2.0f * float(i);  // linear in the point index
    }
    Coefficients(1.2f, 1.0f, 0.001f, 0.02f);
    // Point 1 takes index 1 whatever the transform.
    EXPECT_NEAR(Point_Background(Refinement_Model::Process_Job, 1, 1), 1.2f * Bk(1) + 1.0f, 1e-4f);
    for (int i : {2, 15, N}) {
        const double xt = 1.001 * X(i) + 0.02;
        const double h = 1.0 + (i - 1) * (xt - 10.0) / (X(i) - 10.0);
        EXPECT_NEAR(Point_Background(Refinement_Model::Process_Job, i, 1), 1.2 * (50.0 + 2.0 * h) + 1.0, 2e-3) << i;
    }
}

TEST_F(Background_Test, OnePointPatternHasNoInterval) {
    Pattern().NPTS = 1;
    Coefficients(2.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(Point_Background(Refinement_Model::Process_Job, 1, 1), 2.0f * Bk(1) + 1.0f);
}

}  // namespace
