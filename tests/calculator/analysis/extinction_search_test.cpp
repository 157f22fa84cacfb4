// The extinction-rule search: the table and its four line forms, the intensity filter, the
// strict ratio flag, and the marks one rule pass leaves for the reflection listing.
#include "calculator/analysis/extinction_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/analysis/analysis_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Reflection;

std::string Right(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}
std::string Fixed2(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return Right(buffer, 12);
}
// The start of a table line: the rule number and its text, as the table writes them.
std::string Head(int rule) {
    std::string text = Shared_State().HKL_RULE[static_cast<std::size_t>(rule - 1)];
    text.resize(32, ' ');
    return " " + Right(std::to_string(rule), 2) + text;
}

class ExtinctionSearch : public Calculator_Test::Analysis_Test {
  protected:
    // The reflections of the table test: rule 1 obeyed only (three more fail the filter), rule
    // 2 violated only, rule 3 at a ratio equal to the criterion, rule 8 just below it.
    static std::vector<Reflection> Table_Set() {
        return {
            {2, 0, 0, 100.0f, 1.0f},   {-4, 0, 0, 300.0f, 1.0f}, {3, 0, 0, 0.009f, 0.001f},
            {5, 0, 0, 50.0f, 20.0f},   {7, 0, 0, -5.0f, 1.0f},   {0, 1, 0, 50.0f, 1.0f},
            {0, 0, 2, 1000.0f, 1.0f},  {0, 0, 1, 30.0f, 1.0f},   {1, 0, 2, 1000.0f, 1.0f},
            {1, 0, 1, 29.0f, 1.0f},
        };
    }
    std::string Line_Of(const std::vector<std::string>& lines, int rule) {
        for (const std::string& line : lines)
            if (line.rfind(Head(rule), 0) == 0) return line;
        return "(no line for rule " + std::to_string(rule) + ")";
    }
};

TEST_F(ExtinctionSearch, WithoutReflectionFileOnlyTheMessage) {
    Load({{1, 0, 0, 10.0f, 1.0f}});
    Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = false;
    Shared_State().EXTI_SEARCH_DATA.n_odd = 5;
    SEARCH_EXTI();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"", "  !! FILE keyword mandatory for the search extinctions procedure !!", ""}));
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_odd, 5);
}

TEST_F(ExtinctionSearch, TableLayoutAndLineForms) {
    Load(Table_Set());
    SEARCH_EXTI();
    const std::vector<std::string> lines = Texts();
    ASSERT_EQ(lines.size(), 8u + 33u + 10u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "  ... Search extinction rules: ");
    EXPECT_EQ(lines[2], "       . criteria for I/sig  :            3.");
    EXPECT_EQ(lines[3], "       . criteria for <I_odd>/<I_even>:   0.030");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], std::string(38, ' ') + "all   odd     <I_odd>    <I_even>  <I_odd>/<I_even>");
    EXPECT_EQ(lines[7], "");
    // 33 rule lines in eleven groups; rule 27 stands alone.
    std::vector<int> rules;
    std::size_t i = 8;
    for (int group_end : {3, 6, 9, 12, 15, 20, 23, 26, 27, 30, 33}) {
        while (rules.size() < static_cast<std::size_t>(group_end)) {
            ASSERT_LT(i, lines.size());
            const int rule = static_cast<int>(rules.size()) + 1;
            EXPECT_EQ(lines[i].rfind(Head(rule), 0), 0u) << lines[i];
            rules.push_back(rule);
            ++i;
        }
        if (group_end != 33) {
            ASSERT_LT(i, lines.size());
            EXPECT_EQ(lines[i], "") << "after rule " << group_end;
            ++i;
        }
    }
    // case 1: obeying only, the <I_odd> column blank
    EXPECT_EQ(Line_Of(lines, 1), Head(1) + "     2     0" + std::string(12, ' ') + Fixed2(200.0));
    // case 2: violating only
    EXPECT_EQ(Line_Of(lines, 2), Head(2) + "     1     1" + Fixed2(50.0));
    // case 3 with a ratio equal to the criterion: not flagged
    EXPECT_EQ(Line_Of(lines, 3), Head(3) + "     2     1" + Fixed2(30.0) + Fixed2(1000.0) + "        " + "     0.030");
    // case 3 just below the criterion: flagged
    EXPECT_EQ(Line_Of(lines, 8),
              Head(8) + "     2     1" + Fixed2(29.0) + Fixed2(1000.0) + "        " + "     0.029" + "   <<<");
    // case 4: an empty zone
    EXPECT_EQ(Line_Of(lines, 4), Head(4) + "     0");
    // rule 33 is left in the statistics
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_even + Shared_State().EXTI_SEARCH_DATA.n_odd, 7);
}

