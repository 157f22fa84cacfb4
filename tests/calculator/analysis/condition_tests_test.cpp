// The 33 reflection conditions: zones, classes and marks on the cases where a zone edge, a
// negative index, the 4n rules or the sign of the pair rules decide.
#include "calculator/analysis/condition_tests.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>

#include "tests/calculator/analysis/analysis_test_support.hpp"

namespace {

using Calculator::Condition_Class;
using Calculator::Reflection_Condition_Class;
using Calculator::Reflection_Condition_Marked;

constexpr Condition_Class Out = Condition_Class::Outside;
constexpr Condition_Class Obey = Condition_Class::Obeying;
constexpr Condition_Class Viol = Condition_Class::Violating;

struct Case {
    int rule, h, k, l;
    Condition_Class expected;
};

TEST(ReflectionConditions, ZonesAndClasses) {
    const Case cases[] = {
        // 21 axes: rows without their origin, negative indices by truncating division
        {1, -3, 0, 0, Viol}, {1, -4, 0, 0, Obey}, {1, 2, 0, 0, Obey}, {1, 0, 0, 0, Out}, {1, 1, 1, 0, Out},
        {2, 0, 3, 0, Viol}, {3, 0, 0, -5, Viol}, {3, 0, 1, 5, Out},
        // zonal planes leave out the axial rows
        {4, 0, 0, 3, Out}, {4, 0, 3, 0, Out}, {4, 0, 3, 1, Viol}, {5, 0, 2, 1, Viol}, {6, 0, 1, 1, Obey},
        {6, 0, 2, 1, Viol}, {7, 1, 0, 2, Viol}, {8, 2, 0, 0, Out}, {9, 1, 0, 2, Viol}, {9, -1, 0, 1, Obey},
        {10, 1, 2, 0, Viol}, {11, 1, 2, 0, Obey}, {12, 1, 2, 0, Viol}, {12, 1, 0, 2, Out},
        // diagonal planes: equality with zero included, third index non-zero
        {13, 0, 0, 3, Viol}, {13, 1, 1, 0, Out}, {13, 1, 1, 1, Obey}, {14, 3, 0, 0, Viol}, {14, 0, 2, 2, Out},
        {15, 0, 3, 0, Viol}, {15, 1, 2, 1, Viol},
        // centrings
        {16, 0, 1, 1, Obey}, {16, 1, 0, 1, Out}, {16, 5, 1, 2, Viol}, {17, 1, 0, 1, Obey}, {18, 1, 0, 1, Out},
        {18, 1, 2, 0, Viol}, {19, 1, 1, 1, Obey}, {19, 2, 4, 6, Obey}, {19, 1, 1, 2, Viol}, {19, 0, 1, 1, Out},
        {20, 1, 1, 2, Obey}, {20, 1, 1, 1, Viol}, {20, 1, 1, 0, Out},
        // 4n rules: every residue but 0 violates
        {21, -4, 0, 0, Obey}, {21, 2, 0, 0, Viol}, {21, 6, 0, 0, Viol}, {21, 5, 0, 0, Viol}, {22, 0, -8, 0, Obey},
        {23, 0, 0, 3, Viol}, {24, 0, 1, 3, Obey}, {24, 0, 1, 1, Viol}, {25, 2, 0, 2, Obey}, {25, 1, 0, 2, Viol},
        {26, -1, 1, 0, Obey}, {26, -1, 5, 0, Obey}, {26, 3, 3, 0, Viol},
        // rule 27 and the single-index rules
        {27, 2, -2, 0, Obey}, {27, 0, 3, 5, Viol}, {27, 1, 2, 3, Out}, {27, 3, 0, 1, Viol}, {27, 3, -3, 1, Viol},
        {28, 0, 5, 7, Obey}, {28, 1, 0, 0, Viol}, {29, 3, 3, 2, Viol}, {30, 1, 1, 2, Obey},
        // pair rules: the sign chooses the classification
        {31, 1, 3, 2, Obey}, {-31, 1, 3, 2, Viol}, {31, 2, 4, 1, Viol}, {-31, 2, 4, 1, Obey}, {32, 1, 2, 3, Obey},
        {-32, 1, 2, 3, Viol}, {33, 2, 1, 1, Obey}, {-33, 2, 1, 0, Viol}, {-33, 0, 0, 0, Obey},
        // no rule
        {0, 1, 0, 0, Out}, {34, 1, 0, 0, Out}, {-34, 1, 1, 1, Out},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Reflection_Condition_Class(c.rule, c.h, c.k, c.l), c.expected)
            << "rule " << c.rule << " hkl " << c.h << ' ' << c.k << ' ' << c.l;
        if (c.rule >= -30 && c.rule <= 30) {
            EXPECT_EQ(Reflection_Condition_Class(-c.rule, c.h, c.k, c.l), c.expected) << "rule " << -c.rule;
        }
    }
}

