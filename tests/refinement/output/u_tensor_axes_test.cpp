// Principal axes of a displacement tensor in the listing: the block of a diagonal tensor in an
// orthorhombic cell against lines laid out by gfortran (data/scene/scene_files.f90); the
// eigenvalues, r.m.s. values and angles of general tensors in oblique cells against the
// characteristic polynomial of U* G solved here by the trigonometric formula; and the block of
// a tensor that is not positive definite.
#include "refinement/output/final_output.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::Analyse_U_Tensor;

constexpr double Pi = 3.14159265358979323846;

struct U_Tensor_Axes : ::testing::Test {
    void SetUp() override { Reset_Model_Defaults(Process_Job); }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }

    static std::vector<std::string> Listing(const std::array<float, 6>& cell, const std::array<float, 6>& beta) {
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, Phase[0].Cell, "A");
        test_support::Report_File listing(7, "u_tensor_out");
        EXPECT_TRUE(listing.opened());
        Analyse_U_Tensor(Process_Job, 1, beta);
        return test_support::Split_Lines(listing.Output());
    }
};

std::vector<double> Numbers_After(const std::string& line, const std::string& marker) {
    std::istringstream in(line.substr(line.find(marker) + marker.size()));
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// The three real roots of x^3 - p1 x^2 + p2 x - p3 (a symmetric tensor's invariants), by the
// trigonometric solution of the depressed cubic.
std::array<double, 3> Cubic_Roots(double p1, double p2, double p3) {
    const double q = p1 / 3.0;
    const double p = p2 - p1 * p1 / 3.0;          // t^3 + p t + r = 0 with x = t + q
    const double r = -p3 + p1 * p2 / 3.0 - 2.0 * p1 * p1 * p1 / 27.0;
    const double m = 2.0 * std::sqrt(-p / 3.0);
    const double arg = std::clamp(3.0 * r / (p * m), -1.0, 1.0);
    const double phi = std::acos(arg) / 3.0;
    std::array<double, 3> x{};
    for (int k = 0; k < 3; ++k) x[std::size_t(k)] = q + m * std::cos(phi - 2.0 * Pi * k / 3.0);
    std::sort(x.begin(), x.end());
    return x;
}

TEST_F(U_Tensor_Axes, DiagonalTensorInAnOrthorhombicCell) {
    const auto lines = Listing({4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f}, {50.0f, 40.0f, 30.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(lines, test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "scene" / "u_orthorhombic.txt"));
}

// Eigenvalues of U_C = A U* A^T are those of U* G (G = A^T A the metric); a principal axis is
// A y with y a right eigenvector of U* G, and its angle to axis j has the cosine
// (G y)_j / (a_j sqrt(y^T G y)).
TEST_F(U_Tensor_Axes, GeneralTensorsAgainstTheCharacteristicPolynomial) {
    struct Case {
        std::array<float, 6> cell, beta;
    };
    const Case cases[] = {
        {{5.1f, 6.3f, 7.2f, 80.0f, 95.0f, 110.0f}, {60.0f, 45.0f, 30.0f, 8.0f, -5.0f, 6.0f}},
        {{3.9f, 3.9f, 12.5f, 90.0f, 90.0f, 120.0f}, {150.0f, 110.0f, 12.0f, 40.0f, 0.0f, -3.0f}},
        {{8.2f, 5.4f, 9.9f, 90.0f, 104.0f, 90.0f}, {40.0f, 90.0f, 25.0f, 0.0f, 9.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell[0] << " beta12 " << c.beta[3]);
        const double len[3] = {c.cell[0], c.cell[1], c.cell[2]};
        const double cosang[3] = {std::cos(c.cell[3] * Pi / 180.0), std::cos(c.cell[4] * Pi / 180.0),
                                  std::cos(c.cell[5] * Pi / 180.0)};
        double G[3][3];
        for (int i = 0; i < 3; ++i) G[i][i] = len[i] * len[i];
        G[0][1] = G[1][0] = len[0] * len[1] * cosang[2];
        G[0][2] = G[2][0] = len[0] * len[2] * cosang[1];
        G[1][2] = G[2][1] = len[1] * len[2] * cosang[0];
        const double s = 1.0e-4 / (2.0 * Pi * Pi);
        const double U[3][3] = {{c.beta[0] * s, c.beta[3] * s, c.beta[4] * s},
                                {c.beta[3] * s, c.beta[1] * s, c.beta[5] * s},
                                {c.beta[4] * s, c.beta[5] * s, c.beta[2] * s}};
        double M[3][3] = {};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) M[i][j] += U[i][k] * G[k][j];
        const double p1 = M[0][0] + M[1][1] + M[2][2];
        const double p2 = M[0][0] * M[1][1] - M[0][1] * M[1][0] + M[0][0] * M[2][2] - M[0][2] * M[2][0] +
                          M[1][1] * M[2][2] - M[1][2] * M[2][1];
        const double p3 = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                          M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                          M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
        const std::array<double, 3> roots = Cubic_Roots(p1, p2, p3);
        ASSERT_GT(roots[0], 0.0);

        const auto lines = Listing(c.cell, c.beta);
        ASSERT_EQ(lines.size(), 14u);
        EXPECT_EQ(lines[1], "    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)");
        std::array<double, 3> printed{};
        for (int k = 0; k < 3; ++k) printed[std::size_t(k)] = Numbers_After(lines[std::size_t(2 + k)], "")[0];
        std::array<double, 3> sorted = printed;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(sorted[std::size_t(k)], roots[std::size_t(k)], 1.5e-5);
        EXPECT_NEAR(Numbers_After(lines[6], "Uequiv(A**2):")[0], p1 / 3.0, 1.5e-4);
        EXPECT_NEAR(Numbers_After(lines[7], "Bequiv(A**2):")[0], 8.0 * Pi * Pi * p1 / 3.0, 1.5e-4);
        EXPECT_EQ(lines[9], "     R.M.S. in ANGSTROMS ------       Angles with A, B, C");
        EXPECT_EQ(lines[13], " ");

        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const std::string& row = lines[std::size_t(10 + k)];
            const double rms = Numbers_After(row, "")[0];
            const std::vector<double> angles = Numbers_After(row, "----");
            ASSERT_EQ(angles.size(), 3u);
            const double lambda = *std::min_element(roots.begin(), roots.end(), [&](double a, double b) {
                return std::fabs(a - printed[std::size_t(k)]) < std::fabs(b - printed[std::size_t(k)]);
            });
            EXPECT_NEAR(rms, std::sqrt(lambda), 2.0e-5);
            // y spans the null space of M - lambda I: the largest cross product of two of its rows.
            double R[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) R[i][j] = M[i][j] - (i == j ? lambda : 0.0);
            std::array<double, 3> y{};
            double best = -1.0;
            for (int a = 0; a < 3; ++a)
                for (int b = a + 1; b < 3; ++b) {
                    const std::array<double, 3> cr{R[a][1] * R[b][2] - R[a][2] * R[b][1], R[a][2] * R[b][0] - R[a][0] * R[b][2],
                                                   R[a][0] * R[b][1] - R[a][1] * R[b][0]};
                    const double n = cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2];
                    if (n > best) {
                        best = n;
                        y = cr;
                    }
                }
            double gy[3] = {};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) gy[i] += G[i][j] * y[std::size_t(j)];
            const double norm = std::sqrt(y[0] * gy[0] + y[1] * gy[1] + y[2] * gy[2]);
            // The eigenvector's sign is the solver's: all three angles or all their supplements.
            double direct = 0.0, opposite = 0.0;
            for (int j = 0; j < 3; ++j) {
                const double theta = std::acos(std::clamp(gy[j] / (len[j] * norm), -1.0, 1.0)) * 180.0 / Pi;
                direct = std::max(direct, std::fabs(angles[std::size_t(j)] - theta));
                opposite = std::max(opposite, std::fabs(angles[std::size_t(j)] - (180.0 - theta)));
            }
            EXPECT_LT(std::min(direct, opposite), 0.02);
        }
    }
}

