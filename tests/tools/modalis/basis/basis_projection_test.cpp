// Basis functions by projection: invariance under the group as the irrep says, independence,
// scaling and constants, the bounds of the stores and the tolerance of the numeric tests.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "library/maths/numerics_state.hpp"
#include "tests/tools/modalis/basis/basis_fixture.hpp"
#include "tools/modalis/basis/basis_functions.hpp"

namespace {

using namespace basis_test;
namespace num = LTMD_Numerics;

const Mat3<int> I3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Mat3<int> Minus_I3{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
const Mat3<int> Two_Y{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
const Mat3<int> Mirror_Y{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

Group_Case P1bar(bool axial) {
    Group_Case g;
    g.ops = {{I3, {0, 0, 0}}, {Minus_I3, {0, 0, 0}}};
    g.irreps = {{1, {Scalar(1.0), Scalar(1.0)}}, {1, {Scalar(1.0), Scalar(-1.0)}}};
    g.axial = axial;
    return g;
}

// P321 (hexagonal axes), k = 0: A1, A2 and E, E being the action on the Cartesian xy plane.
Group_Case P321(bool axial) {
    Group_Case g;
    const Mat3<int> r[6] = {I3,
                            {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}},
                            {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
                            {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}},
                            {{{1, -1, 0}, {0, -1, 0}, {0, 0, -1}}},
                            {{{-1, 0, 0}, {-1, 1, 0}, {0, 0, -1}}}};
    // Cartesian matrix A R A^-1 with the cell axes as the columns of A.
    const double h = std::sqrt(3.0) / 2.0;
    const double a[2][2] = {{1.0, -0.5}, {0.0, h}};
    const double ainv[2][2] = {{1.0, 0.5 / h}, {0.0, 1.0 / h}};
    Irrep a1{1, {}}, a2{1, {}}, e{2, {}};
    for (const auto& rot : r) {
        g.ops.push_back({rot, {0, 0, 0}});
        a1.d.push_back(Scalar(1.0));
        a2.d.push_back(Scalar(double(rot[2][2])));
        CMatrix c(2, std::vector<cd>(2));
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    for (int l = 0; l < 2; ++l) c[i][j] += a[i][k] * double(rot[k][l]) * ainv[l][j];
        e.d.push_back(c);
    }
    g.irreps = {a1, a2, e};
    g.axial = axial;
    return g;
}

// P2_1 (b unique) with the incommensurate k = (0, 0.27, 0): D(2_1)^2 = exp(2 pi i 0.27).
Group_Case P21_Incommensurate() {
    Group_Case g;
    g.ops = {{I3, {0, 0, 0}}, {Two_Y, {0, 0.5, 0}}};
    g.k = {0, 0.27, 0};
    g.irreps = {{1, {Scalar(1.0), Scalar(Turns(0.135))}}, {1, {Scalar(1.0), Scalar(Turns(0.635))}}};
    return g;
}

// P2_1/c at Y, k = (0, 1/2, 0): one projective irrep of dimension 2 with complex elements.
Group_Case P21c_Y() {
    Group_Case g;
    g.ops = {{I3, {0, 0, 0}}, {Two_Y, {0, 0.5, 0.5}}, {Minus_I3, {0, 0, 0}}, {Mirror_Y, {0, 0.5, 0.5}}};
    g.k = {0, 0.5, 0};
    const cd i(0.0, 1.0);
    g.irreps = {{2,
                 {{{1.0, 0.0}, {0.0, 1.0}},
                  {{0.0, i}, {i, 0.0}},
                  {{1.0, 0.0}, {0.0, -1.0}},
                  {{0.0, -i}, {i, 0.0}}}}};
    return g;
}

struct Invariance_Case {
    const char* name;
    std::function<Group_Case()> group;
    std::vector<Vec3<double>> site;
};

class ModalisBasisProjection : public Basis_Test {};

// Every irrep in GAMMA gets Nu x dim independent functions spanning a space on which the
// operators act with the irrep's characters, for real, complex and projective irreps.
TEST_F(ModalisBasisProjection, FunctionsTransformAsTheirIrrep) {
    const Invariance_Case cases[] = {
        {"P-1 polar, general position", [] { return P1bar(false); }, {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}}},
        {"P-1 axial, general position", [] { return P1bar(true); }, {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}}},
        {"P321 polar, 3e", [] { return P321(false); }, {{0.3, 0, 0}, {0, 0.3, 0}, {0.7, 0.7, 0}}},
        {"P321 axial, 3e", [] { return P321(true); }, {{0.3, 0, 0}, {0, 0.3, 0}, {0.7, 0.7, 0}}},
        {"P2_1 k=(0,0.27,0)", P21_Incommensurate, {{0.1, 0.2, 0.3}, {0.9, 0.7, 0.7}}},
        // atom 2 a cell away along b: atom 1 returns with the phase k.(1,-1,1) = -0.27
        {"P2_1 k=(0,0.27,0), returning phase", P21_Incommensurate, {{0.1, 0.2, 0.3}, {0.9, -0.3, 0.7}}},
        {"P-1 k=(1/2,0,0), returning phase 1/2",
         [] {
             Group_Case g = P1bar(false);
             g.k = {0.5, 0, 0};
             return g;
         },
         {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}}},
        {"P2_1/c k=(0,1/2,0)", P21c_Y, {{0.1, 0.2, 0.3}, {0.9, 0.7, 0.2}, {0.9, 0.8, 0.7}, {0.1, 0.3, 0.8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Install(c.group(), c.site);
        Expect_Common_Factor_System();
        int total = 0;
        for (std::size_t j = 0; j < group.irreps.size(); ++j) total += Modalis::State().Nu_Gamma[j] * group.irreps[j].dim;
        ASSERT_EQ(total, 3 * int(c.site.size()));
        const auto nu = Modalis::State().Nu_Gamma;
        for (int j = 1; j <= Modalis::State().Num_Irreps; ++j) {
            if (nu[std::size_t(j - 1)] == 0) continue;
            Modalis::State().Nu_Gamma.fill(0);
            Modalis::State().Nu_Gamma[std::size_t(j - 1)] = nu[std::size_t(j - 1)];
            Run_Site();
            Expect_Transform_As_Irrep(j);
        }
        Modalis::State().Nu_Gamma = nu;
        TearDown();
    }
}

TEST_F(ModalisBasisProjection, InversionPairsOfP1bar) {
    Install(P1bar(false), {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}});
    for (int j = 1; j <= 2; ++j) {
        Modalis::State().Nu_Gamma = {};
        Modalis::State().Nu_Gamma[std::size_t(j - 1)] = 3;
        Run_Site();
        ASSERT_EQ(Modalis::State().Basis_Count, 3);
        // D(-1) = +1 moves the two atoms oppositely (polar vectors), D(-1) = -1 alike.
        const float second = j == 1 ? -1.0f : 1.0f;
        for (int m = 0; m < 3; ++m)
            for (int i = 0; i < 6; ++i) {
                const float expected = i == m ? 1.0f : i == m + 3 ? second : 0.0f;
                EXPECT_EQ(Modalis::State().Basis_Functions[std::size_t(m)][std::size_t(i)], std::complex<float>(expected))
                    << j << " " << m << " " << i;
            }
    }
}

// Scaling of one function (c1 on atom 1, c2 on atom 2 along x) and the constants it names.
TEST_F(ModalisBasisProjection, ScalingAndConstants) {
    const cd i(0.0, 1.0);
    struct Case {
        cd c1, c2;
        std::complex<float> f1, f2;  // atom 1 and atom 2 along x after the scaling
        std::vector<float> constants;
    } cases[] = {
        {0.5, 1.0, 1.0f, 2.0f, {}},  // multiples of 1/6: the smallest becomes 1
        {1.0, 0.5, 2.0f, 1.0f, {}},
        {0.5, 0.8660254, 0.5f, 0.8660254f, {0.5f, 0.8660254f}},
        {2.0, 0.8660254, 1.0f, 0.4330127f, {0.4330127f}},  // divided by its integral component
        {0.3, 0.3005, 0.3f, 0.3005f, {0.3f}},                // closer than 0.001: one constant
        {1.0015, 0.5, 1.0f, 0.5f / 1.0015f, {0.5f / 1.0015f}},  // 1.0015 is integral at 0.002
        {i, i, {0.0f, -1.0f}, {0.0f, -1.0f}, {}},          // purely imaginary
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c1 << " " << c.c2);
        SetUp();
        Group_Case g = P1bar(true);  // the inversion keeps an axial vector
        g.irreps = {{1, {Scalar(c.c1), Scalar(c.c2)}}};
        Install(g, {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}});
        Modalis::State().Nu_Gamma[0] = 3;
        num::Set_Comparison_Tolerance(0.001f);
        Run_Site();
        ASSERT_EQ(Modalis::State().Basis_Count, 3);
        const auto& f = Modalis::State().Basis_Functions[0];
        EXPECT_NEAR(std::abs(f[0] - c.f1), 0.0f, 2e-6f);
        EXPECT_NEAR(std::abs(f[3] - c.f2), 0.0f, 2e-6f);
        EXPECT_EQ(Modalis::State().Imaginary_Flags[0], c.f1.imag() != 0.0f);
        ASSERT_EQ(Modalis::State().Num_Real_Constants, int(c.constants.size()));
        for (std::size_t k = 0; k < c.constants.size(); ++k)
            EXPECT_NEAR(Modalis::State().Real_Constants[k], c.constants[k], 2e-6f) << k;
        TearDown();
    }
}

