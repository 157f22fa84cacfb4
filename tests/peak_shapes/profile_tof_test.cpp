// Time-of-flight profiles: closed forms against numerical convolutions, unit area, analytic
// derivatives against central differences, and the limits of the exponent handling.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "library/peak_shapes/profile_functions.hpp"
#include "tests/peak_shapes/profile_test_support.hpp"

using namespace LTMD_Profile_Functions;
using Profile_Test_Support::central_difference;
using Profile_Test_Support::integrate_line;

namespace {

// Tests the time-of-flight profiles through value-only wrappers, which the integrals and central
// differences call again and again with one argument changed. Whether the Lorentzian part counts
// is not an argument but the module-wide Tof_Lorentzian_Active, which the wrappers' routines read
// at each call. This guard sets it for a scope, so it must outlive the calls that depend on it. On
// leaving, it writes false and does not restore the earlier value, so an inner guard would switch
// off an outer one.
struct Lorentzian_Flag {
    explicit Lorentzian_Flag(bool on) { Tof_Lorentzian_Active = on; }
    ~Lorentzian_Flag() { Tof_Lorentzian_Active = false; }
};

// Depends on the module flag as well as on its arguments: with the flag off, eta has no effect on
// the result.
double gauss_profile(double delta, double alpha, double beta, double H, double eta) {
    double p;
    Tof_BackToBack_Gauss(delta, alpha, beta, H, eta, p);
    return p;
}

// Ikeda-Carpenter parameters: delta, f1, alpha, beta, H, eta, kappa, f2.
using Ic_Args = std::array<double, 8>;
// Taking the parameters as an array lets a caller vary one of them by index; the order must stay
// that of the braced argument list.
double ic_profile(const Ic_Args& a) {
    double p;
    Tof_BackToBack_PseudoVoigt({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]}, p);
    return p;
}

}  // namespace

TEST(ProfileTof, BackToBackAgreesWithNumericalConvolution) {
    const auto rows = Profile_Test_Support::read_table("profile_tof_convolution.txt");
    // A table that cannot be opened reads as zero rows, so the count also guards against a loop
    // that checks nothing.
    ASSERT_EQ(rows.size(), 45u);
    for (const auto& r : rows) {
        // Columns are alpha, beta, H, delta, then the reference convolutions with the Gaussian and
        // with the Lorentzian.
        const double alpha = r[0], beta = r[1], H = r[2], delta = r[3], pg = r[4], pl = r[5];
        // Variance of a Gaussian of FWHM H: H = 20 gives 400 / 5.545, about 72.1.
        const double s2 = H * H / (8.0 * std::log(2.0));
        double g, v, l;
        {
            Lorentzian_Flag flag(false);
            // The eta of 0.7 is deliberate: with the flag off the result must still be the pure
            // Gaussian convolution.
            g = gauss_profile(delta, alpha, beta, H, 0.7);
        }
        Tof_BackToBack_Gauss_Variance(delta, alpha, beta, s2, v);
        {
            Lorentzian_Flag flag(true);
            // Flag on and eta = 1 leave the Lorentzian convolution alone, to be compared with pl.
            l = gauss_profile(delta, alpha, beta, H, 1.0);
        }
        // The two-sided exponential has this height at its cusp, and averaging it with a unit-area
        // peak cannot exceed it. For alpha 0.5 and beta 0.05 it is about 0.045.
        const double peak = alpha * beta / (alpha + beta);  // bounds both profiles
        // The approximation of erfc holds 1.2e-7 relative in single precision; double is exact.
        EXPECT_NEAR(g, pg, 1e-12 * peak + 1e-9 * pg) << alpha << " " << beta << " " << H << " " << delta;
        EXPECT_NEAR(v, pg, 1e-12 * peak + 1e-9 * pg) << alpha << " " << beta << " " << H << " " << delta;
        EXPECT_NEAR(l, pl, 1e-12 * peak + 1e-8 * pl) << alpha << " " << beta << " " << H << " " << delta;

        float gf, lf;
        Tof_Lorentzian_Active = false;
        Tof_BackToBack_Gauss(float(delta), float(alpha), float(beta), float(H), 0.7f, gf);
        Tof_Lorentzian_Active = true;
        Tof_BackToBack_Gauss(float(delta), float(alpha), float(beta), float(H), 1.0f, lf);
        Tof_Lorentzian_Active = false;
        EXPECT_NEAR(gf, pg, 1e-6 * peak + 2e-5 * pg) << alpha << " " << beta << " " << H << " " << delta;
        EXPECT_NEAR(lf, pl, 1e-6 * peak + 2e-5 * pl) << alpha << " " << beta << " " << H << " " << delta;
    }
}

