// Parametric solutions of small integer linear systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
        // Row 2 = 2 row 1 is replaced by row 1 and its right side 4; the second equation is not met.
        {{{{1, 0, 1}, {2, 0, 2}, {0, 1, 0}}}, {4, 9, 2}, {{0, 2, 4}, {1, 0, -1}, {1, 0, 1}, ""}},
        // 3/2 is no integer ratio: rows 1 and 2 go to the 2x3 rules, row 3 unused.
        {{{{2, 0, 2}, {3, 0, 3}, {0, 1, 1}}}, {4, 6, 7}, {{0, 0, 2}, {1, 1, -1}, {1, 2, 1}, ""}},
        // All three rows multiples of one another: the 1x3 rules on row 1.
        {{{{0, 1, 2}, {0, 2, 4}, {0, -1, -2}}}, {4, 8, -4}, {{0, 0, 2}, {1, 1, -0.5f}, {1, 2, 2}, ""}},
        {{{{1, 1, 1}, {1, 2, 3}, {2, 3, 4}}}, {1, 2, 3}, start_state("Inconsistent case ax+by+cz=t (1x3)")},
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
        {{{{0, 3, 0}, {0, 6, 0}}}, {1.5f, 99}, {{0, 0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""}},
        {{{{0, 0, 0}, {0, -3, 0}}}, {0, 1.5f}, {{0, -0.5f, 0}, {1, 0, 1}, {1, 0, 3}, ""}},
        {{{{0, 1, 2}, {0, 2, 4}}}, {4, 8}, {{0, 0, 2}, {1, 1, -0.5f}, {1, 2, 2}, ""}},
        {{{{1, 1, 1}, {0, 0, 0}}}, {3, 0}, start_state("Inconsistent case ax+by+cz=t (1x3)")},
        {{{{0, 0, 0}, {2, 0, 4}}}, {8, 8}, {{0, 0, 2}, {1, 1, -0.5f}, {1, 2, 1}, ""}},
        {{{{2, 0, 0}, {0, 3, 4}}}, {5, 6}, {{2.5f, 0, 1.5f}, {0, 1, -0.75f}, {0, 2, 2}, ""}},
        // The row with more zeros leads even when it is the second.
        {{{{0, 3, 4}, {2, 0, 0}}}, {6, 5}, {{2.5f, 0, 1.5f}, {0, 1, -0.75f}, {0, 2, 2}, ""}},
        {{{{0, 1, 1}, {1, 1, 0}}}, {5, 3}, {{0, 3, 2}, {1, -1, 1}, {1, 1, 1}, ""}},
        {{{{0, 1, 2}, {1, 1, 2}}}, {8, 9}, {{1, 0, 4}, {0, 1, -0.5f}, {0, 2, 2}, ""}},
        {{{{1, 2, 3}, {4, 5, 6}}}, {1, 1}, start_state("Inconsistent case ax+by+cz=t (1x3)")},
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

    Solve_Integer_System_2x2({{{1, 2}, {0, 0}}}, {4, 7}, x0, mu, free);  // zero row's right side untested
    expect2({0, 2}, {1, -0.5f}, {1, 1}, "");
    Solve_Integer_System_2x2({{{2, 1}, {1, 3}}}, {5, 10}, x0, mu, free);
    expect2({1, 3}, {0, 0}, {0, 0}, "");
    Solve_Integer_System_2x2({{{0, 0}, {0, 0}}}, {1.0e-5f, -1.0e-5f}, x0, mu, free);
    expect2({0, 0}, {1, 1}, {1, 2}, "");
    Solve_Integer_System_2x2({{{0, 0}, {0, 0}}}, {0, 2.0e-5f}, x0, mu, free);
    expect2({0, 0}, {1, 1}, {0, 0}, "Inconsistent solution (2x2)");
    Solve_Integer_System_2x2({{{0, 2}, {0, 4}}}, {3, 6}, x0, mu, free);
    expect2({0, 1.5f}, {1, 0}, {1, 0}, "");
    Solve_Integer_System_2x2({{{0, 2}, {0, 4}}}, {0, 6}, x0, mu, free);  // from b1 alone
    expect2({0, 0}, {1, 0}, {1, 0}, "");
    Solve_Integer_System_2x2({{{1, 2}, {2, 4}}}, {3, 99}, x0, mu, free);
    expect2({0, 1.5f}, {1, -0.5f}, {1, 1}, "");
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
