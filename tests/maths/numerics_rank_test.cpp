// Ranks of constructed rank-deficient matrices and linear dependence of vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;
using LTMD::Complex_sp;
using LTMD::Matrix;

namespace {

class Rank : public ::testing::Test {
protected:
    void SetUp() override { Clear_Numerics_Error(); }
    void TearDown() override { Clear_Numerics_Error(); }
};

// An m x n matrix of rank r: the product of random m x r and r x n factors.
template <class T>
Matrix<T> product_of_rank(int m, int n, int r, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Matrix<double> b(m, r), c(r, n);
    for (double& x : b.data) x = u(gen);
    for (double& x : c.data) x = u(gen);
    Matrix<T> a(m, n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            double s = 0.0;
            for (int k = 0; k < r; ++k) s += b(i, k) * c(k, j);
            a(i, j) = T(s);
        }
    return a;
}

}  // namespace

TEST_F(Rank, RanksOfConstructedMatrices) {
    struct Case { int m, n, r; };
    const Case cases[] = {{5, 5, 5}, {5, 5, 3}, {6, 4, 2}, {3, 7, 2}, {8, 8, 1}, {4, 4, 0}};
    unsigned seed = 100;
    for (const Case& c : cases) {
        const auto a = product_of_rank<double>(c.m, c.n, c.r, seed++);
        const auto copy = a;
        int rank = -1;
        Matrix_Rank_dp(a, 1e-9, rank);
        EXPECT_EQ(rank, c.r) << c.m << "x" << c.n;
        EXPECT_EQ(a.data, copy.data);

        const auto af = product_of_rank<float>(c.m, c.n, c.r, seed++);
        Matrix_Rank_sp(af, 1e-4f, rank);
        EXPECT_EQ(rank, c.r) << c.m << "x" << c.n << " single";
    }
    // The tolerance is absolute: diag(1, 1e-3) has rank 1 at 1e-2 and 2 at 1e-4.
    int rank = 0;
    Matrix_Rank_dp(Matrix<double>{{1, 0}, {0, 1e-3}}, 1e-2, rank);
    EXPECT_EQ(rank, 1);
    Matrix_Rank_dp(Matrix<double>{{1, 0}, {0, 1e-3}}, 1e-4, rank);
    EXPECT_EQ(rank, 2);
    Matrix_Rank_dp(Matrix<double>(3, 0), 1e-4, rank);
    EXPECT_EQ(rank, 0);
}

TEST_F(Rank, RealAndIntegerDependence) {
    // Rows (1, 0, 1) and (0, 1, 1): their sum is dependent, (1, 0, 0) is not.
    const Matrix<float> b{{1, 0, 1}, {0, 1, 1}};
    const Matrix<int> bi{{1, 0, 1}, {0, 1, 1}};
    struct Case { std::vector<float> a; bool dependent; };
    const Case row_cases[] = {{{1, 1, 2}, true}, {{1, 0, 0}, false}, {{0, 0, 0}, true},
                              {{2, -3, -1}, true}};
    for (const Case& c : row_cases) {
        bool dep = !c.dependent;
        Linear_DependentR(c.a, 3, b, 2, 3, dep);
        EXPECT_FALSE(Numerics_Error);
        EXPECT_EQ(dep, c.dependent);
        std::vector<int> ai(c.a.begin(), c.a.end());
        Linear_DependentI(ai, 3, bi, 2, 3, dep);
        EXPECT_EQ(dep, c.dependent);
    }

    // na = nr only: tested against the columns of the transposed block.
    const Matrix<float> bt{{1, 0}, {0, 1}, {1, 1}};
    bool dep = false;
    Linear_DependentR({1, 1, 2}, 3, bt, 3, 2, dep);
    EXPECT_TRUE(dep);
    Linear_DependentR({1, 0, 0}, 3, bt, 3, 2, dep);
    EXPECT_FALSE(dep);

    // Only the leading block and the leading components take part.
    Matrix<float> big(4, 5, 123.0f);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) big(i, j) = b(i, j);
    Linear_DependentR({1, 0, 0, 55, 66}, 3, big, 2, 3, dep);
    EXPECT_FALSE(dep);
    Linear_DependentR({1, 1, 2, 55, 66}, 3, big, 2, 3, dep);
    EXPECT_TRUE(dep);

    // No columns: the vector alone, independent exactly when longer than 1e-6.
    Linear_DependentR({1e-7f, 0, 0}, 3, Matrix<float>(3, 0), 3, 0, dep);
    EXPECT_TRUE(dep);
    Linear_DependentR({1e-5f, 0, 0}, 3, Matrix<float>(3, 0), 3, 0, dep);
    EXPECT_FALSE(dep);

    // Integers above 2^24 lose their low bits in single precision first: exactly, the second
    // singular value of these rows is about 6e-6, but 16777217 becomes 16777216.
    Linear_DependentI({16777217, 100}, 2, Matrix<int>{{16777216, 100}}, 1, 2, dep);
    EXPECT_TRUE(dep);
    Linear_DependentI({16777218, 100}, 2, Matrix<int>{{16777216, 100}}, 1, 2, dep);
    EXPECT_FALSE(dep);
}