TEST(ProfileTof, WideGaussianBeyondTheExponentRangeStaysExact) {
    // alpha sigma = 170: exp(u) alone overflows at the peak and erfc(y) alone underflows.
    const double alpha = 20.0, beta = 10.0, H = 20.0;
    // Sigma is about 8.49, so (alpha sigma)^2 / 2 is about 14400, far past the 709 or so at which
    // exp overflows in double. The routine has to combine the exponential and erfc before either
    // leaves the range.
    const double s2 = H * H / (8.0 * std::log(2.0));
    for (double delta : {-30.0, -5.0, 0.0, 5.0, 30.0}) {
        // The exponentials are far narrower than the Gaussian: the profile is close to the
        // Gaussian of the summed mean and variance (those of the two-sided exponential are
        // 1/beta - 1/alpha and 1/alpha^2 + 1/beta^2).
        const double mean = 1.0 / beta - 1.0 / alpha;
        // About 72.13 + 0.0025 + 0.01: the exponentials add barely 0.02 percent to the variance,
        // which is why a plain Gaussian can serve as reference.
        const double v = s2 + 1.0 / (alpha * alpha) + 1.0 / (beta * beta);
        const double gauss = std::exp(-(delta - mean) * (delta - mean) / (2 * v)) / std::sqrt(2 * M_PI * v);
        double g;
        float gf;
        Tof_BackToBack_Gauss(delta, alpha, beta, H, 0.0, g);
        Tof_BackToBack_Gauss(float(delta), float(alpha), float(beta), float(H), 0.0f, gf);
        EXPECT_TRUE(std::isfinite(g));
        EXPECT_NEAR(g, gauss, 2e-4 * gauss) << delta;
        EXPECT_NEAR(gf, g, 2e-5 * g) << delta;
    }
}

TEST(ProfileTof, UnitArea) {
    struct Case {
        double alpha, beta, H, eta;
    };
    const Case cases[] = {{0.5, 0.05, 20.0, 0.0}, {0.5, 0.05, 20.0, 1.0}, {2.0, 0.2, 3.0, 0.4},
                          {0.05, 0.02, 50.0, 0.6}, {5.0, 1.0, 0.3, 1.0},  {10.0, 5.0, 20.0, 0.5}};
    for (const auto& c : cases) {
        // The longest of the three lengths sets the sampling. For alpha 5, beta 1, H 0.3 it is the
        // decay length 1; scaling by H would spread the points less well over the tail.
        const double scale = std::max({c.H, 1.0 / c.alpha, 1.0 / c.beta});
        for (bool lorentzian : {false, true}) {
            // Declared inside the loop so that it covers both integrals below and is reset before
            // the next pass.
            Lorentzian_Flag flag(lorentzian);
            const double area =
                integrate_line([&](double d) { return gauss_profile(d, c.alpha, c.beta, c.H, c.eta); }, 0.0, scale);
            EXPECT_NEAR(area, 1.0, 1e-4) << c.alpha << " " << c.beta << " " << c.H << " " << c.eta << " " << lorentzian;
            // Entry 0 is a placeholder for delta, which the integrand fills in. The area must be 1
            // with f1, kappa and f2 at these fixed values too.
            const Ic_Args base = {0.0, 1.2, c.alpha, c.beta, c.H, c.eta, 30.0, 1.1};
            const double ic_area = integrate_line(
                [&](double d) {
                    Ic_Args a = base;
                    a[0] = d;
                    return ic_profile(a);
                },
                0.0, scale);
            EXPECT_NEAR(ic_area, 1.0, 1e-4) << c.alpha << " " << c.beta << " " << c.H << " " << c.eta;
        }
        // The variance form takes sigma^2 and has no eta, so one integral per case, outside the
        // flag loop, is enough.
        const double s2 = c.H * c.H / (8.0 * std::log(2.0));
        const double v_area = integrate_line(
            [&](double d) {
                double p;
                Tof_BackToBack_Gauss_Variance(d, c.alpha, c.beta, s2, p);
                return p;
            },
            0.0, scale);
        EXPECT_NEAR(v_area, 1.0, 1e-4);
    }
}