// A site whose atom 1 goes to atom n under operator n, every operator with the vector matrix
// m and zero phases; one irrep of dimension dim with the real elements element(a, b, n).
void Fill_Star(int na, int dim, const std::function<double(int, int, int)>& element, const Mat3<int>& m) {
    using namespace Modalis;
    State().Num_Ops = na;
    State().Num_Sites = 1;
    State().Site_Atom_Count[0] = na;
    State().Num_Irreps = 1;
    State().Irrep_Dims[0] = dim;
    State().Nu_Gamma[0] = 1;
    State().Full_Group_Irreps = true;  // no count check: the elements make no true representation
    for (int n = 0; n < na; ++n) {
        State().Image_Atom[std::size_t(n)][0] = n + 1;
        State().Vector_Rep_Matrices[std::size_t(n)] = m;
        State().Site_Labels[0][std::size_t(n)] = "A_" + std::to_string(n + 1);
        State().Site_Op_Text[0][std::size_t(n)] = "x,y,z";
        State().Site_Positions[0][std::size_t(n)] = {0.01f * float(n), 0.0f, 0.0f};
        for (int a = 0; a < dim; ++a)
            for (int b = 0; b < dim; ++b)
                State().Irrep_Modulus[std::size_t(n)][0][std::size_t(a)][std::size_t(b)] = float(element(a + 1, b + 1, n + 1));
    }
}