TEST(ReflectionConditions, MarksFollowTheSign) {
    for (int rule = 1; rule <= 30; ++rule) {
        EXPECT_TRUE(Reflection_Condition_Marked(rule, Viol)) << rule;
        EXPECT_FALSE(Reflection_Condition_Marked(rule, Obey)) << rule;
        EXPECT_TRUE(Reflection_Condition_Marked(-rule, Obey)) << rule;
        EXPECT_FALSE(Reflection_Condition_Marked(-rule, Viol)) << rule;
        EXPECT_FALSE(Reflection_Condition_Marked(rule, Out)) << rule;
    }
    for (int rule : {31, 32, 33, -31, -32, -33}) {
        EXPECT_TRUE(Reflection_Condition_Marked(rule, Obey)) << rule;
        EXPECT_FALSE(Reflection_Condition_Marked(rule, Viol)) << rule;
    }
    EXPECT_FALSE(Reflection_Condition_Marked(0, Viol));
    EXPECT_FALSE(Reflection_Condition_Marked(34, Viol));
}

TEST(ReflectionConditions, ExtremeIndicesAndRulesDoNotOverflow) {
    constexpr int big = 2147483647;
    EXPECT_EQ(Reflection_Condition_Class(12, big, big, 0), Obey);  // odd + odd
    EXPECT_EQ(Reflection_Condition_Class(26, big, 1, 0), Obey);    // 2^31 is a multiple of 4
    EXPECT_EQ(Reflection_Condition_Class(27, -big - 1, 0, 1), Viol);
    EXPECT_EQ(Reflection_Condition_Class(-2147483647 - 1, 1, 0, 0), Out);
}

// Each rule against cctbx's absences in a group that produces its condition: on every
// reflection of the cube -4..4 inside the rule's zone, violating means systematically absent.
// The pair rules are taken with the negative sign, whose obeying class is the present one of a
// cell halved along both axes. The d-glide rules test the sum alone: a reflection whose two
// free indices are both odd with a sum of 4n obeys them, although the F centring of Fddd takes
// it away, so those reflections are left out of that comparison.
TEST(ReflectionConditions, ZonesAgreeWithCctbxAbsences) {
    const Calculator_Test::Cctbx_Absences oracle = Calculator_Test::Read_Cctbx_Absences();
    const std::pair<int, const char*> rules[] = {
        {1, "P21_a"},     {2, "P21_b"},     {3, "P21_c"},     {4, "b_perp_a"},  {5, "c_perp_a"},  {6, "n_perp_a"},
        {7, "a_perp_b"},  {8, "c_perp_b"},  {9, "n_perp_b"},  {10, "a_perp_c"}, {11, "b_perp_c"}, {12, "n_perp_c"},
        {13, "F"},        {14, "F"},        {15, "F"},        {16, "A"},        {17, "B"},        {18, "C"},
        {19, "F"},        {20, "I"},        {21, "P4132"},    {22, "P4132"},    {23, "P4132"},    {24, "Fddd"},
        {25, "Fddd"},     {26, "Fddd"},     {27, "P3c1"},     {28, "half_a"},   {29, "half_b"},   {30, "half_c"},
        {-31, "half_ab"}, {-32, "half_ac"}, {-33, "half_bc"},
    };
    const auto indices = Calculator_Test::Cctbx_Absences::Indices();
    for (const auto& [rule, group] : rules) {
        const auto found = oracle.conditions.find(group);
        ASSERT_NE(found, oracle.conditions.end()) << group;
        int in_zone = 0, absent = 0;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const auto [h, k, l] = indices[i];
            const Condition_Class c = Reflection_Condition_Class(rule, h, k, l);
            if (c == Out) continue;
            const bool odd_pair = (rule == 24 && k % 2 != 0 && l % 2 != 0) || (rule == 25 && h % 2 != 0 && l % 2 != 0) ||
                                  (rule == 26 && h % 2 != 0 && k % 2 != 0);
            if (odd_pair) continue;
            ++in_zone;
            absent += found->second[i] ? 1 : 0;
            EXPECT_EQ(c == Viol, found->second[i]) << "rule " << rule << " hkl " << h << ' ' << k << ' ' << l;
        }
        EXPECT_GT(absent, 0) << rule;
        EXPECT_LT(absent, in_zone) << rule;
    }
}

}  // namespace
