// The cell and its standard deviations from the reciprocal-metric coefficients, against a
// cell obtained here by inverting the metric matrix and deviations propagated through a
// Jacobian of that inversion taken by central differences; deviations that a covariance not
// positive definite cannot give.
#include "refinement/cycle/cell_deviations.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "tests/refinement/cell_metric_oracle.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using Refinement_Cycle::Cell_Covariance;
using Refinement_Cycle::Cell_Six;
using cell_oracle::Six;

using cell_oracle::Cell_Of;
using cell_oracle::Coefficients_Of;

// Standard deviations of the cell by J V J', J by central differences of Cell_Of.
Six Propagated_Sigmas(const Six& x, const std::array<std::array<double, 6>, 6>& V) {
    std::array<Six, 6> J{};  // J[m][k] = d cell_m / d x_k
    for (std::size_t k = 0; k < 6; ++k) {
        const double h = 1.0e-6 * std::max(std::fabs(x[k]), 1.0e-3);
        Six up = x, down = x;
        up[k] += h, down[k] -= h;
        const Six cu = Cell_Of(up), cd = Cell_Of(down);
        for (std::size_t m = 0; m < 6; ++m) J[m][k] = (cu[m] - cd[m]) / (2 * h);
    }
    Six sigma{};
    for (std::size_t m = 0; m < 6; ++m) {
        double v = 0;
        for (std::size_t j = 0; j < 6; ++j)
            for (std::size_t k = 0; k < 6; ++k) v += J[m][j] * V[j][k] * J[m][k];
        sigma[m] = std::sqrt(v);
    }
    return sigma;
}

// A covariance of the coefficients: relative deviations rel of each, correlation rho
// between neighbours. A cross coefficient that is 0 (a right angle) is fixed, as the cell
// constraints fix it, and has no variance.
std::array<std::array<double, 6>, 6> Covariance_For(const Six& x, double rel, double rho) {
    Six sd{};
    for (std::size_t k = 0; k < 6; ++k) sd[k] = std::fabs(x[k]) < 1.0e-12 ? 0.0 : rel * std::fabs(x[k]);
    std::array<std::array<double, 6>, 6> V{};
    for (std::size_t j = 0; j < 6; ++j)
        for (std::size_t k = 0; k < 6; ++k)
            V[j][k] = sd[j] * sd[k] * (j == k ? 1.0 : (std::abs(int(j) - int(k)) == 1 ? rho : 0.0));
    return V;
}

Cell_Covariance To_Float(const std::array<std::array<double, 6>, 6>& V) {
    Cell_Covariance f{};
    for (std::size_t j = 0; j < 6; ++j)
        for (std::size_t k = 0; k < 6; ++k) f[j + 6 * k] = float(V[j][k]);
    return f;
}

struct Cell_Case {
    const char* name;
    Six cell;
};

TEST(CellDeviations, CellAndDeviationsMatchInversionAndPropagation) {
    const Cell_Case cases[] = {
        {"triclinic", {5.1, 6.3, 7.7, 81.0, 97.5, 103.2}},
        {"monoclinic", {9.8, 5.4, 11.2, 90.0, 115.3, 90.0}},
        {"orthorhombic", {4.9, 7.1, 10.3, 90.0, 90.0, 90.0}},
        {"hexagonal", {3.2, 3.2005, 5.2, 90.0, 90.0, 120.0}},
    };
    for (const Cell_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Six x = Coefficients_Of(c.cell);
        const auto Vd = Covariance_For(x, 1.0e-4, 0.3);
        for (float s : {1.0f, 2.5f}) {
            Cell_Covariance V = To_Float(Vd);
            const Cell_Covariance V_in = V;
            Cell_Six values{};
            for (std::size_t k = 0; k < 6; ++k) values[k] = float(x[k]);
            Refinement_Cycle::Cell_From_Metric_With_Sigmas(V, values, s);
            Six expected = Propagated_Sigmas(x, Vd);
            for (std::size_t m = 0; m < 6; ++m) {
                EXPECT_NEAR(values[m], c.cell[m], 2e-5 * c.cell[m]) << m;
                const double sigma = expected[m] * std::sqrt(double(s));
                EXPECT_NEAR(V[m * 7], sigma, 2e-3 * sigma + 1e-9) << "sigma " << m;
            }
            for (std::size_t j = 0; j < 6; ++j)
                for (std::size_t k = 0; k < 6; ++k)
                    if (j != k) {
                        EXPECT_EQ(V[j + 6 * k], V_in[j + 6 * k]);
                    }
        }
    }
}

