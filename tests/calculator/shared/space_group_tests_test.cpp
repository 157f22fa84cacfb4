// The enantiomorphic, chiral and polar sets against the operators of the library's groups,
// and the lattice and Laue-class selection tests.
#include "calculator/shared/space_group_tests.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace {

using namespace Calculator;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

int Determinant(const LTMD::Mat3<int>& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// The properties read off the group's operators: chiral when every rotation is proper; polar
// when some direction is left fixed by every rotation, that is when the projector onto the
// common fixed space, the mean of the rotations, is not zero; enantiomorphic when chiral with a
// primitive lattice and a screw axis 31, 32, 41, 43, 61, 62, 64 or 65 (with centring, 41 and 43
// are the same axis).
struct Group_Properties {
    bool chiral = true, polar = false, enantiomorphic = false;
};

Group_Properties Properties(const Symmetry_Group_Type& group) {
    Group_Properties p;
    LTMD::Mat3<int> sum{};
    for (const auto& op : group.SYMOP) {
        if (Determinant(op.Rotation) != 1) p.chiral = false;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) sum[i][j] += op.Rotation[i][j];
    }
    for (const auto& row : sum)
        for (int v : row)
            if (v != 0) p.polar = true;
    bool handed_screw = false;
    std::istringstream words(group.HM_Symbol);
    for (std::string word; words >> word;)
        for (const char* screw : {"31", "32", "41", "43", "61", "62", "64", "65"})
            if (word.rfind(screw, 0) == 0) handed_screw = true;
    p.enantiomorphic = p.chiral && group.Lattice_Type == "P" && handed_screw;
    return p;
}

TEST(SpaceGroupSets, MatchTheOperatorsOfEveryGroup) {
    int enantiomorphic = 0, chiral = 0, polar = 0;
    for (int n = 1; n <= 230; ++n) {
        Symmetry_Group_Type group;
        LTMD_Space_Group_Operations::Set_SpaceGroup(std::to_string(n), group);
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << n;
        const Group_Properties expected = Properties(group);
        bool is_enantio = false, is_chiral = false, is_polar = false;
        TEST_ENANTIO(n, is_enantio);
        TEST_CHIRAL(n, is_chiral);
        TEST_POLAR(n, is_polar);
        EXPECT_EQ(is_enantio, expected.enantiomorphic) << n << " " << group.HM_Symbol;
        EXPECT_EQ(is_chiral, expected.chiral) << n << " " << group.HM_Symbol;
        EXPECT_EQ(is_polar, expected.polar) << n << " " << group.HM_Symbol;
        enantiomorphic += is_enantio;
        chiral += is_chiral;
        polar += is_polar;
    }
    EXPECT_EQ(enantiomorphic, 22);
    EXPECT_EQ(chiral, 65);
    EXPECT_EQ(polar, 68);
}

TEST(SpaceGroupSets, NumbersOutsideTheTablesAreInNoSet) {
    for (int n : {-1, 0, 231, 1000}) {
        bool ok = true;
        TEST_ENANTIO(n, ok);
        EXPECT_FALSE(ok) << n;
        ok = true;
        TEST_CHIRAL(n, ok);
        EXPECT_FALSE(ok) << n;
        ok = true;
        TEST_POLAR(n, ok);
        EXPECT_FALSE(ok) << n;
    }
}

TEST(SpaceGroupSelection, LatticeLetter) {
    struct Case {
        int switch_on;  // 0-based letter P A B C I F R, -1 for all
        const char* symbol;
        bool expected;
    };
    const Case cases[] = {
        {-1, "P 1", true}, {-1, "R -3 c", true}, {-1, "p 1", false}, {-1, "", false}, {-1, " P 1", false},
        {4, "I 41/a m d", true}, {4, "F m -3 m", false}, {0, "P 21/c", true}, {6, "P 3", false},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        for (int i = 0; i < 7; ++i) Shared_State().KEYWORD_FLAGS.LIST_SG_BRAVAIS[std::size_t(i)] = c.switch_on < 0 || c.switch_on == i;
        bool ok = !c.expected;
        TEST_BRAVAIS(c.symbol, ok);
        EXPECT_EQ(ok, c.expected) << c.symbol << " switch " << c.switch_on;
    }
    Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
    bool ok = true;
    TEST_BRAVAIS("P 1", ok);
    EXPECT_FALSE(ok) << "no letter selected";
}

TEST(SpaceGroupSelection, LaueClass) {
    struct Case {
        int switch_on;  // 1-based LIST_SG_LAUE entry
        const char* laue;
        bool expected;
    };
    const Case cases[] = {
        {1, "-1", true},     {1, "-1   ", true},  {2, "2/m", true},   {5, "4/mmm", true},  {5, "4/m", false},
        {6, "-3", true},     {7, "-3", true},     {8, "-31m", true},  {8, "-3m1", true},   {9, "-3m1", true},
        {9, "-31m", false},  {10, "-31m", true}, {10, "-3m1", false},  {12, "6/mmm", true}, {13, "m-3", true},  {14, "m-3m", true},  {13, "m3", false},
        {14, " m-3m", false}, {3, "", false},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().KEYWORD_FLAGS.LIST_SG_LAUE[std::size_t(c.switch_on - 1)] = true;
        bool ok = !c.expected;
        TEST_LAUE(c.laue, ok);
        EXPECT_EQ(ok, c.expected) << "'" << c.laue << "' switch " << c.switch_on;
    }
}

// The hexagonal-axes rows of the Laue-class table select their own class: the number LIST_LAUE
// prints before a row is the laue_n switch of that row's symbol.
TEST(SpaceGroupSelection, LaueSwitchesFollowTheLaueClassTable) {
    DEF_LAUE_CLASS();
    for (int row : {9, 10}) {
        const std::string text = Calculator::Shared_State().LAUE_CLASS[std::size_t(row - 1)];
        const std::string symbol = text.substr(26, text.find(' ', 26) - 26);
        for (int other : {9, 10}) {
            Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
            Shared_State().KEYWORD_FLAGS.LIST_SG_LAUE[std::size_t(other - 1)] = true;
            bool ok = false;
            TEST_LAUE(symbol, ok);
            EXPECT_EQ(ok, other == row) << "row " << row << " '" << symbol << "' switch " << other;
        }
    }
    Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
}

}  // namespace
