// The Laue correction factors against their formulas evaluated here another way (Chebyshev
// polynomials as cos(k acos x) in double precision, interpolation by hand, 2theta through the
// angle itself), the logarithmic derivatives against central differences of CORR, and the
// guarded cases: the last point of the fixed spectrum, a detector at 90 degrees, an empty
// wavelength range, an unusable extinction.
#include "refinement/intensities/laue_corrections.hpp"

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/intensities/laue_lists.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/laue_conditions.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Intensities;

constexpr int Parameters = 12;
constexpr double Deg = 3.14159265358979323846 / 180.0;

struct Laue_Corrections : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 8, Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Warning_Flag = false;
        Job.Warning_Line.clear();
        Pat().Uni = 10;
        // The model's reset keeps the Laue control line: every test states its own.
        Pat().Inc_Spect = Pat().Abs_Model = Pat().Det_Eff = 0;
        Pat().Lambda_min = Pat().Lambda_max = Pat().Lambda_norm = 0.0f;
        Pair().Jtyp = 0;
        Laue_Correction_List.Entry.assign(3, Laue_Correction_Entry{});
        Laue_Correction_List.n = 3;
        REFS(3) = 4.5f;   // the base factor 4 (d/lambda)^2
        BETI() = 20.0f;   // detector angle
    }
    void TearDown() override {
        Refinement_Setup::Free_Incident_Spectrum_Histogram(Process_Job);
        Laue_Correction_List = {};
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Pattern_Record& Pat() { return Per_Pattern_Block[0]; }
    static Phase_Pattern_Record& Pair() { return Pat().Phase[0]; }
    static float& REFS(int k) { return Reflection_Arrays.REFS(0, k - 1, 0); }
    static float& BETI() { return Reflection_Arrays.BETI(0, 0); }
    static float CORR() { return Reflection_Arrays.CORR(0, 0); }
    static float DERIV(int n) { return Parameter_Arrays.DERIV[std::size_t(n - 1)]; }
    static float& Place(int place) { return Pat().Pattern_Value[std::size_t(place - 1)]; }
    static void Refine_Place(int place, int n) { Pat().Pattern_Param_Number[std::size_t(place - 1)] = n; }
    static float& Ext(int j) { return Pair().Profile_Value[std::size_t(12 + j - 1)]; }
    static float Run(const std::array<float, 3>& H, float s, float lambda, float F2, int k = 1) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Laue_Correction_Factor(Process_Job, 1, 1, 1, H, s, lambda, F2, k);
        return CORR();
    }
    // d ln CORR / d v by central differences of the value v.
    static double Log_Difference(float& v, const std::function<float()>& run, float step) {
        const float keep = v;
        v = keep + step;
        const double up = run();
        v = keep - step;
        const double down = run();
        v = keep;
        const double mid = run();
        return (up - down) / (2.0 * step * mid);
    }
    void Chebyshev_Spectrum(std::vector<float> c) {
        Pat().Inc_Spect = 1;
        Pat().Lambda_min = 0.8f;
        Pat().Lambda_max = 3.2f;
        Pat().Lambda_norm = 1.4f;
        for (std::size_t k = 0; k < c.size(); ++k) Place(Laue_Flux_First_Place + int(k)) = c[k];
    }
};

double Chebyshev(int k, double x) { return std::cos(k * std::acos(x)); }

// The flux exp(-sum c_k (T_k(x) - T_k(xn))) of the range 0.8 .. 3.2 normalised at 1.4.
double Reference_Chebyshev_Flux(const std::vector<float>& c, double lambda) {
    const double x = 2.0 * (lambda - 2.0) / 2.4, xn = 2.0 * (1.4 - 2.0) / 2.4;
    double sum = 0.0;
    for (std::size_t k = 0; k < c.size() && std::fabs(c[k]) > 1e-10; ++k)
        sum += c[k] * (Chebyshev(int(k + 1), x) - Chebyshev(int(k + 1), xn));
    return std::exp(-sum);
}

TEST(LaueChebyshev, RecurrenceEqualsTheCosineFormAndStaysDefinedOutside) {
    std::array<float, Laue_Chebyshev_Terms> dt{};
    for (const float x : {-1.0f, -0.73f, 0.0f, 0.41f, 0.999f, 1.0f}) {
        Laue_Chebyshev_Differences(x, 0.25f, Laue_Chebyshev_Terms, dt);
        for (int k = 1; k <= Laue_Chebyshev_Terms; ++k)
            EXPECT_NEAR(dt[std::size_t(k - 1)], Chebyshev(k, x) - Chebyshev(k, 0.25), 2e-4) << x << " k=" << k;
    }
    // Outside [-1, 1] the polynomial is cosh(k acosh x), finite.
    Laue_Chebyshev_Differences(1.2f, 0.0f, 4, dt);
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(dt[std::size_t(k - 1)], std::cosh(k * std::acosh(1.2)) - Chebyshev(k, 0.0), 1e-5) << k;
}

