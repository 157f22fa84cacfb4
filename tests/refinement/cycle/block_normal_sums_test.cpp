// The normal-equation sums of a block of points, taken by the vector kernel of the machine,
// are bit for bit those of the points added one after the other by the point routine's own
// terms (Add_Normal_Terms on a cleared matrix): the same products in the same order, no
// fused multiply-add, nothing from a zero derivative, under every compiled instruction set the
// processor has. Rows of several lengths cover the vector tails (a column's last entries in one
// vector, or one by one where a vector would reach past the matrix or the last row) and a
// column longer than a vector; the values are irregular so that a fused or reordered sum would
// round differently.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hwy/targets.h"

#include "refinement/cycle/block_normal_sums.hpp"
#include "refinement/cycle/block_rows.hpp"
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
    // The point routine's terms of the points' rows (n parameters each), point after point,
    // into the job's cleared matrix RJAC and vector VX.
    static void Point_Routine_Sums(const std::vector<float>& rows, int points, int n,
                                   const std::vector<float>& weight, const std::vector<float>& residual) {
        auto& a = Parameter_Arrays;
        std::fill(a.RJAC.begin(), a.RJAC.end(), 0.0f);
        std::fill(a.VX.begin(), a.VX.end(), 0.0f);
        for (int p = 0; p < points; ++p) {
            std::fill(a.DERIV.begin(), a.DERIV.end(), 0.0f);
            for (int j = 0; j < n; ++j) a.DERIV[std::size_t(j)] = rows[std::size_t(p * n + j)];
            Add_Normal_Terms(Process_Job, n, residual[std::size_t(p)], weight[std::size_t(p)]);
        }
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
            Point_Routine_Sums(rows, shape.points, n, weight, residual);
            auto& a = Parameter_Arrays;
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
            Point_Routine_Sums(rows, shape.points, n, weight, residual);
            auto& a = Parameter_Arrays;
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

// A reflection's kept terms into a tile of rows, from the terms as the tile keeps them (column
// by column): every entry of a column that took the reflection receives the scalar term of its
// role's factor (all twelve, and 1 for a role without one) or of its run, and no other column
// changes. The columns' weights and factors differ in every slot, so a term read from another
// column or factor shows.
TEST(Tile_Reflection_Terms, AddEachColumnsOwnFactorsToTheColumnsThatTookThem) {
    std::vector<unsigned char> role;
    for (std::size_t r = 0; r < std::size_t(Profile_Role::Count); ++r) role.push_back((unsigned char)(r));
    const int with_role = int(role.size());
    std::vector<int> index;
    std::vector<float> value;
    for (int e = 0; e < with_role; ++e) {
        index.push_back(2 * e + 1);  // the runs take the even entries below 2 x with_role
        value.push_back(float(std::sin(1.7 * e + 0.3)) * 3.1f);
    }
    const std::array<int, 3> run_first{0, 4, 2 * with_role + 2}, run_length{1, 1, 5};
    for (int j = 0; j < 7; ++j) value.push_back(float(std::cos(0.9 * j)) * 0.7f);
    const int npar = 2 * with_role + 8;
    Tile_Reflection kept;
    for (int c = 0; c < Tile_Points; ++c)
        for (int j = 0; j < Tile_Column_Stride; ++j)
            kept.Terms[std::size_t(c * Tile_Column_Stride + j)] = float(std::sin(0.37 * c + 1.1 * j + 0.2)) + 1.5f;
    struct Case {
        const char* name;
        std::array<std::uint32_t, Tile_Points> taken;
        bool all;
    };
    for (const Case& k : {Case{"every column", {1, 1, 1, 1, 1, 1, 1, 1}, true},
                          Case{"some columns", {0, 1, 0, 0, 1, 1, 0, 1}, false},
                          Case{"the last column", {0, 0, 0, 0, 0, 0, 0, 1}, false}}) {
        std::vector<float> tile(std::size_t(npar * Tile_Points)), expected;
        for (std::size_t e = 0; e < tile.size(); ++e) tile[e] = float(std::cos(0.13 * double(e))) * 2.0f;
        expected = tile;
        for (int c = 0; c < Tile_Points; ++c) {
            if (!k.taken[std::size_t(c)]) continue;
            const float* terms = kept.Terms.data() + c * Tile_Column_Stride;
            const float Iw = terms[0];
            for (int e = 0; e < with_role; ++e) {
                const std::size_t m = Profile7_Factor_Of_Role[role[std::size_t(e)]];
                expected[std::size_t(index[std::size_t(e)] * Tile_Points + c)] +=
                    value[std::size_t(e)] * Iw * (m < 12 ? terms[1 + m] : 1.0f);
            }
            const float* plain = value.data() + with_role;
            for (std::size_t q = 0; q < run_first.size(); ++q)
                for (int j = 0; j < run_length[q]; ++j)
                    expected[std::size_t((run_first[q] + j) * Tile_Points + c)] += *plain++ * Iw;
        }
        Add_Tile_Reflection(tile.data(), kept.Terms.data(), k.all ? nullptr : k.taken.data(), index.data(),
                            value.data(), role.data(), with_role, value.data() + with_role, run_first.data(),
                            run_length.data(), int(run_first.size()));
        for (std::size_t e = 0; e < tile.size(); ++e)
            EXPECT_EQ(tile[e], expected[e]) << k.name << ": parameter " << e / Tile_Points << " column "
                                            << e % Tile_Points;
    }
}

// A tile's rows into the block's rows: each recorded column's values, every bit (a -0 and a NaN
// among them), at its place and nowhere else, for parameter counts below, at and past a vector
// and with a tail; a parameter is marked moved when a recorded column's value is not zero (a
// NaN is not, -0 is), whatever an unrecorded column holds.
TEST(Tile_Rows, GoToTheirPlacesAndMarkTheParametersTheyMove) {
    struct Case {
        int npar;
        std::array<int, Tile_Points> place;
    };
    for (const Case& k : {Case{3, {0, 1, 2, 3, 4, 5, 6, 7}}, Case{8, {7, -1, 0, 5, -1, -1, 2, 1}},
                          Case{21, {-1, 3, -1, -1, 0, -1, -1, -1}}, Case{40, {1, 0, 3, 2, 5, 4, 7, 6}}}) {
        std::vector<float> tile(std::size_t(k.npar * Tile_Points));
        for (int j = 0; j < k.npar; ++j)
            for (int c = 0; c < Tile_Points; ++c) {
                float v = (j * 5 + c) % 4 == 0 ? 0.0f : float(std::sin(0.7 * j + 1.9 * c + 0.4));
                if (j % 7 == 3) v = c == 6 ? 2.5f : 0.0f;  // moved by column 6 alone
                if (j % 9 == 5) v = -0.0f;
                tile[std::size_t(j * Tile_Points + c)] = v;
            }
        if (k.npar > 10) tile[std::size_t(10 * Tile_Points + 4)] = std::nanf("");
        std::vector<float> rows(std::size_t(k.npar * 9), 99.0f);
        std::vector<unsigned char> active(std::size_t(k.npar), 0);
        Tile_Rows_Out(tile.data(), k.npar, k.place.data(), rows.data(), active.data());
        std::vector<int> column_at(9, -1);
        for (int c = 0; c < Tile_Points; ++c)
            if (k.place[std::size_t(c)] >= 0) column_at[std::size_t(k.place[std::size_t(c)])] = c;
        for (int j = 0; j < k.npar; ++j) {
            bool moved = false;
            for (int r = 0; r < 9; ++r) {
                const float got = rows[std::size_t(r * k.npar + j)];
                const int c = column_at[std::size_t(r)];
                const float want = c < 0 ? 99.0f : tile[std::size_t(j * Tile_Points + c)];
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want))
                    << k.npar << " parameters: row " << r << " parameter " << j;
                if (c >= 0 && want != 0.0f) moved = true;
            }
            EXPECT_EQ(active[std::size_t(j)], moved ? 1 : 0) << k.npar << " parameters: parameter " << j;
        }
    }
}