TEST_F(Rank, ComplexDependenceWorksOverTheComplexNumbers) {
    // (1, i) is -i times the row (i, -1); the real parts alone show no relation.
    const Matrix<Complex_sp> b{{{0, 1}, {-1, 0}}};
    bool dep = false;
    Linear_DependentC({{1, 0}, {0, 1}}, 2, b, 1, 2, dep);
    EXPECT_FALSE(Numerics_Error);
    EXPECT_TRUE(dep);
    Linear_DependentR({1, 0}, 2, Matrix<float>{{0, -1}}, 1, 2, dep);
    EXPECT_FALSE(dep);
    Linear_DependentC({{1, 0}, {0, -1}}, 2, b, 1, 2, dep);
    EXPECT_FALSE(dep);

    // Column case with random complex combinations of two columns of length 4.
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    Matrix<Complex_sp> cols(4, 2);
    for (Complex_sp& z : cols.data) z = {u(gen), u(gen)};
    const Complex_sp c0{u(gen), u(gen)}, c1{u(gen), u(gen)};
    std::vector<Complex_sp> comb(4), other(4);
    for (int i = 0; i < 4; ++i) {
        comb[i] = c0 * cols(i, 0) + c1 * cols(i, 1);
        other[i] = {u(gen), u(gen)};
    }
    Linear_DependentC(comb, 4, cols, 4, 2, dep);
    EXPECT_TRUE(dep);
    Linear_DependentC(other, 4, cols, 4, 2, dep);
    EXPECT_FALSE(dep);

    // No columns: a complex vector alone is independent when longer than 1e-6.
    Linear_DependentC({{0, 1e-5f}, {0, 0}}, 2, Matrix<Complex_sp>(2, 0), 2, 0, dep);
    EXPECT_FALSE(dep);
}

TEST_F(Rank, AnswersWithoutComputingAndFailures) {
    // A square block: dependent at once, without error, whatever the values.
    bool dep = false;
    Linear_DependentR({1, 0}, 2, Matrix<float>{{0, 0}, {0, 0}}, 2, 2, dep);
    EXPECT_TRUE(dep);
    EXPECT_FALSE(Numerics_Error);

    struct Case { int na, nr, nc; const char* message; };
    const Case cases[] = {
        {3, 2, 2, ": Error in dimension of input matrix or vector"},  // na beyond the vector
        {2, 3, 2, ": Error in dimension of input matrix or vector"},  // nr beyond b
        {2, 2, -1, ": Error in dimension of input matrix or vector"}, // negative count
        {1, 2, 2, ": input dimension of vector incompatible with matrix"},
    };
    const std::vector<float> a{1, 2};
    const std::vector<int> ai{1, 2};
    const std::vector<Complex_sp> ac{{1, 0}, {2, 0}};
    for (const Case& c : cases) {
        dep = false;
        Linear_DependentR(a, c.na, Matrix<float>(2, 2), c.nr, c.nc, dep);
        EXPECT_TRUE(dep);
        EXPECT_TRUE(Numerics_Error);
        EXPECT_EQ(Numerics_Error_Message, std::string(" Linear_DependentR") + c.message);
        Linear_DependentI(ai, c.na, Matrix<int>(2, 2), c.nr, c.nc, dep);
        EXPECT_EQ(Numerics_Error_Message, std::string(" Linear_DependentI") + c.message);
        Linear_DependentC(ac, c.na, Matrix<Complex_sp>(2, 2), c.nr, c.nc, dep);
        EXPECT_EQ(Numerics_Error_Message, std::string(" Linear_DependentC") + c.message);
    }

    // A failing decomposition: true, with the decomposition's message.
    dep = false;
    Linear_DependentR({1, 2, 3}, 3, Matrix<float>{{NAN, 1, 2}}, 1, 3, dep);
    EXPECT_TRUE(dep);
    EXPECT_TRUE(Numerics_Error);
    EXPECT_EQ(Numerics_Error_Message, " => SVDcmp_dp: convergence not reached !");
}

// With a relative tolerance a singular value counts as zero up to that fraction of the largest
// (and never above the absolute 1e-6); without one the test stays absolute.
TEST_F(Rank, RelativeToleranceScalesWithTheVectors) {
    const Matrix<Complex_sp> cols{{{1000, 0}, {0, 0}}, {{0, 500}, {700, 0}}, {{-300, 0}, {0, -900}}, {{0, 0}, {800, 200}}};
    struct Case { float shift; double relative; bool dependent; };
    const Case cases[] = {
        {0.0f, 1e-4, true},    // an exact combination
        {1e-3f, 0.0, false},   // 1e-3 on components of 1000: above the absolute 1e-6
        {1e-3f, 1e-4, true},   // but within 1e-4 of the largest singular value
        {10.0f, 1e-4, false},  // 1e-2 of the components: a new direction
    };
    for (const Case& c : cases) {
        std::vector<Complex_sp> a(4);
        for (int i = 0; i < 4; ++i) a[i] = Complex_sp(2, 0) * cols(i, 0) + Complex_sp(0, -3) * cols(i, 1);
        a[3] += c.shift;
        bool dep = !c.dependent;
        if (c.relative > 0.0)
            Linear_DependentC(a, 4, cols, 4, 2, dep, c.relative);
        else
            Linear_DependentC(a, 4, cols, 4, 2, dep);
        EXPECT_FALSE(Numerics_Error);
        EXPECT_EQ(dep, c.dependent) << c.shift << " " << c.relative;
    }
    // The absolute limit still holds for a vector alone.
    bool dep = false;
    Linear_DependentC({{1e-7f, 0}, {0, 0}}, 2, Matrix<Complex_sp>(2, 0), 2, 0, dep, 1e-4);
    EXPECT_TRUE(dep);
    Linear_DependentC({{1e-5f, 0}, {0, 0}}, 2, Matrix<Complex_sp>(2, 0), 2, 0, dep, 1e-4);
    EXPECT_FALSE(dep);
}