TEST_F(ExtinctionSearch, FilterAndAllOption) {
    Load(Table_Set());
    SEARCH_HKL_EXTI(1);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_even, 2);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_odd, 0);
    EXPECT_FLOAT_EQ(Shared_State().EXTI_SEARCH_DATA.sum_I_even, 400.0f);
    // ALL: the three reflections the filter dropped are counted, violating, and marked.
    Shared_State().KEYWORD_FLAGS.HKL_LIST_ALL = true;
    SEARCH_HKL_EXTI(1);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_even, 2);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_odd, 3);
    EXPECT_FLOAT_EQ(Shared_State().EXTI_SEARCH_DATA.sum_I_odd, 0.009f + 50.0f - 5.0f);
    const std::vector<char> expected = {0, 0, 1, 1, 1, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_search_ok[i], expected[i]) << i;
    // A lower I/sigma criterion lets 5 0 0 (F2/sigma 2.5) through the filter.
    Shared_State().KEYWORD_FLAGS.HKL_LIST_ALL = false;
    Shared_State().SETTINGS_DATA.SEARCH_I_sig = 2.5f;
    SEARCH_HKL_EXTI(1);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_odd, 1);
}

TEST_F(ExtinctionSearch, SignedRuleMarksOneClassAndClearsTheOther) {
    Load({{1, 0, 2, 100.0f, 1.0f}, {1, 0, 1, 80.0f, 1.0f}, {-3, 0, 1, 60.0f, 1.0f}, {1, 1, 1, 90.0f, 1.0f},
          {2, 0, 1, 1.0f, 1.0f}});
    Shared_State().HKL_ARRAYS.HKL_search_ok[3] = 1;  // outside the zone: cleared all the same
    Shared_State().HKL_ARRAYS.HKL_search_ok[5] = 1;  // beyond the count: never touched
    SEARCH_HKL_EXTI(9);
    const Exti_Search_Data first = Shared_State().EXTI_SEARCH_DATA;
    EXPECT_EQ(first.n_even, 2);
    EXPECT_EQ(first.n_odd, 1);
    EXPECT_EQ(std::vector<char>(Shared_State().HKL_ARRAYS.HKL_search_ok.begin(), Shared_State().HKL_ARRAYS.HKL_search_ok.begin() + 6),
              (std::vector<char>{1, 0, 0, 0, 0, 1}));
    SEARCH_HKL_EXTI(-9);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_even, first.n_even);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_odd, first.n_odd);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.sum_I_even, first.sum_I_even);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.sum_I_odd, first.sum_I_odd);
    EXPECT_EQ(std::vector<char>(Shared_State().HKL_ARRAYS.HKL_search_ok.begin(), Shared_State().HKL_ARRAYS.HKL_search_ok.begin() + 6),
              (std::vector<char>{0, 1, 1, 0, 0, 1}));
    // No rule: nothing visited, counts zero, marks as they were.
    for (int rule : {0, 34, -34}) {
        SEARCH_HKL_EXTI(rule);
        EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_even + Shared_State().EXTI_SEARCH_DATA.n_odd, 0);
        EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.sum_I_even + Shared_State().EXTI_SEARCH_DATA.sum_I_odd, 0.0f);
        EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_search_ok[1], 1);
    }
}

TEST_F(ExtinctionSearch, MeansKeptAndRatiosThatAreNoNumberNeverFlagged) {
    Load({{2, 0, 0, 0.0f, 1.0f}, {1, 0, 0, 5.0f, 1.0f}, {0, 2, 0, 0.0f, 1.0f}, {0, 1, 0, 0.0f, 1.0f}});
    Shared_State().KEYWORD_FLAGS.HKL_LIST_ALL = true;
    for (int rule : {1, 2}) {
        SEARCH_HKL_EXTI(rule);
        WRITE_HKL_EXTI(rule, Shared_State().HKL_RULE[static_cast<std::size_t>(rule - 1)]);
    }
    const std::vector<std::string> lines = Texts();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_EQ(line.find("<<<"), std::string::npos) << line;
    EXPECT_TRUE(std::isnan(Shared_State().EXTI_SEARCH_DATA.ratio_odd_even));
    // A case that computes no ratio keeps the last one.
    Load({{2, 0, 0, 10.0f, 1.0f}});
    SEARCH_HKL_EXTI(1);
    WRITE_HKL_EXTI(1, Shared_State().HKL_RULE[0]);
    EXPECT_TRUE(std::isnan(Shared_State().EXTI_SEARCH_DATA.ratio_odd_even));
    EXPECT_FLOAT_EQ(Shared_State().EXTI_SEARCH_DATA.mean_I_even, 10.0f);
}

TEST_F(ExtinctionSearch, WideValuesFillTheirFields) {
    Load({{2, 0, 0, 2.0e9f, 1.0f}});
    Shared_State().SETTINGS_DATA.SEARCH_I_sig = 1000.0f;
    SEARCH_EXTI();
    const std::vector<std::string> lines = Texts();
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ(lines[2], "       . criteria for I/sig  :          ****");
    EXPECT_EQ(lines[8], Head(1) + "     1     0" + std::string(12, ' ') + std::string(12, '*'));
}

TEST_F(ExtinctionSearch, CountBeyondTheArraysIsNotRead) {
    Load({{2, 0, 0, 100.0f, 1.0f}});
    Shared_State().HKL_ARRAYS.hkl_count = 1000;  // more than the arrays hold
    SEARCH_HKL_EXTI(1);
    EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_even, 1);
}

}  // namespace
