// Random deviates: first two moments on 1e5 draws with a fixed seed, branch choice of the
// Poisson counts, parameter errors, permutations, ln Gamma, the Gauss-Legendre rule and the
// seed prompt.
#include "library/random/random_generators.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>
#include <numeric>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"

namespace {

namespace fs = std::filesystem;
using namespace LTMD_Random_Generators;

constexpr int Draws = 100000;
constexpr double Pi = 3.141592653589793;

void Fixed_Seed() {
    const int seeds[] = {20261219, 17};
    Set_Random_Seeds(seeds);
}

class Random : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Random_Error();
        Fixed_Seed();
    }
};

struct Moments {
    double mean = 0, variance = 0;
};

Moments Sample(const std::function<double()>& draw) {
    // Welford's running mean and variance.
    double mean = 0, m2 = 0;
    for (int i = 1; i <= Draws; ++i) {
        const double x = draw();
        const double d = x - mean;
        mean += d / i;
        m2 += d * (x - mean);
    }
    return {mean, m2 / (Draws - 1)};
}

// Sample moments against the distribution's: the mean within 5 standard errors, the variance
// within 5 standard errors of a sample variance (which needs the excess kurtosis).
struct Moment_Case {
    const char* name;
    std::function<double()> draw;
    double mean, variance, excess_kurtosis;
};

void Check(const Moment_Case& c) {
    SCOPED_TRACE(c.name);
    Fixed_Seed();
    const Moments m = Sample(c.draw);
    EXPECT_NEAR(m.mean, c.mean, 5.0 * std::sqrt(c.variance / Draws));
    EXPECT_NEAR(m.variance, c.variance, 5.0 * c.variance * std::sqrt((c.excess_kurtosis + 2.0) / Draws));
}

double Poisson(float m) {
    int n = 0;
    Poisson_Random_Count(m, n);
    return n;
}

TEST_F(Random, PoissonCountsMatchTheirMomentsInEveryRange) {
    // Means in the product range, the two root-transformed ranges and the plain normal one.
    for (float m : {0.7f, 5.0f, 29.9f, 30.0f, 60.0f, 87.0f, 250.0f, 500.0f, 4000.0f})
        Check({"Poisson", [m] { return Poisson(m); }, m, m, 1.0 / m});
    Check({"Poisson small mean", [] {
               int n = 0;
               Poisson_Random_Small_Mean(12.5f, n);
               return double(n);
           },
           12.5, 12.5, 1.0 / 12.5});
    for (int kind : {0, 1})
        for (int method : {2, 3})
            Check({"Poisson normal approximation",
                   [=] {
                       int n = 0;
                       Poisson_Normal_Approximation(400.0f, method, kind, n);
                       return double(n);
                   },
                   400.0, 400.0, 0.0});
}

// A count beyond the 4-byte integer range stops at its end: means of 3e9 and more once gave 0,
// and the normal approximation of 5e9 a count of about 7e8.
TEST_F(Random, PoissonCountsBeyondTheIntegerRangeSaturate) {
    constexpr int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min();
    Fixed_Seed();
    for (float mean : {3.0e9f, 1.0e12f, 3.0e38f}) {
        int c = 0;
        Poisson_Random_Count(mean, c);
        EXPECT_EQ(c, top) << mean;
    }
    for (int kind : {0, 1}) {
        int c = 0;
        Poisson_Normal_Approximation(5.0e9f, 2, kind, c);
        EXPECT_EQ(c, top) << kind;
    }
    int c = 0;
    Poisson_Random_Count(-3.0e9f, c);
    EXPECT_EQ(c, bottom);
    // within the range the count stays near its mean (sd 4.5e4)
    Poisson_Random_Count(2.0e9f, c);
    EXPECT_NEAR(double(c), 2.0e9, 5.0e5);
}