const Mat3<int> X_Only{{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}};

// The 37th independent function and the 51st constant of one irrep end the run with a
// message; the tolerance in force before is given back all the same.
TEST_F(ModalisBasisProjection, BoundsOfTheStoresAreFatal) {
    struct Case {
        const char* name;
        int na, dim;
        std::function<double(int, int, int)> element;
        Mat3<int> m;
        const char* message;  // empty: no fatal end
        int count;
    } cases[] = {
        {"13 pairs x 3 axes: 39 independent vectors", 48, 6,
         [](int a, int b, int n) {
             const int p = (a - 1) * 6 + b;  // a frequency of its own for every pair: independent
             return p <= 13 ? std::sin((1.7 + 0.37 * p) * n + 2.3 * p) : 0.0;
         },
         I3, " => More than 36 independent basis functions for one irrep", 0},
        {"48 + 2 constants", 48, 2,
         [](int a, int b, int n) { return b != 1 ? 0.0 : a == 2 && n <= 2 ? 0.9 + 0.01 * n : 0.2 + 0.011 * n; },
         X_Only, "", 2},
        {"48 + 3 constants", 48, 2,
         [](int a, int b, int n) { return b != 1 ? 0.0 : a == 2 && n <= 3 ? 0.9 + 0.01 * n : 0.2 + 0.011 * n; },
         X_Only, " => More than 50 distinct real constants in the basis functions of one irrep", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Fill_Star(c.na, c.dim, c.element, c.m);
        num::Set_Comparison_Tolerance(0.0042f);
        if (*c.message) {
            EXPECT_THROW(Run_Site(), Modalis::Fatal_End);
            EXPECT_NE(console.find(c.message), std::string::npos) << console;
        } else {
            Run_Site();
            EXPECT_EQ(Modalis::State().Basis_Count, c.count);
            EXPECT_EQ(Modalis::State().Num_Real_Constants, 50);
        }
        EXPECT_EQ(num::Numerics_Tolerance, 0.0042f);
        TearDown();
    }
}

// Projections that combine the functions held are dropped also when their single-precision
// rounding leaves singular values above 1e-6 (components of some 100 rounded to float), while
// a direction of 1% of the functions' size is new. Twelve atoms, x only: the four
// projections of a 2-dimensional irrep are the columns (a, b) = 11, 12, 21, 22 given here.
TEST_F(ModalisBasisProjection, DependenceAtTheRoundingOfTheProjections) {
    const auto p = [](int n) { return double(n % 3 - 1); };
    const auto q = [](int n) { return n % 4 < 2 ? 1.0 : -1.0; };
    const auto r = [](int n) { return n <= 6 ? 1.0 : 0.0; };
    struct Case {
        const char* name;
        std::function<double(int)> third;  // column 21; 11 = 100 p, 12 = 100 q, 22 = 100 r
        int count;
    } cases[] = {
        {"p/3 + 2q/3 rounded to float", [&](int n) { return 100.0 * (p(n) / 3.0 + 2.0 * q(n) / 3.0); }, 3},
        {"p + q, exact", [&](int n) { return 100.0 * (p(n) + q(n)); }, 3},
        {"p/3 + 2q/3 and a unit on atom 1", [&](int n) { return 100.0 * (p(n) / 3.0 + 2.0 * q(n) / 3.0) + (n == 1); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Fill_Star(12, 2, [&](int a, int b, int n) {
            if (a == 2 && b == 1) return c.third(n);
            return 100.0 * (a == 1 ? (b == 1 ? p(n) : q(n)) : r(n));
        }, X_Only);
        Run_Site();
        EXPECT_EQ(Modalis::State().Basis_Count, c.count);
        TearDown();
    }
}

// The tolerance is 0.002 for the basis functions whatever was set before, and the one in
// force is given back: the same site gives the same files after any earlier setting.
TEST_F(ModalisBasisProjection, ToleranceIsSetPerSiteAndGivenBack) {
    Group_Case g = P1bar(true);
    g.irreps = {{1, {Scalar(1.0015), Scalar(0.5)}}};
    std::string files[3];
    const float before[3] = {0.001f, 0.0005f, 0.01f};
    for (int r = 0; r < 3; ++r) {
        SetUp();
        Install(g, {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}});
        Modalis::State().Nu_Gamma[0] = 3;
        num::Set_Comparison_Tolerance(before[r]);
        Run_Site();
        EXPECT_EQ(num::Numerics_Tolerance, before[r]);
        files[r] = Read_File("job.mdl") + Read_File("job.rfb");
        TearDown();
    }
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[0], files[2]);
    EXPECT_NE(files[0].find("BASR   1  0  0"), std::string::npos) << files[0];  // 1.0015 counted as 1
}

TEST_F(ModalisBasisProjection, SiteTablesOutsideTheirBoundsAreFatal) {
    Install(P1bar(false), {{0.1, 0.2, 0.3}, {0.9, 0.8, 0.7}});
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* message;
    } cases[] = {
        {"image atom 0", [] { Modalis::State().Image_Atom[1][0] = 0; }, " => Operator  2 carries atom 1 of site  1 onto atom 0"},
        {"image beyond the site", [] { Modalis::State().Image_Atom[1][0] = 3; }, "onto atom 3, which the site does not hold"},
        {"49 operators", [] { Modalis::State().Num_Ops = 49; }, " => The working group has 49 operators"},
        {"25 irreps", [] { Modalis::State().Num_Irreps = 25; }, " => The working group has 25 irreps"},
        {"no atoms", [] { Modalis::State().Site_Atom_Count[0] = 0; }, " => Site  1 has 0 atoms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto saved_image = Modalis::State().Image_Atom;
        const int ops = Modalis::State().Num_Ops, irreps = Modalis::State().Num_Irreps, atoms = Modalis::State().Site_Atom_Count[0];
        c.spoil();
        EXPECT_THROW(Run_Site(), Modalis::Fatal_End);
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
        Modalis::State().Image_Atom = saved_image;
        Modalis::State().Num_Ops = ops;
        Modalis::State().Num_Irreps = irreps;
        Modalis::State().Site_Atom_Count[0] = atoms;
    }
}

}  // namespace