TEST_F(Laue_Corrections, ChebyshevFluxAndItsDerivatives) {
    const std::vector<float> c = {0.31f, -0.12f, 0.05f, 0.02f};
    Chebyshev_Spectrum(c);
    Refine_Place(Laue_Flux_First_Place, 1);
    Refine_Place(Laue_Flux_First_Place + 2, 2);
    for (const float lambda : {0.81f, 1.1f, 1.4f, 2.3f, 3.19f}) {
        const Laue_Factor f = Laue_Incident_Flux(Process_Job, 1, lambda);
        EXPECT_NEAR(f.value, Reference_Chebyshev_Flux(c, lambda), 2e-5) << lambda;
        const auto run = [&] { return Run({1, 2, 3}, 0.4f, lambda, 100.0f); };
        run();
        EXPECT_NEAR(DERIV(1), Log_Difference(Place(Laue_Flux_First_Place), run, 1e-3f), 2e-3) << lambda;
        EXPECT_NEAR(DERIV(2), Log_Difference(Place(Laue_Flux_First_Place + 2), run, 1e-3f), 2e-3) << lambda;
    }
    EXPECT_FLOAT_EQ(Laue_Incident_Flux(Process_Job, 1, 1.4f).value, 1.0f);  // at the normalisation wavelength
    // c1 = 0 ends the coefficients: flux 1 whatever follows.
    Place(Laue_Flux_First_Place) = 0.0f;
    EXPECT_FLOAT_EQ(Laue_Incident_Flux(Process_Job, 1, 2.3f).value, 1.0f);
    // An empty range gives x = xn = 0, never a division by zero.
    Place(Laue_Flux_First_Place) = 0.3f;
    Pat().Lambda_max = Pat().Lambda_min;
    const Laue_Factor f = Laue_Incident_Flux(Process_Job, 1, 2.3f);
    EXPECT_FLOAT_EQ(f.value, 1.0f);
    EXPECT_TRUE(std::isfinite(f.derivative[0]));
}

TEST_F(Laue_Corrections, HistogramFluxInsideAndOutside) {
    const std::vector<float> x = {0.5f, 1.0f, 2.0f, 3.0f}, c = {1.0f, 2.0f, 4.0f, 3.0f};
    Pat().Inc_Spect = 4;
    for (std::size_t j = 0; j < x.size(); ++j) {
        Pat().Background_Position[j] = x[j];
        Place(Laue_Flux_First_Place + int(j)) = c[j];
    }
    Refine_Place(Laue_Flux_First_Place + 1, 3);
    Refine_Place(Laue_Flux_First_Place + 2, 4);
    struct Case {
        float lambda, flux;
    };
    for (const Case k : {Case{0.5f, 1.0f}, Case{0.75f, 1.5f}, Case{1.5f, 3.0f}, Case{2.5f, 3.5f}, Case{3.0f, 3.0f},
                         Case{0.4999f, 1.0f}, Case{3.01f, 1.0f}})
        EXPECT_FLOAT_EQ(Laue_Incident_Flux(Process_Job, 1, k.lambda).value, k.flux) << k.lambda;
    // In the interval 1..2: d ln f / d c2 = (1 - u)/f, d ln f / d c3 = u/f.
    const auto run = [&] { return Run({1, 0, 0}, 0.3f, 1.25f, 50.0f); };
    run();
    EXPECT_NEAR(DERIV(3), 0.75 / 2.5, 1e-6);
    EXPECT_NEAR(DERIV(4), 0.25 / 2.5, 1e-6);
    EXPECT_NEAR(DERIV(3), Log_Difference(Place(Laue_Flux_First_Place + 1), run, 1e-2f), 1e-4);
    // Two coinciding points give the lower flux, no division by zero.
    Pat().Background_Position[2] = 1.0f;
    EXPECT_FLOAT_EQ(Laue_Incident_Flux(Process_Job, 1, 1.0f).value, 2.0f);
}