TEST(CellDeviations, CubicHexagonalAndDegenerateCells) {
    {   // Cubic a = 4, no cross terms, all angles right with zero deviations.
        Cell_Covariance V{};
        for (std::size_t k = 0; k < 6; ++k) V[k * 7] = 1.0e-8f;
        Cell_Six x{1.0f / 16, 1.0f / 16, 1.0f / 16, 0, 0, 0};
        Refinement_Cycle::Cell_From_Metric_With_Sigmas(V, x, 1.0f);
        for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(x[k], 4.0f);
        for (std::size_t k = 3; k < 6; ++k) {
            EXPECT_EQ(x[k], 90.0f);
            EXPECT_EQ(V[k * 7], 0.0f);
        }
        EXPECT_GT(V[0], 0.0f);
    }
    {   // Hexagonal: cos gamma < 0 gives the obtuse angle; a fixed F gives no gamma deviation.
        const Six x = Coefficients_Of({3.0, 3.0, 5.0, 90.0, 90.0, 120.0});
        Cell_Covariance V{};
        V[0] = 1.0e-10f;
        Cell_Six values{};
        for (std::size_t k = 0; k < 6; ++k) values[k] = float(x[k]);
        Refinement_Cycle::Cell_From_Metric_With_Sigmas(V, values, 1.0f);
        EXPECT_NEAR(values[5], 120.0f, 1e-3f);
        EXPECT_EQ(V[5 * 7], 0.0f);
    }
    {   // A singular metric gives a zero cell and deviations, never infinities.
        Cell_Covariance V{};
        V[0] = 1.0f;
        Cell_Six x{0, 0, 0, 0, 0, 0};
        Refinement_Cycle::Cell_From_Metric_With_Sigmas(V, x, 1.0f);
        for (std::size_t k = 0; k < 6; ++k) {
            EXPECT_TRUE(std::isfinite(x[k]));
            EXPECT_TRUE(std::isfinite(V[k * 7]));
        }
    }
}

// On hexagonal axes the refinement ties B and F to A (one parameter, multiplier 1): gamma is
// 120 whatever A is, so its deviation is 0. The quadratic form that gives it cancels to a
// rounding residue, which may come out a hair below 0; that is no negative variance.
TEST(CellDeviations, GammaOfATiedHexagonalMetricHasNoDeviation) {
    for (const double a : {3.0, 4.7602, 9.397, 12.345}) {
        const Six x = Coefficients_Of({a, a, 12.9933, 90.0, 90.0, 120.0});
        Cell_Covariance V{};
        const float var_a = float(1.0e-7 * x[0] * x[0]), var_c = float(4.0e-8 * x[2] * x[2]);
        for (const std::size_t j : {0u, 1u, 5u})
            for (const std::size_t k : {0u, 1u, 5u}) V[j + 6 * k] = var_a;
        V[2 + 6 * 2] = var_c;
        Cell_Six cell{};
        for (std::size_t k = 0; k < 6; ++k) cell[k] = float(x[k]);
        Refinement_Cycle::Cell_From_Metric_With_Sigmas(V, cell, 1.0f);
        EXPECT_NEAR(cell[5], 120.0f, 1e-3f) << a;
        EXPECT_EQ(V[5 * 7], 0.0f) << a;
        EXPECT_GT(V[0], 0.0f) << a;
        EXPECT_GT(V[2 * 7], 0.0f) << a;
    }
}