// The product method ends only while exp(-m) is above 0 in single precision; a larger mean
// (the loop once ran for ever) takes the normal approximation of Poisson_Random_Count.
TEST_F(Random, SmallMeanMethodEndsForLargeMeans) {
    for (float mean : {104.0f, 200.0f, 1.0e4f}) {
        const int seeds[] = {17, 4};
        int a = -1, b = -2;
        Set_Random_Seeds(seeds);
        Poisson_Random_Small_Mean(mean, a);
        Set_Random_Seeds(seeds);
        Poisson_Random_Count(mean, b);
        EXPECT_EQ(a, b) << mean;
    }
    double sum = 0.0;
    Fixed_Seed();
    for (int i = 0; i < 4000; ++i) {
        int c = 0;
        Poisson_Random_Small_Mean(200.0f, c);
        sum += c;
    }
    EXPECT_NEAR(sum / 4000.0, 200.0, 1.0);  // 4.5 standard errors
    // below the limit it stays the product method
    Fixed_Seed();
    int c = 0;
    Poisson_Random_Small_Mean(10.0f, c);
    Fixed_Seed();
    float p = Uniform_Random_Draw();
    int expected = 0;
    while (p >= std::exp(-10.0f)) p *= Uniform_Random_Draw(), ++expected;
    EXPECT_EQ(c, expected);
}

TEST_F(Random, PoissonBranchesFollowTheMean) {
    int n = 99;
    Poisson_Random_Count(0.0f, n);
    EXPECT_EQ(n, 0);
    // A negative mean is truncated and draws nothing: the next draw is the first of the seed.
    Fixed_Seed();
    Poisson_Random_Count(-2.7f, n);
    EXPECT_EQ(n, -2);
    const float next = Uniform_Random_Draw();
    Fixed_Seed();
    EXPECT_EQ(Uniform_Random_Draw(), next);

    // Each branch rebuilt from the same draws.
    auto box_muller = [] {
        const float u1 = Uniform_Random_Draw(), u2 = Uniform_Random_Draw();
        return std::sqrt(-2.0f * std::log(u1)) * std::cos(6.2831855f * u2);
    };
    auto ratio = [] {
        for (;;) {
            const float u = Uniform_Random_Draw();
            const float v = (2.0f * Uniform_Random_Draw() - 1.0f) * 0.8577639f;
            if (u > 0 && -std::log(u) >= v * v / (4.0f * u * u)) return v / u;
        }
    };
    auto root = [](float m, float z) {
        const float r = float(std::sqrt(double(m)) + z / 2.0);
        return int(std::lround(r * r - 0.33f));
    };
    for (int trial = 0; trial < 20; ++trial) {
        const int seeds[] = {trial, 3};
        auto count = [&](float m) {
            Set_Random_Seeds(seeds);
            int c = 0;
            Poisson_Random_Count(m, c);
            return c;
        };
        auto redo = [&](const std::function<int()>& f) {
            Set_Random_Seeds(seeds);
            return f();
        };
        EXPECT_EQ(count(29.9f), redo([] {
                      const float limit = float(std::exp(-29.9));
                      float p = Uniform_Random_Draw();
                      int c = 0;
                      while (p >= limit) p *= Uniform_Random_Draw(), ++c;
                      return c;
                  }));
        EXPECT_EQ(count(30.0f), redo([&] { return std::max(root(30.0f, box_muller()), 0); }));
        EXPECT_EQ(count(87.0f), redo([&] { return std::max(root(87.0f, ratio()), 0); }));
        EXPECT_EQ(count(500.0f), redo([&] { return int(std::lround(500.0 + std::sqrt(500.0) * box_muller())); }));
    }
    // No approximate branch returns a negative count, even for extreme normal deviates.
    Fixed_Seed();
    for (int i = 0; i < 20000; ++i) {
        int c = 0;
        Poisson_Random_Count(30.0f, c);
        ASSERT_GE(c, 0);
    }
}