TEST_F(Laue_Corrections, FixedSpectrumUpToAndBeyondItsLastPoint) {
    auto& t = Refinement_Setup::Incident_Spectrum_Histogram;
    t.Rows = 3;
    t.Wavelength.assign(std::size_t(3 * Max_Patterns), 0.0f);
    t.Flux.assign(std::size_t(3 * Max_Patterns), 0.0f);
    const float w[3] = {1.0f, 2.0f, 4.0f}, f[3] = {10.0f, 20.0f, 16.0f};
    for (int j = 1; j <= 3; ++j) {
        t.Wavelength_At(j, 1) = w[j - 1];
        t.Flux_At(j, 1) = f[j - 1];
    }
    t.Points[0] = 3;
    Pat().Inc_Spect = 2;
    struct Case {
        float lambda, flux;
    };
    // Inside: linear; at the last point its flux; beyond it the last interval extended.
    for (const Case k : {Case{1.0f, 10.0f}, Case{1.5f, 15.0f}, Case{3.0f, 18.0f}, Case{4.0f, 16.0f},
                         Case{5.0f, 14.0f}, Case{0.5f, 5.0f}})
        EXPECT_FLOAT_EQ(Laue_Incident_Flux(Process_Job, 1, k.lambda).value, k.flux) << k.lambda;
    t.Points[0] = 1;
    EXPECT_FLOAT_EQ(Laue_Fixed_Spectrum_Flux(Process_Job, 1, 7.0f), 10.0f);
    t.Points[0] = 0;
    EXPECT_FLOAT_EQ(Laue_Fixed_Spectrum_Flux(Process_Job, 1, 7.0f), 1.0f);
}

TEST_F(Laue_Corrections, DetectorEfficiency) {
    Pat().Det_Eff = 0;
    EXPECT_NEAR(Laue_Detector_Efficiency(Process_Job, 1, 35.0f, 1.2f).value, 1.0 / std::cos(35.0 * Deg), 1e-6);
    // A detector at 90 degrees gives no factor rather than a division by zero.
    EXPECT_FLOAT_EQ(Laue_Detector_Efficiency(Process_Job, 1, 90.0f, 1.2f).value, 1.0f);
    Pat().Det_Eff = 1;
    Pat().Lambda_min = 0.8f;
    Pat().Lambda_max = 3.2f;
    Pat().Lambda_norm = 1.4f;
    const std::vector<float> e = {0.2f, -0.1f, 0.03f, 0.0f, 0.01f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.004f};
    for (std::size_t k = 0; k < e.size(); ++k) Place(1 + int(k)) = e[k];
    Refine_Place(2, 5);
    Refine_Place(12, 6);
    for (const float lambda : {0.9f, 2.0f, 3.1f}) {
        const double x = 2.0 * (lambda - 2.0) / 2.4, xn = -0.5, c = std::cos(20.0 * Deg);
        double sum = 0.0;
        for (int k = 1; k <= 12; ++k) sum += e[std::size_t(k - 1)] * (Chebyshev(k, x) - Chebyshev(k, xn));
        EXPECT_NEAR(Laue_Detector_Efficiency(Process_Job, 1, 20.0f, lambda).value, 1.0 + sum / c, 2e-5) << lambda;
        const auto run = [&] { return Run({0, 2, 1}, 0.35f, lambda, 80.0f); };
        run();
        EXPECT_NEAR(DERIV(5), Log_Difference(Place(2), run, 1e-3f), 2e-3) << lambda;
        EXPECT_NEAR(DERIV(6), Log_Difference(Place(12), run, 1e-3f), 2e-3) << lambda;
    }
}