// a and b coded apart in a cell that is metrically tetragonal: the data do not determine them,
// and their coefficients' variances are NaN. c, which does not depend on A and B (the gradient
// formula leaves a rounding residue there, D, E and F being 0 or nearly so for right angles),
// keeps the deviation C gives it, dc = C^-3/2 dC / 2; a and b have none.
TEST(CellDeviations, LengthsNotDependingOnAnUndeterminedCoefficientKeepTheirDeviation) {
    for (const double c : {3.3097, 6.959, 12.9933}) {
        const Six x = Coefficients_Of({4.8734, 4.8734, c, 90.0, 90.0, 90.0});
        Cell_Covariance V{};
        V[0] = V[1 * 7] = V[0 + 6 * 1] = std::numeric_limits<float>::quiet_NaN();
        const double var_c = 1.0e-8 * x[2] * x[2];
        V[2 * 7] = float(var_c);
        Cell_Six cell{};
        for (std::size_t k = 0; k < 6; ++k) cell[k] = float(x[k]);
        Refinement_Cycle::Cell_From_Metric_With_Sigmas(V, cell, 1.0f);
        EXPECT_TRUE(std::isnan(V[0])) << c;
        EXPECT_TRUE(std::isnan(V[1 * 7])) << c;
        const double expected = 0.5 * std::pow(x[2], -1.5) * std::sqrt(var_c);
        EXPECT_NEAR(V[2 * 7], expected, 1e-4 * expected) << c;
    }
}

TEST(CellDeviations, EqualLengthsShareTheirDeviation) {
    // Tetragonal a = b with only B uncertain: a would get no deviation by propagation, but
    // equal lengths report the deviation of b.
    Cell_Covariance V{};
    V[1 * 7] = 1.0e-10f;
    Cell_Six x{1.0f / 16, 1.0f / 16, 1.0f / 49, 0, 0, 0};
    Refinement_Cycle::Cell_From_Metric_With_Sigmas(V, x, 1.0f);
    EXPECT_GT(V[1 * 7], 0.0f);
    EXPECT_EQ(V[0], V[1 * 7]);
}

TEST(CellDeviations, QuadraticFormReadsTheUpperTriangle) {
    Cell_Covariance V{};
    Cell_Six g{1, -2, 0.5f, 0, 3, 1};
    // Upper triangle only; the lower one holds junk that must not be read.
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 6; ++k)
            V[std::size_t(j + 6 * k)] = j <= k ? (j == k ? 1.0f + float(j) : 0.1f * float(j + k)) : 1000.0f;
    double expected = 0;
    for (int j = 0; j < 6; ++j)
        for (int k = 0; k < 6; ++k) {
            const int lo = std::min(j, k), hi = std::max(j, k);
            expected += double(V[std::size_t(lo + 6 * hi)]) * g[std::size_t(j)] * g[std::size_t(k)];
        }
    EXPECT_NEAR(Refinement_Cycle::Quadratic_Form_Sigma(V, g, 3.0f), std::sqrt(expected * 3.0), 1e-4);
    // A form that rounding leaves negative gives 0, not NaN.
    Cell_Covariance negative{};
    negative[0] = -1.0f;
    EXPECT_EQ(Refinement_Cycle::Quadratic_Form_Sigma(negative, g, 1.0f), 0.0f);
}