TEST_F(Random, ContinuousDeviatesMatchTheirMoments) {
    auto value = [](auto f) {
        return [f] {
            float x = 0;
            f(x);
            return double(x);
        };
    };
    const double g15 = std::tgamma(1.5);
    const Moment_Case cases[] = {
        {"normal Leva", value([](float& x) { Normal_Random_Deviate(x); }), 0, 1, 0},
        {"normal Box-Muller", value([](float& x) { Normal_Random_By_Method(2, x); }), 0, 1, 0},
        {"normal ratio", value([](float& x) { Normal_Random_By_Method(3, x); }), 0, 1, 0},
        {"exponential", value([](float& x) { Exponential_Random_Deviate(x); }), 1, 1, 6},
        {"Weibull 2", value([](float& x) { Weibull_Random_Deviate(2.0f, x); }), g15, 1 - g15 * g15, 0.25},
        {"gamma 0.35", value([](float& x) { Gamma_Random_Deviate(0.35f, true, x); }), 0.35, 0.35, 6 / 0.35},
        {"gamma 1", value([](float& x) { Gamma_Random_Deviate(1.0f, false, x); }), 1, 1, 6},
        {"gamma 4.2", value([](float& x) { Gamma_Random_Deviate(4.2f, true, x); }), 4.2, 4.2, 6 / 4.2},
        {"gamma large 2.5", value([](float& x) { Gamma_Random_Large_Shape(2.5f, true, x); }), 2.5, 2.5, 6 / 2.5},
        {"gamma small 0.8", value([](float& x) { Gamma_Random_Small_Shape(0.8f, true, x); }), 0.8, 0.8, 6 / 0.8},
        {"chi-square 5", value([](float& x) { Chi_Square_Random_Deviate(5, true, x); }), 5, 10, 12.0 / 5},
        {"chi-square 1", value([](float& x) { Chi_Square_Random_Deviate(1, true, x); }), 1, 2, 12},
        {"beta 2 5", value([](float& x) { Beta_Random_Deviate(2.0f, 5.0f, true, x); }), 2.0 / 7, 10.0 / (49 * 8), -0.12},
        {"beta 0.5 0.7", value([](float& x) { Beta_Random_Deviate(0.5f, 0.7f, true, x); }), 0.5 / 1.2,
         0.35 / (1.44 * 2.2), -1.2},
        {"beta 3 0.4", value([](float& x) { Beta_Random_Deviate(3.0f, 0.4f, true, x); }), 3.0 / 3.4,
         1.2 / (3.4 * 3.4 * 4.4), 6},
        {"t 9", value([](float& x) { T_Random_Deviate(9, x); }), 0, 9.0 / 7, 6.0 / 5},
    };
    for (const Moment_Case& c : cases) Check(c);
    EXPECT_FALSE(Random_Error);
}

// Fraction of draws with |x| < 1.
double Central_Fraction(const std::function<float()>& draw) {
    Fixed_Seed();
    int inside = 0;
    for (int i = 0; i < Draws; ++i) inside += std::fabs(draw()) < 1.0f;
    return double(inside) / Draws;
}

TEST_F(Random, HeavyTailedDeviatesMatchTheirCentralMass) {
    // Cauchy and t with 1 and 2 degrees of freedom have no variance: P(|x| < 1) instead,
    // 1/2 for Cauchy and t1, 1/sqrt(3) for t2. The t squeeze that rejects for (3 + x^2) u > e
    // is not valid below 3 degrees of freedom and would thin the centre.
    const double tolerance = 5.0 * std::sqrt(0.25 / Draws);
    EXPECT_NEAR(Central_Fraction([] { float x; Cauchy_Random_Deviate(x); return x; }), 0.5, tolerance);
    EXPECT_NEAR(Central_Fraction([] { float x; T_Random_Deviate(1, x); return x; }), 0.5, tolerance);
    EXPECT_NEAR(Central_Fraction([] { float x; T_Random_Deviate(2, x); return x; }), 1.0 / std::sqrt(3.0), tolerance);
    // t with 3: F(1) - F(-1) from its closed form.
    const double t3 = 2.0 * (std::atan(1.0 / std::sqrt(3.0)) + std::sqrt(3.0) / 4.0) / Pi;
    EXPECT_NEAR(Central_Fraction([] { float x; T_Random_Deviate(3, x); return x; }), t3, tolerance);
}

