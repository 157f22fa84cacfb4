// Group of a propagation vector: equivalence tests, Gk and the star checked against the
// orbit-stabilizer relation and known stars, the space group of Gk and the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Propagation_Vectors;
using LTMD_Space_Group_Operations::Set_SpaceGroup;

Symmetry_Group_Type Group(const std::string& symbol) {
    Symmetry_Group_Type g;
    Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error)
        << symbol << ": " << LTMD_Space_Group_Operations::Space_Group_Error_Message;
    return g;
}

int Visited(const Symmetry_Group_Type& g) { return g.Centric_Code == 1 ? g.Num_Ops : 2 * g.Num_Ops; }

Vec3<float> Times(const Vec3<float>& k, const Symmetry_Group_Type& g, int op) {
    const auto& r = g.SYMOP[std::size_t(op - 1)].Rotation;
    Vec3<float> out{};
    for (int j = 0; j < 3; ++j) out[j] = k[0] * r[0][j] + k[1] * r[1][j] + k[2] * r[2][j];
    return out;
}

class Kvector_Group : public ::testing::Test {
protected:
    void SetUp() override { LTMD_Numerics::Reset_Comparison_Tolerance(); }
};

TEST_F(Kvector_Group, EquivalenceOfKAndMinusKByLattice) {
    struct Case {
        Vec3<float> k;
        const char* lattice;
        bool equivalent;
    };
    const Case cases[] = {
        {{0.5f, 0.0f, 0.0f}, "P", true},   {{0.5f, 0.0f, 0.0f}, "I", false}, {{0.5f, 0.5f, 0.0f}, "C", true},
        {{0.5f, 0.5f, 0.0f}, "  c", true}, {{0.5f, 0.0f, 0.0f}, "C", false}, {{0.5f, 0.5f, 0.5f}, "F", true},
        {{0.5f, 0.5f, 0.0f}, "F", false},  {{0.0f, 0.0f, 1.5f}, "R", true},  {{0.0f, 0.0f, 0.5f}, "R", false},
        {{0.0f, 0.5f, 0.5f}, "A", true},   {{0.5f, 0.0f, 0.5f}, "B", true},  {{0.5f, 0.0f, 0.0f}, "B", false},
        {{0.3f, 0.0f, 0.0f}, "P", false},  {{0.5f, 0.0f, 0.0f}, "Z", false}, {{0.0f, 0.0f, 0.0f}, "", false},
        {{0.5f, 0.5f, 0.0f}, "i", true},  {{0.5f, 0.5f, 0.5f}, "I", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(K_Minus_K_Equivalence_Test(c.k, c.lattice), c.equivalent)
            << c.k[0] << "," << c.k[1] << "," << c.k[2] << " " << c.lattice;
        const Vec3<float> minus{-c.k[0], -c.k[1], -c.k[2]};
        EXPECT_EQ(K_Vectors_Equivalent(c.k, minus, c.lattice), c.equivalent);
    }
    EXPECT_TRUE(K_Vectors_Equivalent({0.25f, 0.0f, 0.0f}, {1.25f, 1.0f, 0.0f}, "C"));
    EXPECT_FALSE(K_Vectors_Equivalent({0.25f, 0.0f, 0.0f}, {1.25f, 0.0f, 0.0f}, "C"));
}

// Orbit-stabilizer: |Gk| |star| = number of operators visited; every operator of Gk keeps k,
// every operator of a coset takes k to its arm, the arms are pairwise distinct.
TEST_F(Kvector_Group, StarAndLittleGroupSatisfyOrbitStabilizer) {
    struct Case {
        const char* group;
        Vec3<float> k;
        int arms;  // known size of the star
    };
    const Case cases[] = {
        {"P n m a", {0.0f, 0.0f, 0.0f}, 1},       {"P n m a", {0.5f, 0.0f, 0.0f}, 1},
        {"P n m a", {0.1f, 0.2f, 0.3f}, 8},       {"F m -3 m", {1.0f, 0.0f, 0.0f}, 3},
        {"F m -3 m", {0.5f, 0.5f, 0.5f}, 4},      {"P m -3 m", {0.5f, 0.0f, 0.0f}, 3},
        {"P m -3 m", {0.1f, 0.2f, 0.3f}, 48},     {"P m -3 m", {0.5f, 0.5f, 0.5f}, 1},
        {"I 4/m m m", {0.0f, 0.0f, 1.0f}, 1},     {"P 4/m m m", {0.1f, 0.0f, 0.0f}, 4},
        {"P m m 2", {0.1f, 0.2f, 0.3f}, 4},       {"R -3 m", {0.0f, 0.0f, 1.5f}, 1},
        {"C 2/c", {0.0f, 1.0f, 0.0f}, 1},         {"P 63/m m c", {1.0f / 3.0f, 1.0f / 3.0f, 0.0f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const Symmetry_Group_Type g = Group(c.group);
        const std::string lattice = g.Lattice_Type;
        Kvector_Group_Record r;
        Build_Propagation_Vector_Group(c.k, g, r);
        EXPECT_EQ(r.Nk, c.arms);
        EXPECT_EQ(r.Ngk * r.Nk, Visited(g));
        EXPECT_EQ(r.P[0], 1);
        EXPECT_EQ(r.P[191], 1);
        for (int i = 2; i <= r.Ngk; ++i) {
            EXPECT_LT(r.P[std::size_t(i - 2)], r.P[std::size_t(i - 1)]);
            EXPECT_EQ(r.Co[std::size_t(i - 1)][0], r.P[std::size_t(i - 1)]);
            EXPECT_TRUE(K_Vectors_Equivalent(Times(c.k, g, r.P[std::size_t(i - 1)]), c.k, lattice));
        }
        for (int j = 1; j <= r.Nk; ++j) {
            const Vec3<float> arm = r.Star_K[std::size_t(j - 1)];
            for (int m = 1; m < j; ++m) EXPECT_FALSE(K_Vectors_Equivalent(arm, r.Star_K[std::size_t(m - 1)], lattice));
            if (j == 1) continue;
            EXPECT_EQ(r.Co[0][std::size_t(j - 1)], r.P[std::size_t(192 - j)]);
            int members = 0;
            for (int i = 0; i < 48 && r.Co[std::size_t(i)][std::size_t(j - 1)] != 0; ++i, ++members)
                EXPECT_TRUE(K_Vectors_Equivalent(Times(c.k, g, r.Co[std::size_t(i)][std::size_t(j - 1)]), arm, lattice));
            EXPECT_EQ(members, r.Ngk);  // every coset as large as Gk
        }
        EXPECT_EQ(r.K_Equiv_Minus_K, K_Minus_K_Equivalence_Test(c.k, lattice) || (g.Centric_Code != 1 &&
                                         K_Vectors_Equivalent(Times(c.k, g, g.Num_Ops + 1), c.k, lattice)));

        Kvector_Group_Record again;
        Build_Propagation_Vector_Group(c.k, g, again);
        EXPECT_EQ(again.Co, r.Co);
        EXPECT_EQ(again.P, r.P);
        EXPECT_TRUE(Vector_In_Star_Of_K(c.k, c.k, r));
    }
}

// Stars and little groups of 24 groups and 16 vectors computed from gemmi's operators and
// centring vectors by kvector_group_fixtures.py (classes of k R modulo the reciprocal lattice).
TEST_F(Kvector_Group, StarsAgreeWithIndependentComputationFromGemmiOperators) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/kvector_group_stars.txt");
    ASSERT_TRUE(in.good());
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto close = line.find('|');
        ASSERT_NE(close, std::string::npos) << line;
        const std::string hall = line.substr(0, close);
        std::istringstream fields(line.substr(close + 1));
        Vec3<float> k{};
        int ngk = 0, nk = 0, minus = 0;
        std::string name;
        fields >> k[0] >> k[1] >> k[2] >> ngk >> nk >> minus >> name;
        ASSERT_FALSE(fields.fail()) << line;
        SCOPED_TRACE(name + " k = " + std::to_string(k[0]) + "," + std::to_string(k[1]) + "," + std::to_string(k[2]));
        const Symmetry_Group_Type g = Group(hall);
        Kvector_Group_Record r;
        Build_Propagation_Vector_Group(k, g, r);
        EXPECT_EQ(r.Ngk, ngk);
        EXPECT_EQ(r.Nk, nk);
        EXPECT_EQ(r.K_Equiv_Minus_K, minus == 1);
        ++rows;
    }
    EXPECT_EQ(rows, 24 * 16);
}

TEST_F(Kvector_Group, ZeroVectorKeepsEveryOperator) {
    for (const char* symbol : {"P 1", "P -1", "P 21/c", "F d -3 m", "P 61 2 2"}) {
        const Symmetry_Group_Type g = Group(symbol);
        Kvector_Group_Record r;
        Build_Propagation_Vector_Group({0.0f, 0.0f, 0.0f}, g, r);
        EXPECT_EQ(r.Ngk, Visited(g)) << symbol;
        EXPECT_EQ(r.Nk, 1) << symbol;
        EXPECT_TRUE(r.K_Equiv_Minus_K) << symbol;
    }
}

TEST_F(Kvector_Group, StarMembershipWithAndWithoutMinusK) {
    // In P 2 (acentric) k = (0.5, 0.1, 0.5): the two-fold along b keeps k + (-1, 0, -1), so Gk is
    // the whole group; -k is not equivalent (2k is not integral).
    const Symmetry_Group_Type g2 = Group("P 1 2 1");
    Kvector_Group_Record r;
    const Vec3<float> k{0.5f, 0.1f, 0.5f};
    Build_Propagation_Vector_Group(k, g2, r);
    EXPECT_EQ(r.Ngk, 2);
    EXPECT_FALSE(r.K_Equiv_Minus_K);
    EXPECT_TRUE(Vector_In_Star_Of_K(k, {-0.5f, 0.1f, -0.5f}, r));
    EXPECT_FALSE(Vector_In_Star_Of_K(k, {-0.5f, -0.1f, -0.5f}, r, true));

    // k = (0.5, 0, 0) in P 2: -k equivalent; -k R for R in Gk counts with with_minus only.
    const Vec3<float> x{0.5f, 0.0f, 0.0f};
    Build_Propagation_Vector_Group(x, g2, r);
    EXPECT_TRUE(r.K_Equiv_Minus_K);
    EXPECT_TRUE(Vector_In_Star_Of_K(x, {-0.5f, 0.0f, 0.0f}, r));  // the two-fold gives -k itself
    EXPECT_FALSE(Vector_In_Star_Of_K(x, {0.5f, 0.0f, 0.00001f + 0.001f}, r, true));

    // With the centre at the origin the -k images are not added.
    const Symmetry_Group_Type g1 = Group("P -1");
    Build_Propagation_Vector_Group(x, g1, r);
    EXPECT_EQ(r.G.Centric_Code, 2);
    EXPECT_TRUE(Vector_In_Star_Of_K(x, {-0.5f, 0.0f, 0.0f}, r, true));  // the inversion is in Gk
    Build_Propagation_Vector_Group({0.2f, 0.0f, 0.0f}, Group("P 1"), r);
    EXPECT_FALSE(Vector_In_Star_Of_K({0.2f, 0.0f, 0.0f}, {-0.2f, 0.0f, 0.0f}, r, true));
}

TEST_F(Kvector_Group, SpaceGroupOfLittleGroupHasGkTimesCentring) {
    struct Case {
        const char* group;
        Vec3<float> k;
        int multiplicity;
    };
    const Case cases[] = {
        {"P n m a", {0.0f, 0.0f, 0.0f}, 8},    {"F m -3 m", {1.0f, 0.0f, 0.0f}, 64},
        {"F m -3 m", {0.5f, 0.5f, 0.5f}, 48},  {"P m m 2", {0.1f, 0.2f, 0.3f}, 1},
        {"I 4/m m m", {0.0f, 0.0f, 1.0f}, 32}, {"P m -3 m", {0.5f, 0.0f, 0.0f}, 16},
        // Gk without the inversion but with operators above it: the mirror of 2/m keeps a k in
        // its plane; the group of Gk once lost them (P 1 for P 1 2/m 1, P 1 21 1 for P n m a)
        {"P 1 2/m 1", {0.1f, 0.0f, 0.2f}, 2},  {"C 1 2/m 1", {0.1f, 0.0f, 0.2f}, 4},
        {"P n m a", {0.0f, 0.1f, 0.0f}, 4},    {"P 4/m m m", {0.1f, 0.0f, 0.0f}, 4},
        {"P 63/m m c", {0.1f, 0.2f, 0.0f}, 2}, {"P n n n:1", {0.1f, 0.2f, 0.0f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        const Symmetry_Group_Type g = Group(c.group);
        Kvector_Group_Record r;
        Build_Propagation_Vector_Group(c.k, g, r);
        Symmetry_Group_Type gk;
        Propagation_Vector_Space_Group(r, gk);
        EXPECT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error)
            << LTMD_Space_Group_Operations::Space_Group_Error_Message;
        EXPECT_EQ(gk.Multiplicity, c.multiplicity);
        EXPECT_EQ(gk.Multiplicity, r.Ngk * g.Num_Lattice_Points);
        EXPECT_EQ(gk.Lattice_Type, g.Lattice_Type);
    }
}

std::vector<std::string> Report_Lines(const Kvector_Group_Record& r) {
    const int unit = runtime::Free_Unit();
    test_support::Report_File file(unit, "kvector_report");
    EXPECT_TRUE(file.opened());
    Write_Propagation_Vector_Group(r, unit);
    std::vector<std::string> lines;
    std::string text = file.Output(), line;
    for (char ch : text) {
        if (ch == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(ch);
        }
    }
    return lines;
}

TEST_F(Kvector_Group, ReportOfCentricGroupToTheColumn) {
    Kvector_Group_Record r;
    Build_Propagation_Vector_Group({0.5f, 0.0f, 0.0f}, Group("P 1 21/c 1"), r);
    const std::vector<std::string> expected = {
        "",
        "      PROPAGATION VECTOR GROUP INFORMATION",
        "      ====================================",
        "",
        " => The input propagation vector is: K=(  0.5000  0.0000  0.0000 )",
        " => K .. IS .. equivalent to -K ",
        " => The operators following the k-vectors constitute the co-set decomposition G[Gk]",
        "    The list of equivalent k-vectors are also given on the right of operators.     ",
        " => The star of K is formed by the following   1 vectors:",
        "",
        "",
        "  Eqv. -K: k_1  = (  0.5000  0.0000  0.0000 )    Op: (  1) x,y,z",
    };
    const std::vector<std::string> lines = Report_Lines(r);
    ASSERT_GE(lines.size(), expected.size() + 3);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    // The coset of arm 1 lists Gk after the identity, symbols padded to the widest one.
    EXPECT_EQ(lines[expected.size()],
              std::string(49, ' ') + "Op: (  2) -x,y+1/2,-z+1/2  -> (  -0.5000  0.0000  0.0000 )");
    EXPECT_EQ(lines[expected.size() + 2],
              std::string(49, ' ') + "Op: (  4) x,-y+1/2,z+1/2   -> (   0.5000  0.0000  0.0000 )");
    EXPECT_NE(std::find(lines.begin(), lines.end(), " => G_k has the following symmetry operators: "), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "      1 SYMM(  1) = x,y,z"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "    to be real values.   "), lines.end());
}

TEST_F(Kvector_Group, ReportNamesArmsAndWarnsForAcentricGroups) {
    Kvector_Group_Record r;
    Build_Propagation_Vector_Group({0.1f, 0.2f, 0.3f}, Group("P m -3 m"), r);
    ASSERT_EQ(r.Nk, 48);
    std::vector<std::string> lines = Report_Lines(r);
    auto starts = [&](const std::string& prefix) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(starts("           k_9  = ("), 1);
    EXPECT_EQ(starts("           k_10 = ("), 1);
    EXPECT_EQ(starts("           k_48 = ("), 1);
    EXPECT_EQ(starts("  Eqv. -K: "), 1);  // the arm -k itself

    Build_Propagation_Vector_Group({0.1f, 0.2f, 0.3f}, Group("P m m 2"), r);
    lines = Report_Lines(r);
    ASSERT_GE(lines.size(), 6u);
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    const std::vector<std::string> expected = {
        "",
        " => The original space group is non-centrosymmetric and K is not equivalent to -K",
        "    If the vector k=-K does not appear within the arm of the K-vector, the propagation",
        "    vector k=-K should be included in applications where final vector components have ",
        "    to be real values.   ",
        "",
    };
    EXPECT_EQ(tail, expected);
}

TEST_F(Kvector_Group, RecordWithTruncatedOperatorListIsSafe) {
    // A group record whose counts exceed its operator list: operators not held are not visited.
    Symmetry_Group_Type g = Group("P m m m");
    g.SYMOP.resize(3);
    g.SYMOPSYMB.resize(3);
    Kvector_Group_Record r;
    Build_Propagation_Vector_Group({0.1f, 0.2f, 0.3f}, g, r);
    EXPECT_EQ(r.Ngk * r.Nk, 3);
    Symmetry_Group_Type gk;
    Propagation_Vector_Space_Group(r, gk);
    EXPECT_FALSE(Report_Lines(r).empty());
}

}  // namespace