TEST_F(Laue_Corrections, IsotropicAndAnisotropicExtinction) {
    Phase[0].Ext_Model = 1;
    Ext(1) = 0.8f;
    Pair().Profile_Param_Number[12] = 7;
    const std::array<float, 3> H{2, -1, 3};
    const float s = 0.42f, lambda = 1.3f, F2 = 2500.0f;
    for (const int jtyp : {0, 1}) {
        Pair().Jtyp = jtyp;
        const double K = jtyp == 0 ? 1e-6 : 1e-3;
        const double x = K * std::pow(lambda, 3) * F2 / std::sin(2.0 * std::asin(double(s) * lambda));
        EXPECT_NEAR(Laue_Extinction_Factor(Process_Job, 1, 1, H, s, lambda, F2).y, 1.0 / std::sqrt(1.0 + 0.8 * x), 1e-6) << jtyp;
        const auto run = [&] { return Run(H, s, lambda, F2); };
        run();
        EXPECT_NEAR(DERIV(7), Log_Difference(Ext(1), run, 0.05f), 1e-2 * std::fabs(DERIV(7)) + 1e-6) << jtyp;
    }
    // A negative Ext1 becomes 1e-5 in the model.
    Ext(1) = -0.3f;
    Laue_Extinction_Factor(Process_Job, 1, 1, H, s, lambda, F2);
    EXPECT_FLOAT_EQ(Ext(1), 1e-5f);

    Phase[0].Ext_Model = 4;
    Pair().Jtyp = 1;
    for (int j = 1; j <= 6; ++j) {
        Ext(j) = 0.0f;
        Pair().Profile_Param_Number[std::size_t(12 + j - 1)] = j;
    }
    const double sin_2t = std::sin(2.0 * std::asin(double(s) * lambda));
    const double xp = 0.25e-3 * std::pow(lambda, 3) * F2 / (sin_2t * s * s);
    const double m[6] = {4, 1, 9, -2, 6, -3};
    // All Ext_j zero: y = 1 and d ln y / d Ext_j = -x'/2 m_j.
    Laue_Extinction e = Laue_Extinction_Factor(Process_Job, 1, 1, H, s, lambda, F2);
    EXPECT_FLOAT_EQ(e.y, 1.0f);
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(e.derivative[std::size_t(j)], -0.5 * xp * m[j], 1e-6 * std::fabs(xp * m[j]));
    const float ext[6] = {0.3f, 0.1f, 0.2f, 0.05f, -0.04f, 0.02f};
    double q = 0.0;
    for (int j = 0; j < 6; ++j) {
        Ext(j + 1) = ext[j];
        q += ext[j] * m[j];
    }
    e = Laue_Extinction_Factor(Process_Job, 1, 1, H, s, lambda, F2);
    EXPECT_NEAR(e.y, 1.0 / std::sqrt(1.0 + xp * q), 1e-6);
    const auto run = [&] { return Run(H, s, lambda, F2); };
    run();
    for (int j = 1; j <= 6; ++j)
        EXPECT_NEAR(DERIV(j), Log_Difference(Ext(j), run, 0.02f), 1e-2 * std::fabs(DERIV(j)) + 1e-5) << j;
}

TEST_F(Laue_Corrections, ProductBaseFactorWarningAndCorrectionList) {
    // No model declared: c0 = 1, f = 1, e = 1/cos(Nu), so CORR = y / cos(Nu).
    EXPECT_NEAR(Run({1, 1, 0}, 0.3f, 1.0f, 10.0f), 1.0 / std::cos(20.0 * Deg), 1e-6);
    // Absorption alone switches the base factor to REFS item 3.
    Pat().Abs_Model = 1;
    EXPECT_NEAR(Run({1, 1, 0}, 0.3f, 1.0f, 10.0f), 4.5 / std::cos(20.0 * Deg), 1e-5);
    // The whole product, with the member's entries.
    Pat().Det_Eff = 2;  // no efficiency factor
    Chebyshev_Spectrum({0.2f, 0.1f});
    Phase[0].Ext_Model = 1;
    Ext(1) = 0.5f;
    const std::array<float, 3> H{1.02f, -2.0f, 2.97f};
    const float s = 0.45f, lambda = 1.7f, F2 = 900.0f;
    const double y = 1.0 / std::sqrt(1.0 + 0.5 * 1e-6 * std::pow(lambda, 3) * F2 /
                                                std::sin(2.0 * std::asin(double(s) * lambda)));
    const double f = Reference_Chebyshev_Flux({0.2f, 0.1f}, lambda);
    EXPECT_NEAR(Run(H, s, lambda, F2, 2), 4.5 * y * f, 1e-5);
    const Laue_Correction_Entry& m = Laue_Correction_List.At(2);
    EXPECT_NEAR(m.Flux, f, 1e-6);
    EXPECT_NEAR(m.Extinction, y, 1e-6);
    EXPECT_FLOAT_EQ(m.Efficiency, 1.0f);
    EXPECT_FLOAT_EQ(m.Absorption, 1.0f);
    EXPECT_EQ((std::array<int, 3>{m.h, m.k, m.l}), (std::array<int, 3>{1, -2, 3}));
    // A member beyond the list's room is computed but not stored.
    EXPECT_NEAR(Run(H, s, lambda, F2, 4), 4.5 * y * f, 1e-5);
    // sin(theta) = s lambda above 1: no extinction, the other factors stay, the warning is pending.
    EXPECT_FALSE(Job.Warning_Flag);
    EXPECT_NEAR(Run(H, 0.7f, lambda, F2, 1), 4.5 * f, 1e-5);
    EXPECT_TRUE(Job.Warning_Flag);
    EXPECT_EQ(Job.Warning_Line,
              " ----> WARNING!: Extinction correction fixed to 1.0 for reflection:     1.02   -2.00    2.97  Check cell "
              "parameters !!!");
    EXPECT_FLOAT_EQ(Laue_Correction_List.At(1).Extinction, 1.0f);
    // A vanishing vector keeps the base factor alone.
    EXPECT_FLOAT_EQ(Run({0, 0, 0}, 0.0f, lambda, F2, 1), 4.5f);
}

}  // namespace