// Mean and variance of a density on (0, inf) by the midpoint rule on a fine grid.
Moments Density_Moments(const std::function<double(double)>& f, double upper) {
    const int steps = 400000;
    const double h = upper / steps;
    double s0 = 0, s1 = 0, s2 = 0;
    for (int i = 0; i < steps; ++i) {
        const double x = (i + 0.5) * h, w = f(x);
        s0 += w, s1 += w * x, s2 += w * x * x;
    }
    const double mean = s1 / s0;
    return {mean, s2 / s0 - mean * mean};
}

TEST_F(Random, InverseGaussianMatchesItsDensity) {
    for (auto [h, b] : {std::pair{2.5f, 1.5f}, std::pair{0.5f, 4.0f}}) {
        const Moments d =
            Density_Moments([h = double(h), b = double(b)](double x) { return std::pow(x, h - 1) * std::exp(-b * (x + 1 / x) / 2); },
                            60.0);
        bool first = true;
        Check({"inverse Gaussian", [&, h = h, b = b] {
                   float x = 0;
                   Inverse_Gaussian_Random_Deviate(h, b, first, x);
                   first = false;
                   return double(x);
               },
               d.mean, d.variance, 6.0});
    }
    EXPECT_FALSE(Random_Error);
    // A shape so large that its square overflows a float once made the set-up a NaN and the
    // draw loop endless; the bounds are now formed without squares.
    float x = -1.0f;
    Inverse_Gaussian_Random_Deviate(1e20f, 1e2f, true, x);
    EXPECT_FALSE(Random_Error);
    EXPECT_TRUE(std::isfinite(x) && x > 0.0f);
}

// Modified Bessel function I_n(k) by its power series.
double Bessel_I(int n, double k) {
    double term = std::pow(k / 2, n) / std::tgamma(n + 1.0), sum = 0;
    for (int j = 0; j < 200; ++j) {
        sum += term;
        term *= (k * k / 4) / ((j + 1.0) * (j + 1.0 + n));
    }
    return sum;
}

TEST_F(Random, VonMisesMatchesItsCircularMoments) {
    // E cos(theta) = I1(k)/I0(k); E cos(2 theta) = I2(k)/I0(k); E sin(theta) = 0.
    for (float k : {0.3f, 0.5f, 2.0f, 9.9f}) {
        SCOPED_TRACE(k);
        float theta = 0;
        random_von_Mises(k, true, theta);
        ASSERT_FALSE(Random_Error);
        Fixed_Seed();
        double c1 = 0, c2 = 0, s1 = 0;
        for (int i = 0; i < Draws; ++i) {
            random_von_Mises(k, false, theta);
            ASSERT_LE(std::fabs(theta), float(Pi) + 1e-6f);
            c1 += std::cos(theta), c2 += std::cos(2 * theta), s1 += std::sin(theta);
        }
        const double tolerance = 5.0 / std::sqrt(double(Draws));
        EXPECT_NEAR(c1 / Draws, Bessel_I(1, k) / Bessel_I(0, k), tolerance);
        EXPECT_NEAR(c2 / Draws, Bessel_I(2, k) / Bessel_I(0, k), tolerance);
        EXPECT_NEAR(s1 / Draws, 0.0, tolerance);
    }
    float theta = 1.25f;
    random_von_Mises(10.0f, true, theta);
    EXPECT_TRUE(Random_Error);
    EXPECT_EQ(Random_Error_Message, "Error in argument k for random_von_Mises");
    EXPECT_EQ(theta, 1.25f);
    random_von_Mises(-0.1f, true, theta);
    EXPECT_TRUE(Random_Error);
}

