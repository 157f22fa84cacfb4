// Radial integrals of hydrogen-like and Slater functions against a numerical quadrature of
// R(r)^2 j_L(k r) r^2 written here from the standard special functions (associated Laguerre
// polynomials, spherical Bessel functions), the norm also found by quadrature; their
// derivatives against central differences; the tabulated model against its formula.
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "refinement/calc/radial_integrals.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Calc;
constexpr double A0 = 0.52917725;

// Simpson's rule of f over [0, r_max].
double integrate(const std::function<double(double)>& f, double r_max) {
    const int n = 20000;
    const double h = r_max / n;
    double s = f(0.0) + f(r_max);
    for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(i * h);
    return s * h / 3.0;
}

// <j_L>(k) of an unnormalised radial function, normalised by quadrature.
double radial_integral(const std::function<double(double)>& radial, int L, double k, double r_max) {
    const auto density = [&](double r) { return radial(r) * radial(r) * r * r; };
    const double norm = integrate(density, r_max);
    return integrate([&](double r) { return density(r) * std::sph_bessel(unsigned(L), k * r); }, r_max) / norm;
}

double hydrogen(int n, int l, double zeff, double r) {
    const double rho = 2.0 * zeff * r / (n * A0);
    return std::pow(rho, l) * std::exp(-rho / 2.0) * std::assoc_laguerre(unsigned(n - l - 1), unsigned(2 * l + 1), rho);
}

TEST(Radial_Integrals, Hydrogen_Like_Against_Quadrature) {
    struct Row {
        int n, l, lmax;
        float zeff, k;
    };
    // Orders above 2l + 1 (<j2>, <j4> of 1s and 2s, <j4> of 2p) lie beyond the closed form
    // of the transform for the lowest powers of the expansion; they were 0.
    const Row rows[] = {{1, 0, 0, 1.0f, 0.0f}, {1, 0, 4, 1.0f, 3.0f}, {2, 0, 4, 2.5f, 3.0f},
                        {2, 1, 4, 3.0f, 4.0f}, {3, 0, 4, 5.0f, 6.0f}, {3, 1, 2, 4.0f, 5.0f},
                        {3, 2, 4, 8.0f, 6.0f}, {4, 3, 6, 12.0f, 4.5f}, {5, 2, 4, 10.0f, 7.0f},
                        {7, 3, 6, 20.0f, 6.0f}};
    for (const Row& row : rows) {
        std::array<float, 4> fj{}, dfj{};
        Hydrogen_Like_Radial_Integrals(row.n, row.l, row.lmax, row.zeff, row.k, fj, dfj);
        const double r_max = 60.0 * row.n * A0 / row.zeff;
        for (int i = 0; i <= row.lmax / 2; ++i) {
            const double expected = radial_integral(
                [&](double r) { return hydrogen(row.n, row.l, row.zeff, r); }, 2 * i, row.k, r_max);
            EXPECT_NEAR(fj[std::size_t(i)], expected, 2e-5) << "n " << row.n << " l " << row.l << " L " << 2 * i;
        }
        for (int i = row.lmax / 2 + 1; i < 4; ++i) EXPECT_EQ(fj[std::size_t(i)], 0.0f);
        // Derivative with respect to Zeff by central differences.
        const float h = 1e-2f * row.zeff;
        std::array<float, 4> fp{}, fm{}, d{};
        Hydrogen_Like_Radial_Integrals(row.n, row.l, row.lmax, row.zeff + h, row.k, fp, d);
        Hydrogen_Like_Radial_Integrals(row.n, row.l, row.lmax, row.zeff - h, row.k, fm, d);
        for (int i = 0; i <= row.lmax / 2; ++i)
            EXPECT_NEAR(dfj[std::size_t(i)], (fp[std::size_t(i)] - fm[std::size_t(i)]) / (2 * h), 2e-4)
                << "n " << row.n << " l " << row.l << " L " << 2 * i;
    }
}

