// The members of G_k and the generator chain: the centring rules of membership, the chain
// of invariant subgroups of index 2 or 3 checked by conjugation here, and the stand-alone form.
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/symmetry/space_group_constructor.hpp"
#include "tests/tools/modalis/group/group_test_support.hpp"

namespace {

using namespace Modalis;
namespace SGO = LTMD_Space_Group_Operations;

using Modalis_Group_Test::Op;
using Modalis_Group_Test::Unit;

// Number of members of G_k among the identity and one more representative.
int Members(const Mat3<int>& rotation, const Vec3<float>& k, const std::string& symbol, const std::string& type = "P") {
    Augmented_List reps{};
    reps[1] = Op(Unit);
    reps[2] = Op(rotation);
    State().Lattice_Symbol = symbol;
    State().Space_Group.Lattice_Type = type;
    int nk = 0;
    Little_Group_Chain(reps, 2, k, nk);
    return nk;
}

TEST(ModalisChain, MembershipFollowsTheReciprocalLatticeOfTheCentredCell) {
    const Mat3<int> two_z{{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
    const Mat3<int> minus_one{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    struct Row {
        Mat3<int> rotation;
        Vec3<float> k;
        const char* symbol;
        const char* type;
        int members;
    };
    const std::vector<Row> rows = {
        {two_z, {0.5f, 0, 0}, "OC", "C", 1},              // k R - k = (-1,0,0): n1 + n2 odd
        {two_z, {0.5f, 0, 0}, "OP", "P", 2},              // the same rotation in the primitive cell
        {two_z, {0.5f, 0.5f, 0}, "OC", "C", 2},           // (-1,-1,0)
        {minus_one, {0.5f, 0.5f, 0.5f}, "CI", "I", 1},    // (-1,-1,-1): odd sum
        {minus_one, {1, 0, 0}, "CI", "I", 2},             // (-2,0,0)
        {minus_one, {0.5f, 0.5f, 0.5f}, "CF", "F", 2},    // all odd
        {minus_one, {0.5f, 0, 0}, "CF", "F", 1},          // mixed parity
        {minus_one, {0, 0.5f, 0}, "OA", "A", 1},          // (0,-1,0): n2 + n3 odd
        {minus_one, {0, 0.5f, 0.5f}, "OA", "A", 2},
        {minus_one, {0.5f, 0, 0}, "OB", "B", 1},
        {minus_one, {0.5f, 0, 0.5f}, "OB", "B", 2},
        {minus_one, {0.5f, 0.5f, 0.5f}, "HR", "R", 1},    // (-1,-1,-1): -1 + ... not 3m
        {minus_one, {0.5f, 0.5f, 0}, "HR", "R", 2},       // (-1,-1,0): 0
        {minus_one, {0.5f, 0.5f, 0.5f}, "HR", "P", 2},    // rhombohedral axes: primitive cell
        {minus_one, {0.500025f, 0, 0}, "AP", "P", 2},     // k R - k 0.00005 off an integer is accepted
        {minus_one, {0.5001f, 0, 0}, "AP", "P", 1},       // 0.0002 is not
        {minus_one, {0.13f, 0, 0}, "AP", "P", 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Members(row.rotation, row.k, row.symbol, row.type), row.members)
            << row.symbol << " " << row.type << " k=(" << row.k[0] << "," << row.k[1] << "," << row.k[2] << ")";
}

// The cosets of a space group, built through the program's own routine.
int Cosets(const std::string& symbol, Augmented_List& reps) {
    std::array<int, Max_Generators + 1> starts{};
    int ngen = 0, n = 0;
    Space_Group_Coset_Representatives(Result_Unit, symbol, 1, starts, ngen, n, reps, false);
    State().Lattice_Symbol = State().Space_Group.Lattice_Symbol;
    for (auto& c : State().Lattice_Symbol) c = char(std::toupper(static_cast<unsigned char>(c)));
    return n;
}

bool Same_Rotation(const Augmented_Op& a, const Augmented_Op& b) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i][j] != b[i][j]) return false;
    return true;
}

Augmented_Op Times(const Augmented_Op& a, const Augmented_Op& b) {
    Augmented_Op c{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int l = 0; l < 4; ++l) c[i][j] += a[i][l] * b[l][j];
    return c;
}

// Rotation-level inverse: the transpose-free way, R^-1 = R^(order - 1).
Augmented_Op Inverse_Rotation(const Augmented_Op& a) {
    Augmented_Op p = a, prev = Op(Unit);
    while (!Same_Rotation(p, Op(Unit))) {
        prev = p;
        p = Times(p, a);
    }
    return prev;
}

// Along the chain every G_(s-1) is invariant in G_s (g^-1 h g in G_(s-1) for each of its
// elements h), the index is 2 or 3, G_s = H + gH (+ g^2 H) position by position, and the proper
// generators come before the improper one.
TEST(ModalisChain, ChainOfInvariantSubgroupsOfIndexTwoOrThree) {
    const std::vector<Vec3<float>> ks = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 0.27f}, {1, 0, 0}};
    for (int number = 1; number <= 230; ++number)
        for (const auto& k : ks) {
            SCOPED_TRACE("group " + std::to_string(number) + " k=(" + std::to_string(k[0]) + "," +
                         std::to_string(k[1]) + "," + std::to_string(k[2]) + ")");
            Augmented_List reps{};
            const int n = Cosets(std::to_string(number), reps);
            State().Gk_Elements = {};
            int nk = 0;
            Little_Group_Chain(reps, n, k, nk);
            const int gens = State().Gk_Num_Generators;
            ASSERT_LE(gens, Max_Generators);
            EXPECT_EQ(State().Gk_Chain_Start[0], 1);
            bool improper_seen = false;
            for (int s = 1; s <= gens; ++s) {
                const int a = State().Gk_Chain_Start[std::size_t(s)];
                const int h = a - 1;
                const int gs = s < gens ? State().Gk_Chain_Start[std::size_t(s + 1)] - 1 : nk;
                ASSERT_TRUE(gs == 2 * h || gs == 3 * h) << "step " << s;
                const Augmented_Op& g = State().Gk_Elements[std::size_t(a)];
                const bool proper = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                                        g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                                        g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]) > 0;
                EXPECT_FALSE(proper && improper_seen) << "a proper generator after the improper one";
                improper_seen = improper_seen || !proper;
                const Augmented_Op gi = Inverse_Rotation(g);
                for (int i = 1; i <= h; ++i) {
                    const Augmented_Op c = Times(Times(gi, State().Gk_Elements[std::size_t(i)]), g);
                    bool inside = false;
                    for (int u = 1; u <= h; ++u) inside = inside || Same_Rotation(c, State().Gk_Elements[std::size_t(u)]);
                    EXPECT_TRUE(inside) << "step " << s << ": conjugate of element " << i << " leaves H";
                }
                for (int m = 1; m * h < gs; ++m)
                    for (int i = 1; i <= h; ++i)
                        EXPECT_EQ(State().Gk_Elements[std::size_t(m * h + i)], Times(g, State().Gk_Elements[std::size_t((m - 1) * h + i)]));
            }
            if (gens == 0) {
                EXPECT_EQ(nk, 1);
                EXPECT_EQ(State().Gk_Chain_Start[1], 1);
            }
        }
}

