/*
 * Checks the Gaussian fit of tabulated scattering factors in two ways. The first test loads
 * reference fits from a text file, copies each table into a global scattering factor entry, runs
 * the fit there and compares the stored coefficients with the reference through the curve they
 * describe. The second puts a small data set into the fit's global arrays and compares the
 * analytic gradient with differences of the residual sum. Both tests write to global state, so the
 * tables must be filled before the routines are called.
 */
#include "refinement/setup/scattering_fit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using Refinement_Model::Per_Pattern_Block;
using Refinement_Model::Scattering_Factor_Entry;

// A fit of the fixture written by scripts/refinement/gaussian_fit_reference.py (scipy).
struct Reference_Fit {
    std::string name;
    std::vector<double> x, y, fitted;
    double ssr = 0.0;
    std::array<double, 9> params{};
};

// Each record is a leading word, a name, a point count n, n triples of x, y and fitted value, a
// label before the residual sum, another label, and nine parameters. A file that cannot be opened
// gives an empty list.
std::vector<Reference_Fit> Read_References() {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/gaussian_fit_reference.txt");
    std::vector<Reference_Fit> fits;
    std::string word;
    while (in >> word) {
        Reference_Fit f;
        int n = 0;
        in >> f.name >> n;
        for (int i = 0; i < n; ++i) {
            double x = 0, y = 0, yc = 0;
            in >> x >> y >> yc;
            f.x.push_back(x);
            f.y.push_back(y);
            f.fitted.push_back(yc);
        }
        in >> word >> f.ssr >> word;
        for (double& p : f.params) in >> p;
        fits.push_back(f);
    }
    return fits;
}

// The stored coefficient form a1..a4, b1..b4, c at s = x.
double Stored_Value(const Scattering_Factor_Entry& e, double x) {
    double f = e.Coefficients[8];
    // Amplitudes and exponents are interleaved: k = 1 reads the amplitude at index 2 and its
    // exponent at index 3.
    for (int k = 0; k < 4; ++k) f += e.Coefficients[std::size_t(2 * k)] * std::exp(-e.Coefficients[std::size_t(2 * k + 1)] * x * x);
    return f;
}

TEST(ScatteringFit, StoredCoefficientsReachTheLeastSquaresFitOfScipy) {
    const std::vector<Reference_Fit> fits = Read_References();
    // Stops here if the file was not read; otherwise the loop would run zero times and the test
    // would pass.
    ASSERT_EQ(fits.size(), 4u);
    for (const Reference_Fit& ref : fits) {
        Scattering_Factor_Entry& e = Per_Pattern_Block[2].Scattering_Factor[4];
        // Clears the previous reference's points and coefficients, since all fits share this one
        // entry.
        e = Scattering_Factor_Entry{};
        for (std::size_t i = 0; i < ref.x.size(); ++i) {
            e.Point_X[i] = float(ref.x[i]);
            e.Point_Y[i] = float(ref.y[i]);
        }
        e.N_Points = int(ref.x.size());
        // The numbers are one-based: 5 and 3 select Scattering_Factor[4] of Per_Pattern_Block[2],
        // filled above.
        Refinement_Setup::Fit_Table_Gaussian_Coefficients(Refinement_Model::Process_Job, 5, e.N_Points, 3);

        const double scale = *std::max_element(ref.y.begin(), ref.y.end());
        double ssr = 0.0;
        for (std::size_t i = 0; i < ref.x.size(); ++i) {
            const double f = Stored_Value(e, ref.x[i]);
            ssr += (ref.y[i] - f) * (ref.y[i] - f);
            EXPECT_NEAR(f, ref.fitted[i], 2e-4 * scale) << ref.name << " point " << i;
        }
        // Single precision reaches the double-precision minimum up to its own rounding.
        EXPECT_LE(ssr, ref.ssr * 1.05 + 1e-9 * scale * scale * double(ref.x.size())) << ref.name;
        EXPECT_FLOAT_EQ(e.Coefficient_Sum, e.Coefficients[0] + e.Coefficients[2] + e.Coefficients[4] +
                                               e.Coefficients[6] + e.Coefficients[8])
            << ref.name;
        // At x = 0 every exponential is 1, so the curve equals the plain sum of amplitudes and
        // constant.
        EXPECT_NEAR(e.Coefficient_Sum, Stored_Value(e, 0.0), 1e-4 * scale) << ref.name;
        if (ref.x.size() < 9) {
            EXPECT_EQ(e.Coefficients[8], 0.0f) << ref.name;  // no constant term below nine points
        }
        if (ref.name == "four_points") {  // two Gaussians through four points: the parameters themselves
            EXPECT_NEAR(e.Coefficients[0], ref.params[0], 1e-3);
            EXPECT_NEAR(e.Coefficients[1], ref.params[1], 1e-3);
            EXPECT_NEAR(e.Coefficients[2], ref.params[2], 1e-3);
            EXPECT_NEAR(e.Coefficients[3], ref.params[3], 1e-3);
            for (int j = 4; j < 9; ++j) EXPECT_EQ(e.Coefficients[std::size_t(j)], 0.0f);
        }
    }
}

TEST(ScatteringFit, TermsAndGradientOfTheResidualSum) {
    // Pairs of point count and expected terms: one term per two points, rounded up and capped at
    // 5, so 5 points give 3 and 60 give 5.
    const int terms[][2] = {{1, 1}, {2, 1}, {4, 2}, {5, 3}, {8, 4}, {9, 5}, {60, 5}};
    for (const auto& t : terms) EXPECT_EQ(Refinement_Setup::Gaussian_Fit_Terms(t[0]), t[1]) << t[0];

    // Gradient against central differences of the residual sum, in double-checked steps.
    Refinement_Setup::Gaussian_Fit_Points = 7;
    for (int i = 0; i < 7; ++i) {
        const float x = 0.15f * float(i);
        // The abscissa is stored already squared.
        Refinement_Setup::Gaussian_Fit_S2[std::size_t(i)] = x * x;
        Refinement_Setup::Gaussian_Fit_Y[std::size_t(i)] = 6.0f * std::exp(-4.0f * x * x) + 2.0f;
    }
    std::array<float, 10> p = {3.0f, 2.0f, 1.5f, 6.0f, 1.0f, 0.5f, 0.7f, 9.0f, 5.0f, 1.0f};
    std::array<float, 10> g{};
    Refinement_Setup::Gaussian_Sum_Gradient(Refinement_Model::Process_Job, p, g);
    for (int j = 0; j < 8; ++j) {
        // The residual sums are single precision, so a much smaller step would drown their
        // difference in rounding.
        const float h = 1e-2f;
        std::array<float, 10> up = p, down = p;
        up[std::size_t(j)] += h;
        down[std::size_t(j)] -= h;
        float fu = 0, fd = 0;
        Refinement_Setup::Gaussian_Sum_Residual(Refinement_Model::Process_Job, up, fu);
        Refinement_Setup::Gaussian_Sum_Residual(Refinement_Model::Process_Job, down, fd);
        const double numeric = (double(fu) - double(fd)) / (2.0 * h);
        // The tolerance is relative for large slopes and absolute near zero: a slope of 10 allows
        // 0.022.
        EXPECT_NEAR(g[std::size_t(j)], numeric, 2e-3 * (1.0 + std::abs(numeric))) << "parameter " << j + 1;
    }
    // Seven points fit four terms: the fifth pair has no derivative.
    EXPECT_EQ(g[8], 0.0f);
    EXPECT_EQ(g[9], 0.0f);
}

}  // namespace