TEST(Radial_Integrals, Forward_Values_And_Orders) {
    // <j0>(0) = 1 for every valid function; lmax = 3 gives <j0> and <j2> only.
    std::array<float, 3> fj{9, 9, 9}, dfj{9, 9, 9};
    Hydrogen_Like_Radial_Integrals(1, 0, 0, 3.0f, 0.0f, fj, dfj);
    EXPECT_NEAR(fj[0], 1.0f, 1e-6f);
    EXPECT_NEAR(dfj[0], 0.0f, 1e-5f);
    EXPECT_EQ(fj[1], 0.0f);
    EXPECT_EQ(dfj[2], 0.0f);
    for (auto [n, l] : {std::array<int, 2>{2, 0}, {3, 1}, {4, 2}, {6, 3}}) {
        Hydrogen_Like_Radial_Integrals(n, l, 3, 5.0f, 0.0f, fj, dfj);
        EXPECT_NEAR(fj[0], 1.0f, 1e-5f) << n << " " << l;
        EXPECT_EQ(fj[2], 0.0f);
    }
    Slater_Radial_Integrals(0, 0, 1.0f, 0.0f, fj, dfj);
    EXPECT_NEAR(fj[0], 1.0f, 1e-6f);
    // An exponent that is not positive has no normalisable density: zeros, not NaN.
    for (float zeta : {0.0f, -2.0f})
        for (float k : {0.0f, 3.0f}) {
            Slater_Radial_Integrals(1, 2, zeta, k, fj, dfj);
            for (int i = 0; i < 2; ++i) EXPECT_EQ(fj[size_t(i)] + dfj[size_t(i)], 0.0f) << zeta << " " << k;
        }
    // Arrays shorter than lmax asks for are filled as far as they reach.
    std::array<float, 1> one{}, done{};
    Hydrogen_Like_Radial_Integrals(3, 2, 4, 6.0f, 2.0f, one, done);
    EXPECT_GT(one[0], 0.0f);
}

TEST(Radial_Integrals, Slater_Against_Quadrature) {
    struct Row {
        int n, lmax;
        float zeta, k;
    };
    const Row rows[] = {{0, 0, 1.0f, 2.0f}, {1, 2, 2.5f, 4.0f}, {2, 4, 3.0f, 6.0f}, {3, 6, 4.0f, 8.0f},
                        {6, 6, 7.0f, 5.0f}};
    for (const Row& row : rows) {
        std::array<float, 4> fj{}, dfj{};
        Slater_Radial_Integrals(row.n, row.lmax, row.zeta, row.k, fj, dfj);
        const double r_max = 80.0 / row.zeta + 4.0 * row.n / row.zeta;
        for (int i = 0; i <= row.lmax / 2; ++i) {
            const double expected = radial_integral(
                [&](double r) { return std::pow(r, row.n) * std::exp(-row.zeta * r); }, 2 * i, row.k, r_max);
            EXPECT_NEAR(fj[std::size_t(i)], expected, 2e-5) << "n " << row.n << " L " << 2 * i;
        }
        const float h = 1e-2f * row.zeta;
        std::array<float, 4> fp{}, fm{}, d{};
        Slater_Radial_Integrals(row.n, row.lmax, row.zeta + h, row.k, fp, d);
        Slater_Radial_Integrals(row.n, row.lmax, row.zeta - h, row.k, fm, d);
        for (int i = 0; i <= row.lmax / 2; ++i)
            EXPECT_NEAR(dfj[std::size_t(i)], (fp[std::size_t(i)] - fm[std::size_t(i)]) / (2 * h), 2e-4)
                << "n " << row.n << " L " << 2 * i;
    }
}

// Every order of a Slater function, also those of a power below the order's half (<j2>..<j6>
// of power 0, <j4>, <j6> of power 1, <j6> of power 2), which have no closed form and were 0:
// against scipy's adaptive quadrature (scripts/refinement/slater_radial_reference.py), at
// k/(2 zeta) from 0.02 to 5; the derivatives against central differences.
TEST(Radial_Integrals, Slater_Orders_Beyond_The_Closed_Form_Against_Scipy) {
    int rows = 0;
    for (const std::string& line : test_support::Read_Lines(std::string(REFINORA_TEST_DATA) + "/slater_radial_integrals.txt")) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int n = 0, L = 0;
        float zeta = 0.0f, k = 0.0f;
        double expected = 0.0;
        ASSERT_TRUE(fields >> n >> L >> zeta >> k >> expected) << line;
        ++rows;
        const std::size_t i = std::size_t(L / 2);
        std::array<float, 4> fj{}, dfj{};
        Slater_Radial_Integrals(n, 6, zeta, k, fj, dfj);
        EXPECT_NEAR(fj[i], expected, 1e-12 + 2e-5 * std::fabs(expected)) << line;
        const float h = 2e-3f * zeta;
        std::array<float, 4> fp{}, fm{}, d{};
        Slater_Radial_Integrals(n, 6, zeta + h, k, fp, d);
        Slater_Radial_Integrals(n, 6, zeta - h, k, fm, d);
        const double difference = (double(fp[i]) - double(fm[i])) / (2.0 * h);
        EXPECT_NEAR(dfj[i], difference, 2e-4 + 2e-3 * std::fabs(difference)) << line;
    }
    EXPECT_GT(rows, 0);
    // At k = 0 only <j0> is not zero, for every power.
    for (int n = 0; n <= 2; ++n) {
        std::array<float, 4> fj{}, dfj{};
        Slater_Radial_Integrals(n, 6, 3.0f, 0.0f, fj, dfj);
        EXPECT_NEAR(fj[0], 1.0f, 1e-6f);
        for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(fj[i], 0.0f) << n << " " << i;
    }
}

