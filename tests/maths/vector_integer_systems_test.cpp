// Parametric solutions of small integer linear systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/vector_geometry.hpp"

using namespace LTMD_Vector_Geometry;

namespace {
class IntegerSystems : public ::testing::Test {
protected:
    void SetUp() override { Clear_Vector_Geometry_Error(); Reset_Tolerance_3D(); }
    void TearDown() override { Clear_Vector_Geometry_Error(); Reset_Tolerance_3D(); }
};

struct Expected {
    Vec3<float> x0;
    Vec3<float> mu;
    Vec3<int> free;
    std::string message;  // empty: no error
};

const Expected start_state(const char* message) { return {{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, message}; }

void check(const Vec3<float>& x0, const Vec3<float>& mu, const Vec3<int>& free, const Expected& e,
           const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_EQ(Vector_Geometry_Error, !e.message.empty());
    EXPECT_EQ(Vector_Geometry_Error_Message, e.message);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(x0[i], e.x0[i]) << "x0 " << i;
        EXPECT_FLOAT_EQ(mu[i], e.mu[i]) << "mu " << i;
        EXPECT_EQ(free[i], e.free[i]) << "free " << i;
    }
}

Mat3<int> multiply(const Mat3<int>& a, const Mat3<int>& b) {
    Mat3<int> c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// Rank of an integer 3x3 matrix from its minors.
int rank(const Mat3<int>& a) {
    if (Determinant_3x3_Integer(a) != 0) return 3;
    for (int i = 0; i < 3; ++i)
        for (int k = i + 1; k < 3; ++k)
            for (int j = 0; j < 3; ++j)
                for (int l = j + 1; l < 3; ++l)
                    if (a[i][j] * a[k][l] - a[i][l] * a[k][j] != 0) return 2;
    for (const auto& row : a)
        for (int x : row)
            if (x != 0) return 1;
    return 0;
}

// x(i) = x0(i) + mu(i) lambda(free(i)) for a choice of the parameters.
Vec3<float> pick(const Vec3<float>& x0, const Vec3<float>& mu, const Vec3<int>& free, const Vec3<float>& lambda) {
    Vec3<float> x;
    for (int i = 0; i < 3; ++i) x[i] = x0[i] + (free[i] ? mu[i] * lambda[free[i] - 1] : 0.0f);
    return x;
}
}  // namespace

TEST_F(IntegerSystems, ThreeByThree) {
    struct Case { Mat3<int> a; Vec3<float> b; Expected e; };
    const Case cases[] = {
        {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 2, 3}, {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, ""}},
        {{{{0, -1, 0}, {1, -1, 0}, {0, 0, 2}}}, {0.5f, 0.25f, 1}, {{-0.25f, -0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, ""}},
        {{}, {0, 0, 0}, {{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, ""}},
        {{}, {1.0e-5f, 0, 0}, start_state("Inconsistent system (3 x 3)")},
        // Two zero rows: the 1x3 rules on the other one.
        {{{{0, 0, 0}, {0, 2, 4}, {0, 0, 0}}}, {0, 8, 0}, {{0, 0, 2}, {1, 1, -0.5f}, {1, 2, 2}, ""}},
        // One zero row: the 2x3 rules on the other two.
        {{{{0, 1, 1}, {0, 0, 0}, {1, 1, 0}}}, {5, 0, 3}, {{0, 3, 2}, {1, -1, 1}, {1, 1, 1}, ""}},
        // No multiples among the rows: rows 1 and 2 are solved.
        {{{{1, 1, 0}, {0, 1, 1}, {1, 2, 1}}}, {3, 5, 8}, {{0, 3, 2}, {1, -1, 1}, {1, 1, 1}, ""}},
        // Row 2 = 2 row 1: with the right side 8 the rows agree and row 1 stands for both; with
        // 9 the second equation cannot be met and the system has no solution.
        {{{{1, 0, 1}, {2, 0, 2}, {0, 1, 0}}}, {4, 8, 2}, {{0, 2, 4}, {1, 0, -1}, {1, 0, 1}, ""}},
        {{{{1, 0, 1}, {2, 0, 2}, {0, 1, 0}}}, {4, 9, 2}, start_state("Inconsistent system (3 x 3)")},
        // 3/2 is no integer ratio: rows 1 and 3, independent, give the line; row 2 is met by it.
        {{{{2, 0, 2}, {3, 0, 3}, {0, 1, 1}}}, {4, 6, 7}, {{0, 5, 2}, {1, 1, -1}, {1, 1, 1}, ""}},
        // All three rows multiples of one another: the 1x3 rules on row 1.
        {{{{0, 1, 2}, {0, 2, 4}, {0, -1, -2}}}, {4, 8, -4}, {{0, 0, 2}, {1, 1, -0.5f}, {1, 2, 2}, ""}},
        // Rank 2 without a zero coefficient, row 3 = row 1 + row 2: solved through the minor of
        // columns 2 and 3 when the right sides agree (x = (1,2,3) solves the second), no
        // solution when they do not.
        {{{{1, 1, 1}, {1, 2, 3}, {2, 3, 4}}}, {1, 2, 3}, {{0, 1, 0}, {1, -2, 1}, {1, 1, 1}, ""}},
        {{{{1, 1, 1}, {1, 2, 3}, {2, 3, 4}}}, {6, 14, 20}, {{0, 4, 2}, {1, -2, 1}, {1, 1, 1}, ""}},
        {{{{1, 1, 1}, {1, 2, 3}, {2, 3, 4}}}, {1, 2, 4}, start_state("Inconsistent system (3 x 3)")},
        // A zero row with a right side: no solution.
        {{{{0, 1, 1}, {0, 0, 0}, {1, 1, 0}}}, {5, 0.5f, 3}, start_state("Inconsistent system (3 x 3)")},
        // The screw axis -x,y+1/2,-z (of C -4 2 b among others) with its screw part left in t:
        // (W - I) x = -t has no solution.
        {{{{-2, 0, 0}, {0, 0, 0}, {0, 0, -2}}}, {0, -0.5f, 0}, start_state("Inconsistent system (3 x 3)")},
    };
    for (const Case& c : cases) {
        Vec3<float> x0{9, 9, 9}, mu{9, 9, 9};
        Vec3<int> free{9, 9, 9};
        Solve_Integer_System_3x3(c.a, c.b, x0, mu, free);
        check(x0, mu, free, c.e, "rows " + std::to_string(c.a[0][0]) + std::to_string(c.a[0][1]) +
                                     std::to_string(c.a[0][2]) + " b1 " + std::to_string(c.b[0]));
    }
}

TEST_F(IntegerSystems, TwoByThree) {
    using Rows = std::array<std::array<int, 3>, 2>;
    struct Case { Rows a; std::array<float, 2> b; Expected e; };
    const Case cases[] = {
        {{}, {1.0e-5f, 0}, {{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, ""}},  // at most tol is zero here
        {{}, {2.0e-5f, 0}, start_state("Inconsistent solution in (2x3)")},
        {{{{0, 3, 0}, {0, 6, 0}}}, {1.5f, 3}, {{0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""}},
        {{{{0, 3, 0}, {0, 6, 0}}}, {1.5f, 99}, start_state("Inconsistent solution in (2x3)")},
        {{{{0, 0, 0}, {0, -3, 0}}}, {0, 1.5f}, {{0, -0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""}},
        {{{{0, 1, 2}, {0, 2, 4}}}, {4, 8}, {{0, 0, 2}, {1, 1, -0.5f}, {1, 2, 2}, ""}},
        {{{{1, 1, 1}, {0, 0, 0}}}, {3, 0}, start_state("Inconsistent case ax+by+cz=t (1x3)")},
        {{{{0, 0, 0}, {2, 0, 4}}}, {0, 8}, {{0, 0, 2}, {1, 1, -0.5f}, {1, 2, 1}, ""}},
        {{{{0, 0, 0}, {2, 0, 4}}}, {8, 8}, start_state("Inconsistent solution in (2x3)")},
        {{{{2, 0, 0}, {0, 3, 4}}}, {5, 6}, {{2.5f, 0, 1.5f}, {0, 1, -0.75f}, {0, 2, 2}, ""}},
        // The row with more zeros leads even when it is the second.
        {{{{0, 3, 4}, {2, 0, 0}}}, {6, 5}, {{2.5f, 0, 1.5f}, {0, 1, -0.75f}, {0, 2, 2}, ""}},
        {{{{0, 1, 1}, {1, 1, 0}}}, {5, 3}, {{0, 3, 2}, {1, -1, 1}, {1, 1, 1}, ""}},
        {{{{0, 1, 2}, {1, 1, 2}}}, {8, 9}, {{1, 0, 4}, {0, 1, -0.5f}, {0, 2, 2}, ""}},
        // Independent rows without zeros: the line through (1, -3, 2) along (1, -2, 1).
        {{{{1, 2, 3}, {4, 5, 6}}}, {1, 1}, {{0, -1, 1}, {1, -2, 1}, {1, 1, 1}, ""}},
        // Proportional rows without zeros are a plane with three dependent coordinates.
        {{{{1, 2, 3}, {2, 4, 6}}}, {1, 2}, start_state("Inconsistent case ax+by+cz=t (1x3)")},
    };
    for (const Case& c : cases) {
        Vec3<float> x0{9, 9, 9}, mu{9, 9, 9};
        Vec3<int> free{9, 9, 9};
        Solve_Integer_System_2x3(c.a, c.b, x0, mu, free);
        check(x0, mu, free, c.e,
              "2x3 row1 " + std::to_string(c.a[0][0]) + std::to_string(c.a[0][1]) + std::to_string(c.a[0][2]));
    }
}

TEST_F(IntegerSystems, OneByThree) {
    struct Case { Vec3<int> a; float t; Expected e; };
    const Case cases[] = {
        {{0, 0, 0}, 9.0e-6f, {{0, 0, 0}, {1, 1, 1}, {1, 2, 3}, ""}},
        {{0, 0, 0}, 1.0e-5f, start_state("Inconsistent solution (1 x 3)")},
        {{0, -4, 0}, 2, {{0, -0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""}},
        {{0, 2, 4}, 8, {{0, 0, 2}, {1, 1, -0.5f}, {1, 2, 2}, ""}},
        {{3, 0, 0}, 1, {{1.0f / 3, 0, 0}, {0, 1, 1}, {0, 2, 3}, ""}},
        {{1, 2, 0}, 4, {{0, 2, 0}, {1, -0.5f, 1}, {1, 1, 3}, ""}},
        {{1, 2, 3}, 4, start_state("Inconsistent case ax+by+cz=t (1x3)")},
    };
    for (const Case& c : cases) {
        Vec3<float> x0, mu;
        Vec3<int> free;
        Solve_Integer_System_1x3(c.a, c.t, x0, mu, free);
        check(x0, mu, free, c.e, "1x3 " + std::to_string(c.a[0]) + std::to_string(c.a[1]) + std::to_string(c.a[2]));
    }
}

TEST_F(IntegerSystems, TwoVariables) {
    std::array<float, 2> x0, mu;
    std::array<int, 2> free;
    auto expect2 = [&](std::array<float, 2> ex0, std::array<float, 2> emu, std::array<int, 2> efree,
                       const char* message) {
        EXPECT_EQ(Vector_Geometry_Error_Message, message);
        EXPECT_EQ(Vector_Geometry_Error, *message != '\0');
        EXPECT_EQ(x0, ex0);
        EXPECT_EQ(mu, emu);
        EXPECT_EQ(free, efree);
    };
    Solve_Integer_System_1x2({0, 0}, 1.0e-5f, x0, mu, free);
    expect2({0, 0}, {1, 1}, {0, 0}, "Inconsistent solution (1x2)");
    Solve_Integer_System_1x2({0, 0}, 9.0e-6f, x0, mu, free);  // also clears the earlier error
    expect2({0, 0}, {1, 1}, {1, 2}, "");
    Solve_Integer_System_1x2({2, 0}, 3, x0, mu, free);
    expect2({1.5f, 0}, {0, 1}, {0, 2}, "");
    Solve_Integer_System_1x2({0, -2}, 3, x0, mu, free);
    expect2({0, -1.5f}, {1, 0}, {1, 0}, "");
    Solve_Integer_System_1x2({3, 4}, 2, x0, mu, free);
    expect2({0, 0.5f}, {1, -0.75f}, {1, 1}, "");

    Solve_Integer_System_2x2({{{1, 2}, {0, 0}}}, {4, 0}, x0, mu, free);
    expect2({0, 2}, {1, -0.5f}, {1, 1}, "");
    Solve_Integer_System_2x2({{{1, 2}, {0, 0}}}, {4, 7}, x0, mu, free);  // 0 = 7
    expect2({0, 0}, {1, 1}, {0, 0}, "Inconsistent solution (2x2)");
    Solve_Integer_System_2x2({{{2, 1}, {1, 3}}}, {5, 10}, x0, mu, free);
    expect2({1, 3}, {0, 0}, {0, 0}, "");
    Solve_Integer_System_2x2({{{0, 0}, {0, 0}}}, {1.0e-5f, -1.0e-5f}, x0, mu, free);
    expect2({0, 0}, {1, 1}, {1, 2}, "");
    Solve_Integer_System_2x2({{{0, 0}, {0, 0}}}, {0, 2.0e-5f}, x0, mu, free);
    expect2({0, 0}, {1, 1}, {0, 0}, "Inconsistent solution (2x2)");
    Solve_Integer_System_2x2({{{0, 2}, {0, 4}}}, {3, 6}, x0, mu, free);
    expect2({0, 1.5f}, {1, 0}, {1, 0}, "");
    Solve_Integer_System_2x2({{{0, 2}, {0, 4}}}, {0, 6}, x0, mu, free);  // y = 0 and y = 1.5
    expect2({0, 0}, {1, 1}, {0, 0}, "Inconsistent solution (2x2)");
    Solve_Integer_System_2x2({{{1, 2}, {2, 4}}}, {3, 6}, x0, mu, free);
    expect2({0, 1.5f}, {1, -0.5f}, {1, 1}, "");
    Solve_Integer_System_2x2({{{1, 2}, {2, 4}}}, {3, 99}, x0, mu, free);
    expect2({0, 0}, {1, 1}, {0, 0}, "Inconsistent solution (2x2)");
}

TEST_F(IntegerSystems, ToleranceFollowsTheModuleSetting) {
    Vec3<float> x0, mu;
    Vec3<int> free;
    Set_Tolerance_3D(0.001f);
    Solve_Integer_System_3x3({}, {0.0005f, 0, -0.0005f}, x0, mu, free);
    EXPECT_FALSE(Vector_Geometry_Error);
    EXPECT_EQ(free, (Vec3<int>{1, 2, 3}));
    Reset_Tolerance_3D();
    Solve_Integer_System_3x3({}, {0.0005f, 0, -0.0005f}, x0, mu, free);
    EXPECT_TRUE(Vector_Geometry_Error);
}

// Fixed points of every crystallographic rotation in the cubic and hexagonal lattice bases:
// (R - I) x = b with b = (R - I) x* is always consistent; every member of the returned
// family must satisfy all three equations.
TEST_F(IntegerSystems, FixedPointsOfCrystallographicRotations) {
    std::vector<Mat3<int>> ops;
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& p : perms)
        for (int s = 0; s < 8; ++s) {
            Mat3<int> m{};
            for (int i = 0; i < 3; ++i) m[i][p[i]] = ((s >> i) & 1) ? -1 : 1;
            ops.push_back(m);
        }
    // 6/mmm in the hexagonal basis, closed under its generators.
    std::vector<Mat3<int>> hex{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
    const Mat3<int> gens[] = {{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
                              {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}};
    for (std::size_t k = 0; k < hex.size(); ++k)
        for (const auto& g : gens) {
            const Mat3<int> m = multiply(hex[k], g);
            if (std::find(hex.begin(), hex.end(), m) == hex.end()) hex.push_back(m);
        }
    ASSERT_EQ(hex.size(), 24u);
    ops.insert(ops.end(), hex.begin(), hex.end());

    std::mt19937 gen(5);
    std::uniform_real_distribution<float> d(-1, 1);
    for (const auto& r : ops) {
        Mat3<int> a = r;
        for (int i = 0; i < 3; ++i) a[i][i] -= 1;
        const Vec3<float> xs{d(gen), d(gen), d(gen)};
        Vec3<float> b;
        for (int i = 0; i < 3; ++i) b[i] = a[i][0] * xs[0] + a[i][1] * xs[1] + a[i][2] * xs[2];
        Vec3<float> x0, mu;
        Vec3<int> free;
        Solve_Integer_System_3x3(a, b, x0, mu, free);
        ASSERT_FALSE(Vector_Geometry_Error) << Vector_Geometry_Error_Message;
        for (int trial = 0; trial < 3; ++trial) {
            const Vec3<float> x = pick(x0, mu, free, {d(gen), d(gen), d(gen)});
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(a[i][0] * x[0] + a[i][1] * x[1] + a[i][2] * x[2], b[i], 1e-5f)
                    << "rotation rows (" << r[0][0] << r[0][1] << r[0][2] << ")(" << r[1][0] << r[1][1] << r[1][2]
                    << ")(" << r[2][0] << r[2][1] << r[2][2] << ")";
        }
        // The number of free parameters is the dimension of the fixed-point space, 3 - rank.
        int params = 0;
        for (int i = 0; i < 3; ++i) params += (free[i] == i + 1);
        EXPECT_EQ(params, 3 - rank(a));
    }
}

TEST_F(IntegerSystems, NonsingularSystemsMatchCramer) {
    std::mt19937 gen(9);
    std::uniform_int_distribution<int> e(-3, 3);
    std::uniform_real_distribution<float> d(-2, 2);
    for (int t = 0; t < 200; ++t) {
        Mat3<int> a;
        for (auto& row : a)
            for (int& x : row) x = e(gen);
        if (Determinant_3x3_Integer(a) == 0) continue;
        const Vec3<float> b{d(gen), d(gen), d(gen)};
        Vec3<float> x0, mu;
        Vec3<int> free;
        Solve_Integer_System_3x3(a, b, x0, mu, free);
        EXPECT_FALSE(Vector_Geometry_Error);
        EXPECT_EQ(free, (Vec3<int>{0, 0, 0}));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i][0] * x0[0] + a[i][1] * x0[1] + a[i][2] * x0[2], b[i], 2e-4f);
    }
}

// Rank of a 3 x n integer matrix, by fraction-free elimination.
template <std::size_t n>
int integer_rank(std::array<std::array<long long, n>, 3> m) {
    int r = 0;
    for (std::size_t c = 0; c < n && r < 3; ++c) {
        int p = r;
        while (p < 3 && m[std::size_t(p)][c] == 0) ++p;
        if (p == 3) continue;
        std::swap(m[std::size_t(p)], m[std::size_t(r)]);
        for (int i = r + 1; i < 3; ++i) {
            const long long f = m[std::size_t(i)][c], g = m[std::size_t(r)][c];
            for (std::size_t j = 0; j < n; ++j) m[std::size_t(i)][j] = m[std::size_t(i)][j] * g - m[std::size_t(r)][j] * f;
        }
        ++r;
    }
    return r;
}

// (W - I) x = -t for every operator, with every centring vector, of every Hall setting of the
// settings table (operators written by spglib and cctbx). Screw axes and glide planes, whose
// intrinsic part is still in t, have no solution (rank of (W - I) below that of the augmented
// matrix, in exact integers of 24ths): each must come back as an error; each of the others
// as a family of 3 - rank parameters that meets all three equations.
TEST_F(IntegerSystems, FixedPointsOfEveryTabulatedOperator) {
    std::ifstream in(REFINORA_TEST_DATA "/../../symmetry/data/hall_operators.txt");
    ASSERT_TRUE(in) << "missing hall_operators.txt";
    std::set<std::array<int, 12>> systems;
    std::vector<std::array<int, 3>> centring{{0, 0, 0}};
    for (std::string line; std::getline(in, line);) {
        if (line.size() < 2 || line[0] == '#') continue;
        std::istringstream values(line.substr(2));
        if (line[0] == 'G') {
            centring.assign(1, {0, 0, 0});
        } else if (line[0] == 'L') {
            std::array<int, 3> c{};
            values >> c[0] >> c[1] >> c[2];
            centring.push_back(c);
        } else if (line[0] == 'O') {
            std::array<int, 12> op{};
            for (int& v : op) values >> v;
            for (const auto& c : centring) {
                std::array<int, 12> s = op;
                for (int i = 0; i < 3; ++i) s[9 + std::size_t(i)] = (op[9 + std::size_t(i)] + c[std::size_t(i)]) % 24;
                systems.insert(s);
            }
        }
    }
    ASSERT_FALSE(systems.empty());
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> d(-1, 1);
    int without_solution = 0;
    for (const auto& op : systems) {
        Mat3<int> a;
        Vec3<float> b;
        std::array<std::array<long long, 3>, 3> plain{};
        std::array<std::array<long long, 4>, 3> augmented{};
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t j = 0; j < 3; ++j) {
                a[i][j] = op[3 * i + j] - (i == j ? 1 : 0);
                plain[i][j] = augmented[i][j] = 24LL * a[i][j];
            }
            augmented[i][3] = -op[9 + i];
            b[i] = -float(op[9 + i]) / 24.0f;
        }
        const int r = integer_rank(plain);
        const bool solvable = r == integer_rank(augmented);
        std::ostringstream label;
        for (int v : op) label << v << ' ';
        SCOPED_TRACE("operator " + label.str());
        Vec3<float> x0{9, 9, 9}, mu{9, 9, 9};
        Vec3<int> free{9, 9, 9};
        Solve_Integer_System_3x3(a, b, x0, mu, free);
        if (!solvable) {
            ++without_solution;
            EXPECT_TRUE(Vector_Geometry_Error);
            EXPECT_EQ(free, (Vec3<int>{0, 0, 0}));
            continue;
        }
        ASSERT_FALSE(Vector_Geometry_Error) << Vector_Geometry_Error_Message;
        int params = 0;
        for (int i = 0; i < 3; ++i) params += (free[i] == i + 1);
        EXPECT_EQ(params, 3 - r);
        for (int trial = 0; trial < 3; ++trial) {
            const Vec3<float> x = pick(x0, mu, free, {d(gen), d(gen), d(gen)});
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(a[i][0] * x[0] + a[i][1] * x[1] + a[i][2] * x[2], b[i], 1e-5f);
        }
    }
    EXPECT_GT(without_solution, 0);  // the table has screw axes and glide planes
}