TEST_F(Random, GaussLegendreRuleIsTheSixPointOne) {
    // The values the rule is published with, to their last digit.
    const double nodes[] = {0.238619186083197, 0.661209386466265, 0.932469514203152};
    const double weights[] = {0.467913934572691, 0.360761573048139, 0.17132449237917};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Gauss_Legendre_6_Nodes[i], nodes[i], 1e-15);
        EXPECT_NEAR(Gauss_Legendre_6_Weights[i], weights[i], 1e-14);
    }
    // Exact for polynomials to degree 11: the even moments of [-1, 1] are 2/(p + 1).
    for (int p = 0; p <= 10; p += 2) {
        double sum = 0;
        for (int i = 0; i < 3; ++i) sum += 2 * Gauss_Legendre_6_Weights[i] * std::pow(Gauss_Legendre_6_Nodes[i], p);
        EXPECT_NEAR(sum, 2.0 / (p + 1), 1e-15) << p;
    }
    // The kernel over [0, pi] is pi I0(k) when the rule is fine enough for it.
    float integral = 0;
    Von_Mises_Kernel_Integral(0.0f, 0.5f, integral, 2.0);
    double reference = 0;
    for (int i = 0; i < 100000; ++i) reference += std::exp(2.0 * std::cos((i + 0.5) * 0.5 / 100000)) * 0.5 / 100000;
    EXPECT_NEAR(integral, reference, 1e-6 * reference);
    Von_Mises_Kernel_Integral(0.0f, float(Pi), integral, 0.5);
    EXPECT_NEAR(integral, Pi * Bessel_I(0, 0.5), 3e-6);  // six points over the whole range
}