// With k = 0 in a group of point group 432 the chain is 2 (axis), 2 (axis), 3, 2 (diagonal);
// in m-3m the inversion comes last.
TEST(ModalisChain, CubicChainOrder) {
    struct Row {
        const char* symbol;
        std::vector<int> starts;
        int order;
    };
    for (const Row& row : {Row{"P 4 3 2", {2, 3, 5, 13}, 24}, Row{"P m -3 m", {2, 3, 5, 13, 25}, 48},
                           Row{"F m -3 m", {2, 3, 5, 13, 25}, 48}}) {
        Augmented_List reps{};
        const int n = Cosets(row.symbol, reps);
        int nk = 0;
        Little_Group_Chain(reps, n, {0.0f, 0.0f, 0.0f}, nk);
        EXPECT_EQ(nk, row.order) << row.symbol;
        ASSERT_EQ(State().Gk_Num_Generators, int(row.starts.size())) << row.symbol;
        for (std::size_t s = 0; s < row.starts.size(); ++s) EXPECT_EQ(State().Gk_Chain_Start[s + 1], row.starts[s]) << row.symbol;
        const auto& g = State().Gk_Elements;
        EXPECT_EQ(g[2][0][0] + g[2][1][1] + g[2][2][2], -1);   // two-fold about a cell axis
        EXPECT_EQ(g[5][0][0] + g[5][1][1] + g[5][2][2], 0);    // three-fold
        EXPECT_EQ(g[13][0][0] + g[13][1][1] + g[13][2][2], -1);
        EXPECT_NE(g[13][0][1] + g[13][1][0] + g[13][0][2] + g[13][2][0] + g[13][1][2] + g[13][2][1], 0);  // diagonal axis
    }
}

// The stand-alone form writes its heading and the generators, and names the identity as the
// one generator of the trivial group.
TEST(ModalisChain, StandAloneFormAndItsReport) {
    Augmented_List reps{};
    const int n = Cosets("P 1 21/c 1", reps);
    {
        Modalis_Group_Test::Result_File file;
        Little_Group_Chain_Result chain;
        const auto& [starts, gens, nk, elements] = chain;
        Little_Group_Generators(Result_Unit, "mP", "Z", {0.0f, 0.0f, 0.5f}, n, reps, chain);
        EXPECT_EQ(gens, 2);
        EXPECT_EQ(nk, 4);
        EXPECT_EQ(starts[1], 2);
        EXPECT_EQ(starts[2], 3);
        const std::vector<std::string> expected = {
            " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT Z ", "",
            " The little group can be generated from the following 2 elements:-", "",
            "  => GENk(1): -x,y+1/2,-z+1/2", "  => GENk(2): -x,-y,-z"};
        EXPECT_EQ(file.Lines(), expected);
    }
    {
        Modalis_Group_Test::Result_File file;
        Little_Group_Chain_Result chain;
        const auto& [starts, gens, nk, elements] = chain;
        Little_Group_Generators(Result_Unit, "MP", "GP", {0.1f, 0.2f, 0.3f}, n, reps, chain);
        EXPECT_EQ(gens, 1);
        EXPECT_EQ(nk, 1);
        EXPECT_EQ(starts[1], 1);
        const std::vector<std::string> expected = {
            " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT GP", "",
            " The little group can be generated from the following elements: ", "", "  => GENk(1): x,y,z"};
        EXPECT_EQ(file.Lines(), expected);
    }
}

}  // namespace