TEST(CellDeviations, CovarianceTakenFromTheInverseMatrixWithMultipliers) {
    using namespace Refinement_Model;
    auto& pair = Per_Pattern_Block[1].Phase[2];  // pattern 2, phase 3
    auto& rjac = Parameter_Arrays.RJAC;
    const int params = 8;
    rjac.assign(std::size_t(params * params), 0.0f);
    rjac.Rows = params;
    rjac.Columns = params;
    for (int i = 0; i < params; ++i)
        for (int j = 0; j < params; ++j) rjac(i, j) = (i == j ? 4.0e-10f : 1.0e-11f) * float(1 + i + j);

    const Six x = Coefficients_Of({5.1, 5.1, 7.7, 90.0, 90.0, 120.0});
    // A and B share parameter 3 (B with multiplier 1, as the hexagonal constraint gives), C is
    // parameter 5, F follows A with multiplier 1, D and E are fixed.
    const std::array<int, 6> number{3, 3, 5, 0, 0, 3};
    const std::array<float, 6> multiplier{1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t k = 0; k < 6; ++k) {
        pair.Profile_Value[5 + k] = float(x[k]);
        pair.Profile_Param_Number[5 + k] = number[k];
        pair.Profile_Code[5 + k] = number[k] ? Make_Codeword(number[k], multiplier[k]) : 0.0f;
    }
    Cell_Covariance V{};
    Cell_Six cell{};
    Refinement_Cycle::Cell_Parameter_Covariances(Refinement_Model::Process_Job, 2, V, cell, 3);

    Cell_Covariance expected_V{};
    for (std::size_t k = 0; k < 6; ++k)
        for (std::size_t l = 0; l < 6; ++l)
            if (number[k] && number[l])
                expected_V[k + 6 * l] = multiplier[k] * multiplier[l] * rjac(number[k] - 1, number[l] - 1);
    Cell_Six expected_cell{};
    for (std::size_t k = 0; k < 6; ++k) expected_cell[k] = float(x[k]);
    Refinement_Cycle::Cell_From_Metric_With_Sigmas(expected_V, expected_cell, 1.0f);
    for (std::size_t k = 0; k < 36; ++k) EXPECT_EQ(V[k], expected_V[k]) << k;
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(cell[k], expected_cell[k]) << k;
    EXPECT_NEAR(cell[5], 120.0f, 1e-3f);
    EXPECT_GT(V[0], 0.0f);
    EXPECT_EQ(V[0], V[7]);

    // Every coefficient fixed: no covariance, no deviation.
    for (std::size_t k = 0; k < 6; ++k) pair.Profile_Param_Number[5 + k] = 0;
    Refinement_Cycle::Cell_Parameter_Covariances(Refinement_Model::Process_Job, 2, V, cell, 3);
    for (float v : V) EXPECT_EQ(v, 0.0f);
    EXPECT_NEAR(cell[0], 5.1f, 1e-4f);

    pair = Phase_Pattern_Record{};
    rjac.clear();
}

// A covariance that is not positive definite (the inverse of a near-singular normal matrix)
// gives deviations that cannot be computed: NaN, never 0. Where the inverse in double
// precision of the same solution has the variance, the deviation comes from it.
TEST(CellDeviations, NegativeVarianceGivesNoDeviationUnlessDoublePrecisionHasIt) {
    using namespace Refinement_Model;
    auto& pair = Per_Pattern_Block[0].Phase[0];
    auto& rjac = Parameter_Arrays.RJAC;
    rjac.assign(4, 0.0f);
    rjac.Rows = 2;
    rjac.Columns = 2;
    // Cubic a = 4: A, B and C are parameter 1.
    for (std::size_t k = 0; k < 6; ++k) {
        pair.Profile_Value[5 + k] = k < 3 ? 1.0f / 16 : 0.0f;
        pair.Profile_Param_Number[5 + k] = k < 3 ? 1 : 0;
        pair.Profile_Code[5 + k] = k < 3 ? Make_Codeword(1, 1.0f) : 0.0f;
    }
    Cell_Covariance V{};
    Cell_Six cell{};
    rjac(0, 0) = 4.0e-10f;
    Refinement_Cycle::Cell_Parameter_Covariances(Refinement_Model::Process_Job, 1, V, cell, 1);
    const float sigma_a = V[0];
    ASSERT_GT(sigma_a, 0.0f);

    rjac(0, 0) = -4.0e-10f;
    Refinement_Cycle::Cell_Parameter_Covariances(Refinement_Model::Process_Job, 1, V, cell, 1);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(V[k * 7])) << k;
    for (std::size_t k = 3; k < 6; ++k) EXPECT_EQ(V[k * 7], 0.0f) << "fixed angles";

    Refinement_Cycle::Normal_Matrix_Diagnosis d;
    d.N = 1;
    d.Inverse = {2.0e-10};
    d.Variance_Scale = 2.0;
    Refinement_Cycle::Cell_Parameter_Covariances(Refinement_Model::Process_Job, 1, V, cell, 1, &d);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(V[k * 7], sigma_a) << k;
    d.Inverse = {-2.0e-10};
    Refinement_Cycle::Cell_Parameter_Covariances(Refinement_Model::Process_Job, 1, V, cell, 1, &d);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(std::isnan(V[k * 7])) << k;

    pair = Phase_Pattern_Record{};
    rjac.clear();
}