TEST(ProfileTof, EtaIgnoredWithoutLorentzian) {
    Lorentzian_Flag flag(false);
    std::array<double, 6> d1, d2;
    double p1, p2;
    Tof_BackToBack_Gauss(3.0, 0.5, 0.05, 20.0, 0.0, p1, &d1);
    Tof_BackToBack_Gauss(3.0, 0.5, 0.05, 20.0, 0.9, p2, &d2);
    // Exact equality, not closeness: eta must not enter the arithmetic at all while the flag is
    // off, in the value or in the derivatives.
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(d1, d2);
    // Entry 5 is the eta derivative; a caller refining eta gets a true zero here, not a small
    // remainder.
    EXPECT_EQ(d1[5], 0.0);
    std::array<float, 7> e1, e2;
    float q1, q2;
    Tof_BackToBack_PseudoVoigt({3.0f, 1.2f, 0.5f, 0.05f, 20.0f, 0.0f, 30.0f, 1.1f}, q1, &e1);
    Tof_BackToBack_PseudoVoigt({3.0f, 1.2f, 0.5f, 0.05f, 20.0f, 0.9f, 30.0f, 1.1f}, q2, &e2);
    EXPECT_EQ(q1, q2);
    EXPECT_EQ(e1, e2);
    EXPECT_EQ(e1[5], 0.0f);
}

TEST(ProfileTof, NegligibleGaussianGivesZeroGaussianDerivatives) {
    // 100 rise lengths before the peak the Gaussian convolution is below 1e-30.
    std::array<double, 5> dv;
    double p;
    Tof_BackToBack_Gauss_Variance(-200.0, 0.5, 0.05, 1.0, p, &dv);
    EXPECT_LT(p, 1e-30);
    // The value need only be tiny, but the derivatives must be exactly zero, which shows that they
    // are cut off and not merely small.
    EXPECT_EQ(dv, (std::array<double, 5>{}));
    // With the Lorentzian part the value and the derivatives are the Lorentzian ones alone.
    Lorentzian_Flag flag(true);
    std::array<double, 6> d;
    Tof_BackToBack_Gauss(-200.0, 0.5, 0.05, 1.0, 0.3, p, &d);
    // A Lorentzian tail falls only as 1/delta^2: 0.3 * H / (2 pi delta^2) is about 1e-6 here,
    // while the Gaussian part has vanished.
    EXPECT_GT(p, 1e-7);
    const double h = 1e-3;
    const double dd = central_difference([&](double x) { return gauss_profile(x, 0.5, 0.05, 1.0, 0.3); }, -200.0, h);
    EXPECT_NEAR(d[2], dd, 1e-6 * std::abs(dd));
    double pl;
    Tof_BackToBack_Gauss(-200.0, 0.5, 0.05, 1.0, 1.0, pl);
    EXPECT_NEAR(d[5], pl, 1e-12);  // PL - PG with PG = 0
}

