// The Laue-class table and the reflection-condition rules: layout, sample rows, and every
// complementary condition derived from its rule.
#include "calculator/shared/laue_rules.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"

namespace {

using Calculator::Shared_State;

TEST(CalculatorLaueRules, LaueClassTable) {
    Calculator::DEF_LAUE_CLASS();
    const auto first = Shared_State().LAUE_CLASS;
    Calculator::DEF_LAUE_CLASS();
    EXPECT_EQ(Shared_State().LAUE_CLASS, first);

    ASSERT_EQ(Shared_State().LAUE_CLASS.size(), 14u);
    const std::set<std::string> distinct(Shared_State().LAUE_CLASS.begin(), Shared_State().LAUE_CLASS.end());
    EXPECT_EQ(distinct.size(), 14u);
    const std::set<std::string> systems = {"triclinic", "monoclinic", "orthorhombic", "tetragonal",
                                           "trigonal",  "hexagonal",  "cubic"};
    for (int i = 0; i < 14; ++i) {
        const std::string& row = Shared_State().LAUE_CLASS[i];
        SCOPED_TRACE(row);
        EXPECT_LE(row.size(), 48u);
        EXPECT_NE(row.back(), ' ');
        EXPECT_TRUE(systems.count(row.substr(0, row.find(' '))));
        // The class symbol starts in column 27, the triclinic -1 in column 26.
        const std::size_t symbol = i == 0 ? 25 : 26;
        EXPECT_EQ(row.find_first_not_of(' ', row.find(' ')), symbol);
        const bool axes_note = row.rfind("trigonal", 0) == 0 || row.rfind("hexagonal", 0) == 0;
        EXPECT_EQ(axes_note, row.find(" axes)") != std::string::npos);
    }
    EXPECT_EQ(Shared_State().LAUE_CLASS[0], "triclinic                -1");
    EXPECT_EQ(Shared_State().LAUE_CLASS[7], "trigonal                  -3m (rhomb. axes)");
    // Rows 9 and 10: the two hexagonal-axes settings of -3m, -3m1 first.
    EXPECT_EQ(Shared_State().LAUE_CLASS[8], "trigonal                  -3m1 (hex. axes)");
    EXPECT_EQ(Shared_State().LAUE_CLASS[9], "trigonal                  -31m (hex. axes)");
    EXPECT_EQ(Shared_State().LAUE_CLASS[13], "cubic                     m3m");
}

// The zone of a rule: "h-hl, h0l, 0kl" or the first word.
std::string Zone(const std::string& rule) {
    if (rule.rfind("  h-hl, h0l, 0kl", 0) == 0) return "h-hl, h0l, 0kl";
    const std::size_t start = rule.find_first_not_of(' ');
    return rule.substr(start, rule.find(' ', start) - start);
}

// The condition met by the reflections that do not violate a rule: the rule without its
// symmetry element, "=2n+1" turned into "=2n", "=4n+1" into "/=4n+1", "not all" into "all".
std::string Complement(const std::string& rule) {
    std::size_t end = rule.rfind("n+1");
    end = end == std::string::npos ? rule.rfind("odd/even") + 8 : end + 3;
    std::string text = rule.substr(0, end);
    const auto replace_all = [&text](const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    };
    replace_all("=2n+1", "=2n");
    replace_all("=4n+1", "/=4n+1");
    replace_all("not all", "all");
    return text;
}

TEST(CalculatorLaueRules, ReflectionConditionRules) {
    Calculator::DEF_HKL_RULE();
    const auto first = Shared_State().HKL_RULE;
    Calculator::DEF_HKL_RULE();
    EXPECT_EQ(Shared_State().HKL_RULE, first);

    ASSERT_EQ(Shared_State().HKL_RULE.size(), 66u);
    for (int n = 1; n <= 33; ++n) {
        const std::string& rule = Shared_State().HKL_RULE[n - 1];
        const std::string& complement = Shared_State().HKL_RULE[n + 32];
        SCOPED_TRACE(rule);
        EXPECT_LE(rule.size(), 32u);
        EXPECT_LE(complement.size(), 32u);
        EXPECT_EQ(rule.substr(0, 2), "  ");
        EXPECT_NE(rule.back(), ' ');
        EXPECT_EQ(Zone(complement), Zone(rule));
        EXPECT_EQ(complement, Complement(rule));
    }
    EXPECT_EQ(Shared_State().HKL_RULE[18], "  hkl not all odd/even F");
    EXPECT_EQ(Shared_State().HKL_RULE[0], "  h00     h=2n+1  21 .  .");
    EXPECT_EQ(Shared_State().HKL_RULE[5], "  0kl   k+l=2n+1  n  .  .");
    EXPECT_EQ(Shared_State().HKL_RULE[15], "  hkl   k+l=2n+1  A");    // rule 16: A centring
    EXPECT_EQ(Shared_State().HKL_RULE[19], "  hkl h+k+l=2n+1  I");    // rule 20: I centring
    EXPECT_EQ(Shared_State().HKL_RULE[22], "  00l     l=4n+1 .  . 41");
    EXPECT_EQ(Shared_State().HKL_RULE[25], "  hk0   h+k=4n+1 .  .  d");
    EXPECT_EQ(Shared_State().HKL_RULE[26], "  h-hl, h0l, 0kl    l=2n+1");
    EXPECT_EQ(Shared_State().HKL_RULE[32], "  hkl    k=2n+1 and l=2n+1");
    EXPECT_EQ(Shared_State().HKL_RULE[53], "  h00     h/=4n+1");
    EXPECT_EQ(Shared_State().HKL_RULE[65], "  hkl    k=2n and l=2n");
}

}  // namespace
