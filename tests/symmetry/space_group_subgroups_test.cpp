// Translationengleiche subgroups and multiplication tables.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "library/symmetry/space_group.hpp"

namespace sg = LTMD_Space_Group_Operations;

namespace {

sg::Symmetry_Group_Type built(const char* symbol) {
    sg::Symmetry_Group_Type g;
    sg::Set_SpaceGroup(symbol, g);
    EXPECT_FALSE(sg::Space_Group_Error) << symbol << ": " << sg::Space_Group_Error_Message;
    return g;
}

std::set<std::string> operator_set(const sg::Symmetry_Group_Type& g) {
    return {g.SYMOPSYMB.begin(), g.SYMOPSYMB.begin() + g.Multiplicity};
}

void expect_subgroup_count(const char* group, int expected) {
    const sg::Symmetry_Group_Type parent = built(group);
    std::vector<sg::Symmetry_Group_Type> subgroups(128);
    int count = 0;
    sg::Translationengleiche_Subgroups(parent, subgroups, count);
    EXPECT_EQ(count, expected) << group;
    // Distinct groups, each of an order dividing the parent's, the parent among them.
    std::set<std::set<std::string>> seen;
    bool parent_found = false;
    for (int k = 0; k < count; ++k) {
        const sg::Symmetry_Group_Type& h = subgroups[std::size_t(k)];
        ASSERT_GT(h.Multiplicity, 0) << group << " subgroup " << k + 1;
        EXPECT_EQ(parent.Multiplicity % h.Multiplicity, 0) << group << " subgroup " << k + 1;
        EXPECT_EQ(std::set<std::string>(h.SYMOPSYMB.begin(), h.SYMOPSYMB.end()).size(), std::size_t(h.Multiplicity))
            << group << " subgroup " << k + 1 << " lists an operator twice";
        EXPECT_TRUE(seen.insert(operator_set(h)).second) << group << " subgroup " << k + 1 << " repeated";
        parent_found = parent_found || operator_set(h) == operator_set(parent);
    }
    EXPECT_TRUE(parent_found) << group;
}

// The translationengleiche subgroups of a group correspond one to one to the subgroups of its
// point group; the counts below come from closing every set of at most three point operations
// (an independent enumeration): 2/m 5, mmm 16, 4/mmm 35, 6/mmm 54, -3m 16, -3 4, m-3 26, 432 30.
TEST(Subgroups, CountsEqualThoseOfThePointGroup) {
    const struct {
        const char* group;
        int count;
    } cases[] = {{"P 1", 1},  {"P -1", 2},   {"P 1 2/m 1", 5},  {"P m m m", 16}, {"P 4/m m m", 35},
                 {"P 6/m m m", 54}, {"R -3 m", 16}, {"P 4 3 2", 30}, {"C m c m", 16}};
    for (const auto& c : cases) expect_subgroup_count(c.group, c.count);
}

// In -3 and m-3 the three-fold rotoinversions are generators whose powers hold the inversion.
TEST(Subgroups, RotoinversionGenerators) {
    expect_subgroup_count("P -3", 4);
    expect_subgroup_count("P m -3", 26);
}

TEST(Subgroups, OrderOfP2mAndMembership) {
    const sg::Symmetry_Group_Type parent = built("P 1 2/m 1");
    std::vector<sg::Symmetry_Group_Type> subgroups(48);
    int count = 0;
    std::vector<std::vector<bool>> member(4, std::vector<bool>(48, true));
    sg::Translationengleiche_Subgroups(parent, subgroups, count, &member);
    ASSERT_EQ(count, 5);
    // Lattice alone, with the inversion, the two-fold, the two-fold with the inversion, the mirror.
    const std::vector<std::set<std::string>> expected = {{"x,y,z"},
                                                         {"x,y,z", "-x,-y,-z"},
                                                         {"x,y,z", "-x,y,-z"},
                                                         {"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"},
                                                         {"x,y,z", "x,-y,z"}};
    const int index[] = {4, 2, 2, 1, 2};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(operator_set(subgroups[std::size_t(k)]), expected[std::size_t(k)]) << k + 1;
        EXPECT_EQ(parent.Multiplicity / subgroups[std::size_t(k)].Multiplicity, index[k]);
    }
    ASSERT_EQ(parent.SYMOPSYMB, (std::vector<std::string>{"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"}));
    const bool table[4][5] = {{true, true, true, true, true},
                              {false, false, true, true, false},
                              {false, true, false, true, false},
                              {false, false, false, true, true}};
    for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 48; ++k) EXPECT_EQ(member[std::size_t(j)][std::size_t(k)], k < 5 && table[j][k]) << j << " " << k;
}