// An exponent so small that the quadrature would take minutes stops the run with a message
// (never an exception the program does not catch).
TEST(Radial_Integrals, Slater_Exponent_Too_Small_Stops) {
    Refinement_Model::Screen_Message_Capture capture;
    std::array<float, 4> fj{}, dfj{};
    EXPECT_THROW(Slater_Radial_Integrals(1, 6, 1e-5f, 12.0f, fj, dfj), Refinement_Model::Refinement_Stop);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines().back().find("The radial density decays too slowly (exponent 0.2000E-04) for the radial "
                                          "integral <j4>: check the Slater exponents"),
              std::string::npos)
        << capture.Lines().back();
}

TEST(Radial_Integrals, Hydrogen_Like_Invalid_Input_Stops) {
    using namespace Refinement_Model;
    struct Row {
        int n, l;
        float zeff;
        const char* message;
    };
    const Row rows[] = {{1, 1, 2.0f, "Invalid n in hydrogen-like radial function"},
                        {3, 1, 0.0f, "Zeff smaller or equal zero in hydrogen-like radial function"},
                        {3, 1, -1.0f, "Zeff smaller or equal zero in hydrogen-like radial function"},
                        {3, 1, std::nanf(""), "Zeff is not a number in hydrogen-like radial function"}};
    for (const Row& row : rows) {
        Screen_Message_Capture capture;
        std::array<float, 2> fj{5, 5}, dfj{5, 5};
        EXPECT_THROW(Hydrogen_Like_Radial_Integrals(row.n, row.l, 2, row.zeff, 1.0f, fj, dfj), Refinement_Model::Refinement_Stop);
        ASSERT_FALSE(capture.Lines().empty());
        EXPECT_NE(capture.Lines().back().find(row.message), std::string::npos) << capture.Lines().back();
        EXPECT_EQ(fj[0], 0.0f);
        EXPECT_EQ(dfj[1], 0.0f);
    }
}

TEST(Radial_Integrals, Tabulated_Coefficients) {
    using namespace Refinement_Model;
    Reset_Model_Defaults(Refinement_Model::Process_Job);
    Scattering_Factor_Entry& e = Per_Pattern_Block[1].Scattering_Factor[2];
    const std::array<float, 7> j0{0.5f, 10.0f, 0.3f, 5.0f, 0.15f, 1.5f, 0.05f};
    std::copy(j0.begin(), j0.end(), e.Coefficients.begin());
    e.Radial_Coefficients[0] = {1.2f, 8.0f, 0.8f, 3.0f, 0.1f, 1.0f, 0.01f};
    e.Radial_Coefficients[1] = {0.4f, 6.0f, 0.6f, 2.0f, 0.2f, 0.9f, -0.02f};
    // <j6> all zero.
    const auto value = [](const std::array<float, 7>& c, float s2) {
        return c[6] + c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2);
    };
    for (float s2 : {0.0f, 0.04f, 0.25f}) {
        std::array<float, 6> v{7, 7, 7, 7, 7, 7}, d{7, 7, 7, 7, 7, 7};
        Tabulated_Radial_Integrals(Refinement_Model::Process_Job, 2, 3, s2, v, d);
        EXPECT_FLOAT_EQ(v[0], value(j0, s2));
        EXPECT_FLOAT_EQ(v[1], s2 * value(e.Radial_Coefficients[0], s2));
        EXPECT_FLOAT_EQ(v[2], s2 * value(e.Radial_Coefficients[1], s2));
        EXPECT_EQ(v[3], 0.0f);
        EXPECT_EQ(v[4], 0.0f);
        EXPECT_EQ(v[5], 0.0f);
        for (float x : d) EXPECT_EQ(x, 0.0f);
    }
    std::array<float, 1> v1{}, d1{};
    Tabulated_Radial_Integrals(Refinement_Model::Process_Job, 2, 3, 0.0f, v1, d1);
    EXPECT_FLOAT_EQ(v1[0], 1.0f);
    // Species or pattern outside the tables: zeros, no read past them.
    for (auto [pattern, species] : {std::array<int, 2>{2, 0}, {2, 17}, {0, 3}, {81, 3}}) {
        std::array<float, 4> v{7, 7, 7, 7}, d{7, 7, 7, 7};
        Tabulated_Radial_Integrals(Refinement_Model::Process_Job, pattern, species, 0.1f, v, d);
        for (float x : v) EXPECT_EQ(x, 0.0f);
    }
    Reset_Model_Defaults(Refinement_Model::Process_Job);
}

}  // namespace