TEST_F(Random, MultinormalVectorsHaveTheGivenCovariance) {
    const int n = 3;
    const std::vector<float> mean = {1.0f, -2.0f, 0.5f};
    // Upper triangle by columns: (1,1) (1,2) (2,2) (1,3) (2,3) (3,3).
    const double c[3][3] = {{4.0, 1.2, -0.8}, {1.2, 2.0, 0.3}, {-0.8, 0.3, 1.5}};
    const std::vector<float> covariance = {4.0f, 1.2f, 2.0f, -0.8f, 0.3f, 1.5f};
    std::vector<float> factor(6), x(3);
    int status = -1;
    double sum[3] = {}, cross[3][3] = {};
    for (int draw = 0; draw < Draws; ++draw) {
        Multinormal_Random_Vector(n, mean, covariance, factor, draw == 0, x, status);
        ASSERT_EQ(status, 0);
        for (int i = 0; i < 3; ++i) {
            sum[i] += x[i];
            for (int j = 0; j < 3; ++j) cross[i][j] += (x[i] - mean[i]) * (x[j] - mean[j]);
        }
    }
    // The factor is the lower Cholesky triangle by columns: (1,1) (2,1) (3,1) (2,2) (3,2) (3,3).
    EXPECT_NEAR(factor[0], 2.0f, 1e-6f);
    EXPECT_NEAR(factor[1], 0.6f, 1e-6f);
    EXPECT_NEAR(factor[2], -0.4f, 1e-6f);
    EXPECT_NEAR(factor[3], std::sqrt(2.0f - 0.36f), 1e-6f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(sum[i] / Draws, mean[i], 5 * std::sqrt(c[i][i] / Draws));
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(cross[i][j] / Draws, c[i][j], 5 * std::sqrt((c[i][i] * c[j][j] + c[i][j] * c[i][j]) / Draws));
    }

    // Not positive semi-definite: status 1; a component of zero variance stays at its mean.
    const std::vector<float> bad = {1.0f, 2.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    Multinormal_Random_Vector(n, mean, bad, factor, true, x, status);
    EXPECT_EQ(status, 1);
    const std::vector<float> degenerate = {1.0f, 0.0f, 0.0f, 0.5f, 0.0f, 1.0f};
    Multinormal_Random_Vector(n, mean, degenerate, factor, true, x, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(x[1], mean[1]);
    EXPECT_TRUE(std::isfinite(x[2]));

    Multinormal_Random_Vector(0, mean, covariance, factor, true, x, status);
    EXPECT_EQ(Random_Error_Message, "Size Of Vector Is Non Positive");
    std::vector<float> short_factor(5);
    Multinormal_Random_Vector(n, mean, covariance, short_factor, true, x, status);
    EXPECT_TRUE(Random_Error);
}

TEST_F(Random, DiscreteDeviatesMatchTheirMoments) {
    auto binomial = [](auto routine, int n, float p) {
        return [routine, n, p, first = true]() mutable {
            int c = 0;
            routine(n, p, first, c);
            first = false;
            return double(c);
        };
    };
    auto excess = [](double n, double p) { return (1 - 6 * p * (1 - p)) / (n * p * (1 - p)); };
    const Moment_Case cases[] = {
        {"inversion 40 0.3", binomial(Binomial_Random_Inversion, 40, 0.3f), 12, 8.4, excess(40, 0.3)},
        {"inversion 25 0.9", binomial(Binomial_Random_Inversion, 25, 0.9f), 22.5, 2.25, excess(25, 0.9)},
        {"BTPE 1000 0.3", binomial(Binomial_Random_Btpe, 1000, 0.3f), 300, 210, excess(1000, 0.3)},
        {"BTPE 200000 0.75", binomial(Binomial_Random_Btpe, 200000, 0.75f), 150000, 37500, excess(200000, 0.75)},
        {"BTPE small 60 0.1", binomial(Binomial_Random_Btpe, 60, 0.1f), 6, 5.4, excess(60, 0.1)},
        {"BTPE small 60 0.95", binomial(Binomial_Random_Btpe, 60, 0.95f), 57, 2.85, excess(60, 0.95)},
    };
    for (const Moment_Case& c : cases) Check(c);
    auto negative = [](float sk, float p) {
        return [sk, p] {
            int c = 0;
            Negative_Binomial_Random_Count(sk, p, c);
            return double(c);
        };
    };
    // Mean sk p/(1-p), variance sk p/(1-p)^2, excess kurtosis 6/sk + (1-p)^2/(sk p).
    for (auto [sk, p] : {std::pair{3.5f, 0.4f}, std::pair{2.5f, 0.8f}, std::pair{4.0f, 0.75f}})
        Check({"negative binomial", negative(sk, p), sk * p / (1 - p), sk * p / ((1 - p) * (1 - p)),
               6 / sk + (1 - p) * (1 - p) / (sk * p)});
    EXPECT_FALSE(Random_Error);
}

TEST_F(Random, BinomialEdgesOfProbability) {
    for (auto routine : {Binomial_Random_Inversion, Binomial_Random_Btpe}) {
        int c = -1;
        routine(17, 0.0f, true, c);
        EXPECT_EQ(c, 0);
        routine(17, 1.0f, true, c);
        EXPECT_EQ(c, 17);
    }
    float prob = 0;
    Binomial_Probability(10, 0.0f, 0, prob);
    EXPECT_FLOAT_EQ(prob, 1.0f);
    Binomial_Probability(10, 1.0f, 10, prob);
    EXPECT_FLOAT_EQ(prob, 1.0f);
    Binomial_Probability(10, 0.3f, 4, prob);
    EXPECT_NEAR(prob, 210 * std::pow(0.3, 4) * std::pow(0.7, 6), 1e-6);
}

TEST_F(Random, ParameterErrorsLeaveTheResultUnchanged) {
    struct Row {
        std::function<void(float&)> call;
        const char* message;
    };
    const Row rows[] = {
        {[](float& x) { Gamma_Random_Deviate(0.0f, true, x); }, "Shape Parameter Value Must Be Positive"},
        {[](float& x) { Gamma_Random_Deviate(1e-39f, true, x); }, "Shape Parameter Value Too Small"},
        {[](float& x) { Gamma_Random_Large_Shape(1.0f, true, x); }, "Impermissible Shape Parameter Value"},
        {[](float& x) { Gamma_Random_Small_Shape(1.0f, true, x); }, "Shape Parameter Value Outside Permitted Range"},
        {[](float& x) { Gamma_Random_Small_Shape(1e-39f, true, x); }, "Shape Parameter Value Too Small"},
        {[](float& x) { Chi_Square_Random_Deviate(0, true, x); }, "Shape Parameter Value Must Be Positive"},
        {[](float& x) { Beta_Random_Deviate(1.0f, -1.0f, true, x); }, "Impermissible Shape Parameter Value(s)"},
        {[](float& x) { T_Random_Deviate(0, x); }, "Impermissible Degrees Of Freedom"},
        {[](float& x) { Inverse_Gaussian_Random_Deviate(-1.0f, 1.0f, true, x); },
         "Impermissible Distribution Parameter Values"},
        {[](float& x) { Inverse_Gaussian_Random_Deviate(1e30f, 1.0f, true, x); }, "The Ratio H:B Is Too Small"},
        {[](float& x) { Inverse_Gaussian_Random_Deviate(0.0f, 1e-38f, true, x); }, "The Value Of B Is Too Small"},
        {[](float& x) {
             int c = int(x);
             Negative_Binomial_Random_Count(2.0f, 1.0f, c);
         },
         "impermissible distribution parameter values"},
        {[](float& x) {
             int c = int(x);
             Negative_Binomial_Random_Count(300.0f, 0.5f, c);
             x = float(c);
         },
         " P Is Too Large For This Value Of Sk"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        float x = 7.0f;
        row.call(x);
        EXPECT_TRUE(Random_Error);
        EXPECT_EQ(Random_Error_Message, row.message);
        EXPECT_EQ(x, 7.0f);
        float y = 0;
        Normal_Random_Deviate(y);  // routines without validation leave the pair alone
        EXPECT_TRUE(Random_Error);
        Exponential_Random_Deviate(y);  // a validating routine clears it on entry
        Gamma_Random_Deviate(2.0f, true, y);
        EXPECT_FALSE(Random_Error);
    }
}

TEST_F(Random, GammaOfShapeOneIsTheFirstExponential) {
    const float u = Uniform_Random_Draw();
    Fixed_Seed();
    float x = 0;
    Gamma_Random_Deviate(1.0f, false, x);
    EXPECT_EQ(x, -std::log(u));
}

TEST_F(Random, PermutationsOfOneToN) {
    std::vector<int> order;
    Random_Order_Permutation(order, 1);
    EXPECT_EQ(order, std::vector<int>{1});
    Random_Order_Permutation(order, 0);
    EXPECT_TRUE(order.empty());
    // Every position takes every value equally often.
    const int n = 5, rounds = 50000;
    int seen[5][5] = {};
    for (int r = 0; r < rounds; ++r) {
        Random_Order_Permutation(order, n);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5}));
        for (int i = 0; i < n; ++i) ++seen[i][order[i] - 1];
    }
    for (auto& row : seen)
        for (int count : row) EXPECT_NEAR(count, rounds / 5, 5 * std::sqrt(rounds * 0.16));
}