TEST(Subgroups, CentredParentKeepsItsCentring) {
    const sg::Symmetry_Group_Type parent = built("C 1 2/c 1");
    std::vector<sg::Symmetry_Group_Type> subgroups(48);
    int count = 0;
    sg::Translationengleiche_Subgroups(parent, subgroups, count);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(operator_set(subgroups[0]), (std::set<std::string>{"x,y,z", "x+1/2,y+1/2,z"}));
    EXPECT_EQ(subgroups[0].IT_Number, 1);
    for (int k = 0; k < count; ++k) {
        EXPECT_EQ(subgroups[std::size_t(k)].Lattice_Type, "C") << k + 1;
        EXPECT_TRUE(operator_set(subgroups[std::size_t(k)]).count("x+1/2,y+1/2,z")) << k + 1;
    }
}

TEST(Subgroups, FullResultArrayStopsTheSearch) {
    const sg::Symmetry_Group_Type parent = built("P 1 2/m 1");
    std::vector<sg::Symmetry_Group_Type> subgroups(3);
    int count = 0;
    std::vector<std::vector<bool>> member(4, std::vector<bool>(3, true));
    sg::Translationengleiche_Subgroups(parent, subgroups, count, &member);
    EXPECT_EQ(count, 3);
    for (const auto& row : member)
        for (bool v : row) EXPECT_TRUE(v);
    EXPECT_EQ(operator_set(subgroups[2]), (std::set<std::string>{"x,y,z", "-x,y,-z"}));
}

// A subgroup built from its generators lists its operators in its own order: P -4 of P -4 3 m
// holds -y,x,-z before -x,-y,z, the parent the other way round. The membership column of every
// subgroup must still name exactly the parent operators the subgroup holds.
TEST(Subgroups, MembershipOfSubgroupsListedInAnotherOrder) {
    for (const char* symbol : {"P -4 3 m", "I a -3"}) {
        const sg::Symmetry_Group_Type parent = built(symbol);
        std::vector<sg::Symmetry_Group_Type> subgroups(128);
        int count = 0;
        std::vector<std::vector<bool>> member(std::size_t(parent.Multiplicity), std::vector<bool>(128));
        sg::Translationengleiche_Subgroups(parent, subgroups, count, &member);
        ASSERT_GT(count, 10) << symbol;
        for (int k = 0; k < count; ++k) {
            std::set<std::string> marked;
            for (int j = 0; j < parent.Multiplicity; ++j)
                if (member[std::size_t(j)][std::size_t(k)]) marked.insert(parent.SYMOPSYMB[std::size_t(j)]);
            EXPECT_EQ(marked, operator_set(subgroups[std::size_t(k)])) << symbol << " subgroup " << k + 1 << " "
                                                                       << subgroups[std::size_t(k)].HM_Symbol;
        }
    }
}

bool latin_square(const LTMD::Matrix<int>& t, int n) {
    for (int i = 0; i < n; ++i) {
        std::set<int> row, column;
        for (int j = 0; j < n; ++j) {
            row.insert(t(i, j));
            column.insert(t(j, i));
        }
        if (int(row.size()) != n || int(column.size()) != n || *row.begin() != 1 || *row.rbegin() != n) return false;
    }
    return true;
}

TEST(MultiplicationTable, ReducedAndFullTables) {
    sg::Clear_Space_Group_Error();
    LTMD::Matrix<int> t(8, 8, -1);
    sg::Group_Multiplication_Table(built("P -1"), t);
    EXPECT_EQ(t(0, 0), 1);
    EXPECT_EQ(t(0, 1), 2);
    EXPECT_EQ(t(1, 0), 2);
    EXPECT_EQ(t(1, 1), 1);
    EXPECT_EQ(t(2, 2), 0);  // the rest of the table is zeroed

    // P 21/c: screws and glides square to lattice translations.
    sg::Group_Multiplication_Table(built("P 1 21/c 1"), t);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_TRUE(latin_square(t, 4));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t(i, i), 1);

    const sg::Symmetry_Group_Type c2c = built("C 1 2/c 1");
    sg::Group_Multiplication_Table(c2c, t);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_TRUE(latin_square(t, 4));
    EXPECT_EQ(t(4, 4), 0);
    sg::Group_Multiplication_Table(c2c, t, true);
    EXPECT_FALSE(sg::Space_Group_Error);
    EXPECT_TRUE(latin_square(t, 8));
    // The centring translation (operator 5) composed with itself is a lattice translation.
    EXPECT_EQ(t(4, 4), 1);
    EXPECT_EQ(t(4, 0), 5);
}