namespace {

// Central differences of the double-precision profile, step relative to the parameter, and
// the single-precision analytic values against the double ones.
void check_gauss_derivatives(double delta, double alpha, double beta, double H, double eta, bool lorentzian) {
    // Must stay alive for the whole function, since the difference quotients below call
    // gauss_profile under the same flag as the analytic call.
    Lorentzian_Flag flag(lorentzian);
    std::array<double, 6> d;
    double p;
    Tof_BackToBack_Gauss(delta, alpha, beta, H, eta, p, &d);
    const double peak = alpha * beta / (alpha + beta);
    // Ordered like the derivative entries, so one k serves both arrays. Slot 3 belongs to sigma^2,
    // which is not an argument; its 0.0 is never used.
    const std::array<double, 5> x = {alpha, beta, delta, 0.0, H};
    std::array<double, 6> fd{};
    for (int k : {0, 1, 2, 4}) {
        // Delta can be 0, so its step falls back on the peak width: delta 0, H 3, beta 0.2 gives
        // 1e-5 * 5. The other parameters are positive and scale their own step.
        const double h = 1e-5 * std::max(std::abs(x[k]), k == 2 ? std::max(H, 1.0 / beta) : 0.0);
        fd[k] = central_difference(
            [&](double v) {
                std::array<double, 5> y = x;
                y[k] = v;
                return gauss_profile(y[2], y[0], y[1], y[4], eta);
            },
            x[k], h);
    }
    // Chain rule through sigma^2 = H^2 / (8 ln 2): the H derivative is divided by d(sigma^2)/dH,
    // about 7.2 for H = 20.
    fd[3] = fd[4] / (2.0 * H / (8.0 * std::log(2.0)));
    fd[5] = lorentzian ? central_difference([&](double e) { return gauss_profile(delta, alpha, beta, H, e); }, eta, 1e-3)
                       : 0.0;
    std::array<float, 6> f;
    float pf;
    Tof_BackToBack_Gauss(float(delta), float(alpha), float(beta), float(H), float(eta), pf, &f);
    // Natural size of each derivative, peak height over the parameter's scale. It gives an
    // absolute tolerance where a derivative passes through zero and a relative one would demand
    // exactness.
    const std::array<double, 6> unit = {peak / alpha, peak / beta, peak / std::max(H, 1.0 / beta),
                                        peak / (H * H), peak / H, peak};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(d[k], fd[k], 1e-6 * unit[k] + 1e-5 * std::abs(fd[k]))
            << "entry " << k + 1 << " at " << delta << " " << alpha << " " << beta << " " << H << " " << eta;
        // Single precision is compared with the double analytic value, so an error in the shared
        // formula shows up in the check above and rounding shows up here.
        EXPECT_NEAR(f[k], d[k], 1e-4 * unit[k] + 3e-3 * std::abs(d[k])) << "single, entry " << k + 1;
    }
}

// Same scheme as check_gauss_derivatives with kappa as a seventh entry. The arguments f1 and f2
// have no derivative entry, so an index table maps entries to arguments.
void check_ic_derivatives(const Ic_Args& a, bool lorentzian) {
    Lorentzian_Flag flag(lorentzian);
    std::array<double, 7> d;
    double p;
    Tof_BackToBack_PseudoVoigt({a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]}, p, &d);
    // entries: alpha, beta, delta, sigma^2, H, eta, kappa -> argument indices
    const int index[7] = {2, 3, 0, -1, 4, 5, 6};
    const double peak = a[2] * a[3] / (a[2] + a[3]);
    const double width = std::max(a[4], 1.0 / a[3]);
    std::array<double, 7> fd{};
    for (int k = 0; k < 7; ++k) {
        // The sigma^2 entry has no argument to vary; it is filled in after the loop from the H
        // entry.
        if (index[k] < 0) continue;
        // Leaves fd[5] at 0, so the comparison below requires the eta derivative to vanish when
        // the Lorentzian is off.
        if (k == 5 && !lorentzian) continue;
        const int i = index[k];
        // Delta and eta may both be 0, where a relative step would divide by zero; they get a
        // width-based and a fixed step instead.
        const double h = i == 0 ? 1e-5 * width : (i == 5 ? 1e-3 : 1e-5 * std::abs(a[i]));
        fd[k] = central_difference(
            [&](double v) {
                Ic_Args b = a;
                b[i] = v;
                return ic_profile(b);
            },
            a[i], h);
    }
    fd[3] = fd[4] / (2.0 * a[4] / (8.0 * std::log(2.0)));
    std::array<float, 7> f;
    float pf;
    Tof_BackToBack_PseudoVoigt({float(a[0]), float(a[1]), float(a[2]), float(a[3]), float(a[4]), float(a[5]),
                               float(a[6]), float(a[7])}, pf, &f);
    const std::array<double, 7> unit = {peak / a[2], peak / a[3], peak / width, peak / (a[4] * a[4]),
                                        peak / a[4], peak,        peak / a[6]};
    for (int k = 0; k < 7; ++k) {
        EXPECT_NEAR(d[k], fd[k], 1e-6 * unit[k] + 1e-5 * std::abs(fd[k]))
            << "entry " << k + 1 << " at " << a[0] << " alpha " << a[2] << " beta " << a[3] << " H " << a[4]
            << " eta " << a[5] << " lorentzian " << lorentzian;
        EXPECT_NEAR(f[k], d[k], 1e-4 * unit[k] + 3e-3 * std::abs(d[k])) << "single, entry " << k + 1;
    }
}

}  // namespace