TEST_F(Random, LogGammaAgainstTheLibraryFunction) {
    double r = 1;
    Log_Gamma(1.0, r);
    EXPECT_NEAR(r, 0.0, 1e-14);
    Log_Gamma(2.0, r);
    EXPECT_NEAR(r, 0.0, 1e-14);
    Log_Gamma(0.5, r);
    EXPECT_NEAR(r, std::log(std::sqrt(Pi)), 1e-14);
    // Negative arguments give ln |Gamma(x)|, also where Gamma(x) < 0 (-0.5, -2.3).
    for (double x : {0.01, 0.3, 3.7, 11.0, 57.5, 1234.5, -0.5, -1.5, -2.3}) {
        Log_Gamma(x, r);
        EXPECT_NEAR(r, std::lgamma(x), 1e-12 * std::max(1.0, std::fabs(r))) << x;
    }
    for (double x : {0.0, -1.0, -7.0}) {
        Log_Gamma(x, r);
        EXPECT_EQ(r, 0.0);
    }
}

TEST_F(Random, SameSeedsSameDraws) {
    std::vector<float> a, b;
    for (int i = 0; i < 10; ++i) a.push_back(Uniform_Random_Draw());
    Fixed_Seed();
    for (int i = 0; i < 10; ++i) b.push_back(Uniform_Random_Draw());
    EXPECT_EQ(a, b);
    EXPECT_EQ(Random_Seeds(), (std::array<int, 2>{20261219, 17}));
    const int other[] = {20261219, 18};
    Set_Random_Seeds(other);
    EXPECT_NE(Uniform_Random_Draw(), a[0]);
    // Uniform moments: mean 1/2, variance 1/12; every draw in [0, 1).
    Fixed_Seed();
    Check({"uniform", [] {
               const float u = Uniform_Random_Draw();
               EXPECT_TRUE(u >= 0.0f && u < 1.0f);
               return double(u);
           },
           0.5, 1.0 / 12, -1.2});
}

