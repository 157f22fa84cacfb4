// The normal-equation sums of a block of points, taken by the vector kernel of the machine,
// are bit for bit those of the points added one after the other by the point routine's own
// terms (Add_Normal_Terms on a cleared matrix): the same products in the same order, no
// fused multiply-add, nothing from a zero derivative, under every compiled instruction set the
// processor has. Rows of several lengths cover the vector tails (a column's last entries in one
// vector, or one by one where a vector would reach past the matrix or the last row) and a
// column longer than a vector; the values are irregular so that a fused or reordered sum would
// round differently.
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hwy/targets.h"

#include "refinement/cycle/block_normal_sums.hpp"
#include "refinement/cycle/point_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Cycle;

constexpr int Max_Parameters = 40;

struct Block_Sums : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 10, Max_Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
};

// An irregular value of point p and parameter j, zero for about a third of them.
float Derivative(int p, int j) {
    const int s = (p * 37 + j * 11) % 17;
    if (s % 3 == 0) return 0.0f;
    return float(std::sin(0.7 * p + 1.3 * j + 0.1) * std::pow(10.0, (s % 5) - 2));
}

TEST_F(Block_Sums, AreThoseOfThePointsOneAfterTheOther) {
    struct Shape {
        int points, count;
    };
    std::string tried;
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        tried += std::string(tried.empty() ? "" : " ") + hwy::TargetName(target);
        SCOPED_TRACE(hwy::TargetName(target));
        for (const Shape shape : {Shape{1, 1}, Shape{3, 7}, Shape{6, 8}, Shape{5, 17}, Shape{9, Max_Parameters},
                                  Shape{8, 13}, Shape{12, 23}, Shape{4, 3}, Shape{16, 31}}) {
            const int n = shape.count;
            std::vector<float> rows(std::size_t(shape.points * n)), weight, residual;
            for (int p = 0; p < shape.points; ++p) {
                for (int j = 0; j < n; ++j) rows[std::size_t(p * n + j)] = Derivative(p, j);
                weight.push_back(0.37f + 0.11f * float(p));
                residual.push_back(float(std::cos(2.1 * p)) * 13.7f);
            }
            // the point routine's terms, point after point, from a cleared matrix
            auto& a = Parameter_Arrays;
            std::fill(a.RJAC.begin(), a.RJAC.end(), 0.0f);
            std::fill(a.VX.begin(), a.VX.end(), 0.0f);
            for (int p = 0; p < shape.points; ++p) {
                std::fill(a.DERIV.begin(), a.DERIV.end(), 0.0f);
                for (int j = 0; j < n; ++j) a.DERIV[std::size_t(j)] = rows[std::size_t(p * n + j)];
                Add_Normal_Terms(Process_Job, n, residual[std::size_t(p)], weight[std::size_t(p)]);
            }
            std::vector<float> matrix(std::size_t(n * n), 0.0f), vector(std::size_t(n), 0.0f);
            Block_Normal_Sums(rows.data(), shape.points, n, weight.data(), residual.data(), matrix.data(),
                              vector.data());
            const std::size_t stride = std::size_t(a.RJAC.Rows);
            for (int v = 0; v < n; ++v) {
                EXPECT_EQ(vector[std::size_t(v)], a.VX[std::size_t(v)]) << shape.points << "x" << n << " v " << v;
                for (int u = 0; u <= v; ++u)
                    EXPECT_EQ(matrix[std::size_t(u + n * v)], a.RJAC[std::size_t(u) + stride * std::size_t(v)])
                        << shape.points << "x" << n << " (" << u << ", " << v << ")";
                for (int u = v + 1; u < n; ++u) EXPECT_EQ(matrix[std::size_t(u + n * v)], 0.0f);
            }
        }
    }
    hwy::SetSupportedTargetsForTest(0);
    RecordProperty("instruction_sets", tried);
    EXPECT_FALSE(tried.empty());
}

// A zero derivative adds nothing to the vector, also where its term would not be zero: a point
// of infinite residual gives 0 x infinity there (not a number), which the point routine never
// forms. Under every instruction set, for entries in whole vectors and in the last ones, and
// for points within the groups of four and after them.
TEST_F(Block_Sums, ZeroDerivativeAddsNothingToTheVector) {
    struct Shape {
        int points, count;
    };
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        for (const Shape shape : {Shape{9, 13}, Shape{6, 23}}) {
            const int n = shape.count;
            std::vector<float> rows(std::size_t(shape.points * n)), weight(std::size_t(shape.points), 0.5f);
            std::vector<float> residual(std::size_t(shape.points), 2.0f);
            for (int p = 0; p < shape.points; ++p)
                for (int j = 0; j < n; ++j) rows[std::size_t(p * n + j)] = Derivative(p, j);
            // the infinite points without derivatives at every other parameter
            for (const int p : {1, shape.points - 1}) {
                residual[std::size_t(p)] = INFINITY;
                for (int j = 1; j < n; j += 2) rows[std::size_t(p * n + j)] = 0.0f;
            }
            auto& a = Parameter_Arrays;
            std::fill(a.RJAC.begin(), a.RJAC.end(), 0.0f);
            std::fill(a.VX.begin(), a.VX.end(), 0.0f);
            for (int p = 0; p < shape.points; ++p) {
                std::fill(a.DERIV.begin(), a.DERIV.end(), 0.0f);
                for (int j = 0; j < n; ++j) a.DERIV[std::size_t(j)] = rows[std::size_t(p * n + j)];
                Add_Normal_Terms(Process_Job, n, residual[std::size_t(p)], weight[std::size_t(p)]);
            }
            std::vector<float> matrix(std::size_t(n * n), 0.0f), vector(std::size_t(n), 0.0f);
            Block_Normal_Sums(rows.data(), shape.points, n, weight.data(), residual.data(), matrix.data(),
                              vector.data());
            int finite = 0;
            for (int v = 0; v < n; ++v) {
                finite += std::isfinite(vector[std::size_t(v)]) ? 1 : 0;
                EXPECT_EQ(std::bit_cast<std::uint32_t>(vector[std::size_t(v)]),
                          std::bit_cast<std::uint32_t>(a.VX[std::size_t(v)]))
                    << shape.points << "x" << n << " v " << v << ": " << vector[std::size_t(v)];
            }
            EXPECT_GT(finite, 0) << "the fixture leaves no entry out of the infinite points' reach";
        }
    }
    hwy::SetSupportedTargetsForTest(0);
}

}  // namespace
