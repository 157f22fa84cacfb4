// The intertwining matrix of an irrep equivalent to its conjugate, and the elimination that
// finds it.
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "tests/tools/modalis/group/group_test_support.hpp"

namespace {

using namespace Modalis;

// A two-dimensional irrep of H in buffer 1 given on its two generators (elements 2 and 3),
// as (modulus, phase in 24ths) pairs; each generator is its own conjugate up to `shift`.
struct Fixture {
    Fixture() {
        State().Irrep_Mat_Mod.assign(1, Built_Matrices{});
        State().Irrep_Mat_Phase.assign(1, Built_Matrices{});
        chain[0] = 1;
        chain[1] = 2;
        chain[2] = 3;
        index[1][1] = 2;
        index[1][2] = 3;
    }
    ~Fixture() {
        State().Irrep_Mat_Mod.clear();
        State().Irrep_Mat_Phase.clear();
    }
    void Set(int element, int row, int col, float modulus, float phase) {
        State().Irrep_Mat_Mod[0][0][std::size_t(element - 1)][0][std::size_t(row)][std::size_t(col)] = modulus;
        State().Irrep_Mat_Phase[0][0][std::size_t(element - 1)][0][std::size_t(row)][std::size_t(col)] = phase;
    }
    void Solve(int p) {
        Intertwining_Matrix({2, 2, 1, chain, index, 1, p, shift}, mod, phase, row, col, ref);
    }
    std::array<int, Max_Generators + 1> chain{};
    std::array<std::array<int, Max_Irreps>, 3> index{};
    std::array<std::array<float, Max_Irreps>, 3> shift{};
    Mat3<float> mod{}, phase{};
    int row = 0, col = 0;
    float ref = -1.0f;
};

double Turn_Difference(double a, double b) { return std::fabs(std::fmod(a - b + 36.0, 24.0) - 12.0); }

// D(h1) = diag(1, -1), D(h2) = [[0, 1], [1, 0]] and D^g = D: only multiples of the unit matrix
// commute with both, so U is the unit matrix times a phase; U^2 fixes the reference (1, 1).
TEST(ModalisIntertwiner, SelfConjugateIrrepGivesAMultipleOfTheUnitMatrix) {
    for (const float noise : {0.0f, 5e-7f}) {
        Fixture f;
        f.Set(2, 0, 0, 1.0f, 0.0f);
        f.Set(2, 1, 1, 1.0f, 12.0f);
        f.Set(2, 0, 1, noise, 3.0f);  // rounding noise below 1e-6 does not disturb the pivots
        f.Set(3, 0, 1, 1.0f, 0.0f);
        f.Set(3, 1, 0, 1.0f, 0.0f);
        f.Solve(2);
        EXPECT_NEAR(f.mod[0][0], 1.0f, 1e-5);
        EXPECT_NEAR(f.mod[1][1], 1.0f, 1e-5);
        EXPECT_NEAR(f.mod[0][1], 0.0f, 1e-5);
        EXPECT_NEAR(f.mod[1][0], 0.0f, 1e-5);
        EXPECT_LT(Turn_Difference(f.phase[0][0], f.phase[1][1]), 1e-4);
        EXPECT_EQ(f.row, 1);
        EXPECT_EQ(f.col, 1);
        EXPECT_LT(Turn_Difference(f.ref, 2.0 * f.phase[0][0]), 1e-4);
        EXPECT_EQ(f.mod[2][2], 0.0f);
    }
}

// D(h1) = diag(i, -i) whose conjugate is -D(h1) (shift 12), D(h2) = [[0, 1], [1, 0]] its own
// conjugate: U is anti-diagonal with equal entries and U^2 is diagonal, reference (1, 1).
TEST(ModalisIntertwiner, SwappedDiagonalGivesAnAntiDiagonalMatrix) {
    Fixture f;
    f.Set(2, 0, 0, 1.0f, 6.0f);
    f.Set(2, 1, 1, 1.0f, 18.0f);
    f.shift[1][1] = 12.0f;
    f.Set(3, 0, 1, 1.0f, 0.0f);
    f.Set(3, 1, 0, 1.0f, 0.0f);
    f.Solve(2);
    EXPECT_NEAR(f.mod[0][0], 0.0f, 1e-5);
    EXPECT_NEAR(f.mod[1][1], 0.0f, 1e-5);
    EXPECT_NEAR(f.mod[0][1], 1.0f, 1e-5);
    EXPECT_NEAR(f.mod[1][0], 1.0f, 1e-5);
    EXPECT_LT(Turn_Difference(f.phase[0][1], f.phase[1][0]), 1e-4);
    EXPECT_EQ(f.row, 1);
    EXPECT_EQ(f.col, 1);
    EXPECT_LT(Turn_Difference(f.ref, 2.0 * f.phase[0][1]), 1e-4);
}

// No matrix intertwines D with an inequivalent representation: the run ends.
TEST(ModalisIntertwiner, InequivalentConjugateIsFatal) {
    Fixture f;
    f.Set(2, 0, 0, 1.0f, 0.0f);
    f.Set(2, 1, 1, 1.0f, 12.0f);
    f.Set(3, 0, 1, 1.0f, 0.0f);
    f.Set(3, 1, 0, 1.0f, 0.0f);
    f.index[1][1] = 1;  // the conjugate of h1 taken as the identity: D^g(h1) = 1
    f.Set(1, 0, 0, 1.0f, 0.0f);
    f.Set(1, 1, 1, 1.0f, 0.0f);
    Modalis_Group_Test::Expect_Fatal([&] { f.Solve(2); }, "not equivalent to its conjugate");
}

// Gauss-Jordan on a complex 3 x 3 system of rank 2 whose null space is (1, 1, -1).
TEST(ModalisIntertwiner, EliminationRankAndNullVector) {
    static Complex_System s;
    const std::complex<double> i(0.0, 1.0);
    s.a[0][0] = 1.0;
    s.a[0][1] = 2.0;
    s.a[0][2] = 3.0;
    s.a[1][0] = 2.0 * i;
    s.a[1][1] = 4.0 * i;
    s.a[1][2] = 6.0 * i;
    s.a[2][0] = 1.0;
    s.a[2][2] = 1.0;
    int rank = -1;
    Pivot_List pivots{};
    Eliminate_Complex_System(s, 3, 3, rank, pivots);
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(pivots[0], 0);
    EXPECT_EQ(pivots[1], 1);
    // x_free = -1 at column 2, the pivots from the reduced rows: x = (1, 1, -1)
    EXPECT_NEAR(std::abs(s.a[0][2] - 1.0), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(s.a[1][2] - 1.0), 0.0, 1e-12);
    Complex_Block block{};
    Null_Space_Vectors(s, 3, rank, pivots, 1, block);
    EXPECT_NEAR(std::abs(block[0][0] - 1.0), 0.0, 1e-12);  // (1) normalised by its own modulus
}

}  // namespace