TEST(ProfileTof, DerivativesAgreeWithCentralDifferences) {
    struct Case {
        double alpha, beta, H, eta;
    };
    // eta at both limits, very narrow and very wide Gaussians, strong asymmetry (alpha/beta = 100)
    const Case cases[] = {{0.5, 0.05, 20.0, 0.0}, {0.5, 0.05, 20.0, 1.0}, {2.0, 0.2, 3.0, 0.4},
                          {5.0, 1.0, 0.05, 0.5},  {0.05, 0.02, 80.0, 0.3}, {2.0, 0.02, 5.0, 0.6},
                          {20.0, 10.0, 20.0, 0.5}};
    for (const auto& c : cases) {
        // Offsets are counted in the broader of Gaussian width and decay length. For beta 0.02 and
        // H 5 that is 50, so delta runs from -150 to 200, from deep in the steep rise to far down
        // the decay.
        const double w = std::max(c.H, 1.0 / c.beta);
        for (double m : {-3.0, -0.7, -0.1, 0.0, 0.3, 1.2, 4.0}) {
            for (bool lorentzian : {false, true}) {
                check_gauss_derivatives(m * w, c.alpha, c.beta, c.H, c.eta, lorentzian);
                check_ic_derivatives({m * w, 1.2, c.alpha, c.beta, c.H, c.eta, 30.0, 1.1}, lorentzian);
            }
        }
    }
}

TEST(ProfileTof, VarianceFormDerivatives) {
    for (double delta : {-30.0, -2.0, 0.0, 4.0, 60.0}) {
        const double alpha = 0.5, beta = 0.05, s2 = 60.0;
        std::array<double, 5> d;
        double p;
        Tof_BackToBack_Gauss_Variance(delta, alpha, beta, s2, p, &d);
        // Four plain arguments, so that each difference below varies one and holds the others. The
        // steps are fixed because the parameters are: 1e-7 on beta 0.05 is 2e-6 relative.
        auto f = [&](double dl, double a, double b, double v) {
            double q;
            Tof_BackToBack_Gauss_Variance(dl, a, b, v, q);
            return q;
        };
        const double fa = central_difference([&](double v) { return f(delta, v, beta, s2); }, alpha, 1e-6);
        const double fb = central_difference([&](double v) { return f(delta, alpha, v, s2); }, beta, 1e-7);
        const double fdl = central_difference([&](double v) { return f(v, alpha, beta, s2); }, delta, 1e-4);
        const double fv = central_difference([&](double v) { return f(delta, alpha, beta, v); }, s2, 1e-4);
        EXPECT_NEAR(d[0], fa, 1e-6 * std::abs(fa) + 1e-10);
        EXPECT_NEAR(d[1], fb, 1e-6 * std::abs(fb) + 1e-10);
        EXPECT_NEAR(d[2], fdl, 1e-6 * std::abs(fdl) + 1e-10);
        EXPECT_NEAR(d[3], fv, 1e-6 * std::abs(fv) + 1e-10);
        // entry 5 is the derivative with respect to H = sqrt(sigma^2 / c)
        const double c = 1.0 / (8.0 * std::log(2.0));
        // A consistency check between two outputs, not a difference quotient: d(sigma^2)/dH = 2 c
        // H, with H about 18.2 for a variance of 60, so entry 5 is about 6.6 times entry 4.
        EXPECT_NEAR(d[4], d[3] * 2.0 * c * std::sqrt(s2 / c), 1e-12 * std::abs(d[4]) + 1e-15);
    }
}