// One negative eigenvalue: the warning, Uequiv and Bequiv from the eigenvalues as they are, and
// no r.m.s. or angle lines.
TEST_F(U_Tensor_Axes, TensorThatIsNotPositiveDefinite) {
    const auto lines = Listing({4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f}, {50.0f, 40.0f, -30.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "   -> Matrix U non-positive definite! ");
    EXPECT_EQ(lines[7], "");
    const double s = 1.0e-4 / (2.0 * Pi * Pi);
    const double l[3] = {16.0 * 50.0 * s, 25.0 * 40.0 * s, -36.0 * 30.0 * s};
    const double u = (l[0] + l[1] + l[2]) / 3.0;
    EXPECT_NEAR(Numbers_After(lines[2], "")[0], l[0], 1.0e-5);
    EXPECT_NEAR(Numbers_After(lines[4], "")[0], l[2], 1.0e-5);
    EXPECT_NEAR(Numbers_After(lines[8], "Uequiv(A**2):")[0], u, 1.0e-4);
    EXPECT_NEAR(Numbers_After(lines[9], "Bequiv(A**2):")[0], 8.0 * Pi * Pi * u, 1.0e-4);
    EXPECT_EQ(lines[10], "");
    for (const std::string& line : lines) EXPECT_EQ(line.find("R.M.S."), std::string::npos);
}

}  // namespace