TEST(MultiplicationTable, UnbuiltGroupNonClosedListAndSmallTable) {
    sg::Clear_Space_Group_Error();
    LTMD::Matrix<int> t(4, 4, 9);
    sg::Group_Multiplication_Table(sg::Symmetry_Group_Type{}, t);
    EXPECT_FALSE(sg::Space_Group_Error);
    for (int v : t.data) EXPECT_EQ(v, 0);

    sg::Symmetry_Group_Type g = built("P 1 2/m 1");
    g.SYMOP[1].Translation = {0.0f, 0.25f, 0.0f};  // no longer closed
    sg::Group_Multiplication_Table(g, t);
    EXPECT_TRUE(sg::Space_Group_Error);
    EXPECT_EQ(sg::Space_Group_Error_Message,
              " Problems constructing the multiplication Table of the space group: " + g.HM_Symbol);

    sg::Clear_Space_Group_Error();
    LTMD::Matrix<int> small(2, 2, 9);
    sg::Group_Multiplication_Table(built("P m m m"), small);
    EXPECT_TRUE(sg::Space_Group_Error);
    for (int v : small.data) EXPECT_EQ(v, 0);
}

// The Z centring of the table is that of the group itself, also when another group was built
// since: a 4-fold screw of c/4 in the lattice of (0,0,1/2) squares to a centring translation.
TEST(MultiplicationTable, ZCentringOfTheGroupAfterAnotherBuild) {
    const std::vector<std::string> generators = {"-x,-y,z+1/4", "x,y,z+1/2"};
    sg::Symmetry_Group_Type z;
    sg::Set_SpaceGroup("", z, generators, int(generators.size()), "GEN");
    ASSERT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
    ASSERT_EQ(z.Lattice_Type, "Z");
    ASSERT_EQ(z.Num_Ops, 2);
    (void)built("P 1");
    LTMD::Matrix<int> t(2, 2);
    sg::Clear_Space_Group_Error();
    sg::Group_Multiplication_Table(z, t);
    EXPECT_FALSE(sg::Space_Group_Error) << sg::Space_Group_Error_Message;
    EXPECT_EQ(t.data, (std::vector<int>{1, 2, 2, 1}));
}

}  // namespace

namespace {

// The Hall symbol beside each subgroup builds that subgroup, or there is none: the derivation
// once gave 62 of the 192 subgroups of these groups the symbol of another group ("P 2" for a
// group of four operators, with its twofolds along the face diagonals).
TEST(Subgroups, HallSymbolsNameTheSubgroupTheyStandBeside) {
    for (const char* group : {"P 4/m m m", "P 6/m m m", "F m -3 m", "I 41/a m d", "P m -3"}) {
        const sg::Symmetry_Group_Type parent = built(group);
        std::vector<sg::Symmetry_Group_Type> subgroups(128);
        int count = 0;
        sg::Translationengleiche_Subgroups(parent, subgroups, count);
        int named = 0;
        for (int k = 0; k < count; ++k) {
            const sg::Symmetry_Group_Type& h = subgroups[std::size_t(k)];
            if (h.Hall_Symbol.empty()) continue;
            ++named;
            sg::Symmetry_Group_Type again;
            sg::Set_SpaceGroup(h.Hall_Symbol, again, std::nullopt, std::nullopt, "HAL");
            EXPECT_FALSE(sg::Space_Group_Error) << group << ": " << h.Hall_Symbol << ": " << sg::Space_Group_Error_Message;
            EXPECT_EQ(operator_set(again), operator_set(h)) << group << ": subgroup " << k + 1 << ", " << h.Hall_Symbol;
        }
        // The tabulated subgroups (the parent and P 1 among them) keep their symbols.
        EXPECT_GE(named, 2) << group;
    }
}

}  // namespace