class Seed_Prompt : public Random {
protected:
    fs::path input, output;
    int in = 0, out = 0;
    void Open_Files(const std::string& text) {
        const std::string stem = (fs::temp_directory_path() / ("refinora_seeds_" + std::to_string(::getpid()))).string();
        input = stem + ".in";
        output = stem + ".out";
        std::ofstream(input) << text;
        in = runtime::Free_Unit();
        ASSERT_TRUE(runtime::Open(in, input.string()).ok());
        out = runtime::Free_Unit();
        ASSERT_TRUE(runtime::Open(out, output.string(), {runtime::Status::Replace, runtime::Access::Write}).ok());
    }
    std::string Output() {
        runtime::Close(out);
        std::ifstream f(output);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    void TearDown() override {
        runtime::Close(in);
        runtime::Close(out);
        fs::remove(input);
        fs::remove(output);
    }
};

TEST_F(Seed_Prompt, ReadsListsAndLoadsTheSeeds) {
    Open_Files("  12\n -345678\n");
    ::testing::internal::CaptureStdout();
    Seed_Random_Generator(in, out);
    const std::string prompt = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(prompt, " Enter  2 integers for random no. seeds: \n");
    EXPECT_FALSE(Random_Error);
    EXPECT_EQ(Output(), " Random no. seeds:         12   -345678\n");
    EXPECT_EQ(Random_Seeds(), (std::array<int, 2>{12, -345678}));
    const float u = Uniform_Random_Draw();
    const int same[] = {12, -345678};
    Set_Random_Seeds(same);
    EXPECT_EQ(Uniform_Random_Draw(), u);
}

TEST_F(Seed_Prompt, DefaultUnitsAreStandardInputAndOutput) {
    // Seeds may come on separate lines; the listing goes to standard output after the prompt.
    std::istringstream typed("3\n  4\n");
    std::streambuf* keyboard = std::cin.rdbuf(typed.rdbuf());
    ::testing::internal::CaptureStdout();
    Seed_Random_Generator();
    const std::string shown = ::testing::internal::GetCapturedStdout();
    std::cin.rdbuf(keyboard);
    EXPECT_FALSE(Random_Error);
    EXPECT_EQ(shown, " Enter  2 integers for random no. seeds: \n Random no. seeds:          3         4\n");
    EXPECT_EQ(Random_Seeds(), (std::array<int, 2>{3, 4}));
}

TEST_F(Seed_Prompt, MalformedInputLoadsNothing) {
    for (const char* text : {"", "12\n", "twelve 5\n", "1,,\n", "7 /\n"}) {
        SCOPED_TRACE(text);
        Open_Files(text);
        ::testing::internal::CaptureStdout();
        Seed_Random_Generator(in, out);
        ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(Random_Error);
        EXPECT_EQ(Output(), "");
        EXPECT_EQ(Random_Seeds(), (std::array<int, 2>{20261219, 17}));
        TearDown();
    }
}

}  // namespace