// On hexagonal axes F (= A there) takes A's parameter and multiplier; other classes, a fixed A
// and an F already refined are left alone. Shifting A and F by one step keeps gamma at 120.
TEST(CellDeviations, HexagonalMetricRefinesFWithA) {
    using namespace Refinement_Model;
    struct Case {
        int laue, a_number, f_number, expect_f_number;
        float expect_f_multiplier;
    } cases[] = {
        {9, 3, 0, 3, -0.5f}, {8, 3, 0, 3, -0.5f}, {12, 3, 0, 3, -0.5f},
        {7, 3, 0, 0, 0.0f}, {13, 3, 0, 0, 0.0f}, {9, 0, 0, 0, 0.0f}, {9, 3, 4, 4, 1.0f},
    };
    const int npatt = Job.NPATT, nph = Job.Nph;
    Job.NPATT = 1;
    Job.Nph = 2;
    for (const Case& c : cases) {
        auto& pair = Per_Pattern_Block[0].Phase[1];  // phase 2
        pair = Phase_Pattern_Record{};
        Phase[1].Laue = c.laue;
        pair.Profile_Param_Number[5] = c.a_number;
        pair.Profile_Code[5] = -0.5f;
        pair.Profile_Param_Number[10] = c.f_number;
        pair.Profile_Code[10] = c.f_number ? 1.0f : 0.0f;
        Refinement_Cycle::Tie_Hexagonal_Metric(Refinement_Model::Process_Job);
        EXPECT_EQ(pair.Profile_Param_Number[10], c.expect_f_number) << c.laue;
        EXPECT_EQ(pair.Profile_Code[10], c.expect_f_multiplier) << c.laue;
    }
    // Operators listed under Laue class 1 ("P -1", as magconvert writes a phase): on hexagonal
    // axes (index 26 is a rotation of those) F follows A once a and b are one parameter; with
    // a and b apart, or on orthogonal axes (indices 1 and 2), the metric is left as coded.
    struct Listed {
        std::array<int, 2> rotations;
        int b_number;
        float b_code;
        int expect_f_number;
    } listed[] = {
        {{1, 26}, 3, -0.5f, 3}, {{1, 26}, 4, -0.5f, 0}, {{1, 26}, 3, 0.5f, 0}, {{1, 2}, 3, -0.5f, 0},
    };
    for (const Listed& c : listed) {
        auto& pair = Per_Pattern_Block[0].Phase[1];
        pair = Phase_Pattern_Record{};
        Phase[1] = Phase_Record{};
        Phase[1].Laue = 1;
        Phase[1].Isy = 3;
        Phase[1].Nsym = 2;
        Phase[1].Operator_Rotation[0] = c.rotations[0];
        Phase[1].Operator_Rotation[1] = c.rotations[1];
        pair.Profile_Param_Number[5] = 3;
        pair.Profile_Code[5] = -0.5f;
        pair.Profile_Param_Number[6] = c.b_number;
        pair.Profile_Code[6] = c.b_code;
        Refinement_Cycle::Tie_Hexagonal_Metric(Refinement_Model::Process_Job);
        EXPECT_EQ(pair.Profile_Param_Number[10], c.expect_f_number) << c.rotations[1] << " " << c.b_number;
        EXPECT_EQ(pair.Profile_Code[10], c.expect_f_number ? -0.5f : 0.0f) << c.rotations[1] << " " << c.b_number;
    }
    Per_Pattern_Block[0].Phase[1] = Phase_Pattern_Record{};
    Phase[1] = Phase_Record{};
    Job.NPATT = npatt;
    Job.Nph = nph;

    Six x = Coefficients_Of({4.76, 4.76, 12.99, 90.0, 90.0, 120.0});
    const double step = 1.0e-4;
    x[0] += step, x[1] += step, x[5] += step;
    Cell_Covariance V{};
    Cell_Six cell{};
    for (std::size_t k = 0; k < 6; ++k) cell[k] = float(x[k]);
    Refinement_Cycle::Cell_From_Metric_With_Sigmas(V, cell, 1.0f);
    EXPECT_NEAR(cell[5], 120.0f, 1e-3f);
    EXPECT_EQ(cell[0], cell[1]);
}

}  // namespace
