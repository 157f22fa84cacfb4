#include "calculator/geometry/matrix_tools.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/geometry/content_test_support.hpp"

namespace {

using namespace Calculator;

class MatrixTools : public Calculator_Test::Content_Test {
  protected:
    // The screen of MATMUL with `typed` as the keyboard.
    std::vector<std::string> Matmul(const std::string& typed) {
        std::istringstream input(typed);
        std::streambuf* previous = std::cin.rdbuf(input.rdbuf());
        const auto lines = Screen([] { MULTI_MATRIX(); });
        std::cin.rdbuf(previous);
        std::cin.clear();
        return lines;
    }
    // The eigenvalues and eigenvector columns DIAG prints for `m`.
    void Diag(const LTMD::Mat3<float>& m, std::vector<float>& values, std::vector<std::vector<float>>& vectors) {
        Shared_State().KEYWORD_FLAGS.MAT = m;
        const auto lines = Screen([] { DIAG_MATRICE(); });
        ASSERT_EQ(lines.size(), 5u);
        values.clear();
        vectors.clear();
        for (int k = 1; k <= 3; ++k) {
            std::istringstream row(lines[std::size_t(k)]);
            float value = 0, x = 0, y = 0, z = 0;
            std::string dashes;
            row >> value >> dashes >> x >> y >> z;
            EXPECT_EQ(dashes, "----");
            EXPECT_EQ(lines[std::size_t(k)].substr(27, 4), "----");  // under the header's dashes
            values.push_back(value);
            vectors.push_back({x, y, z});
        }
    }
};

TEST_F(MatrixTools, ProductAfterARefusedLine) {
    const auto lines = Matmul("1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8 9\n\n1 0 0 0 1 0 0 0 1\n");
    EXPECT_EQ(lines, Calculator_Test::Fixture_Lines("matrix_tools_matmul.txt"));
}

TEST_F(MatrixTools, ProductOfTheIdentityAndCommaSeparatedValues) {
    const auto lines = Matmul("1 0 0 0 1 0 0 0 1\n0.5,-1,2, 3,4,5, 6,7,8.25, 99\n");
    const std::vector<std::string> product(lines.end() - 4, lines.end() - 1);
    EXPECT_EQ(product, (std::vector<std::string>{"               0.5000  -1.0000   2.0000",
                                                  "               3.0000   4.0000   5.0000",
                                                  "               6.0000   7.0000   8.2500"}));
    EXPECT_EQ(lines[lines.size() - 5], "    . matrix 1 * matrix 2:");
}

TEST_F(MatrixTools, EndOfInputEndsThePrompt) {
    const auto lines = Matmul("1 2 3\n");
    EXPECT_EQ(lines.back(), "    > Enter matrix #1 components (m11 m12 m13 ... m33):");
}

TEST_F(MatrixTools, DiagonalMatrixKeepsTheOrderOfItsDiagonal) {
    Shared_State().KEYWORD_FLAGS.MAT = {{{2, 0, 0}, {0, 3, 0}, {0, 0, 1}}};
    EXPECT_EQ(Screen([] { DIAG_MATRICE(); }), Calculator_Test::Fixture_Lines("matrix_tools_diag.txt"));
}

TEST_F(MatrixTools, EigenpairsOfTheUpperTriangle) {
    const LTMD::Mat3<float> upper = {{{4, 1, 0.5f}, {1, 3, -0.75f}, {0.5f, -0.75f, 2}}};
    std::vector<float> values;
    std::vector<std::vector<float>> vectors;
    Diag(upper, values, vectors);
    // Each printed pair satisfies A v = lambda v and the vectors are unit vectors.
    float trace = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        float norm = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            float av = 0;
            for (std::size_t j = 0; j < 3; ++j) av += upper[i][j] * vectors[k][j];
            EXPECT_NEAR(av, values[k] * vectors[k][i], 1e-4f);
            norm += vectors[k][i] * vectors[k][i];
        }
        EXPECT_NEAR(norm, 1.0f, 1e-4f);
        trace += values[k];
    }
    EXPECT_NEAR(trace, 9.0f, 1e-4f);
}

// A matrix that is not symmetric (here a, b turned by 45 degrees and scaled, eigenvalues 1 +- i
// and 1) has no real eigen table: it is refused, not taken for the matrix of its upper triangle
// (which gave 2, 0, 1). DIAG leaves the current matrix as it was.
TEST_F(MatrixTools, AMatrixThatIsNotSymmetricIsRefused) {
    const LTMD::Mat3<float> turned = {{{1, 1, 0}, {-1, 1, 0}, {0, 0, 1}}};
    Shared_State().KEYWORD_FLAGS.MAT = turned;
    const auto lines = Screen([] { DIAG_MATRICE(); });
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "    ! The matrix is not symmetric: DIAG gives the eigenvalues of symmetric matrices only !"),
              lines.end());
    for (const auto& line : lines) EXPECT_EQ(line.find("Eigen Value"), std::string::npos) << line;
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAT, turned);
}

}  // namespace
