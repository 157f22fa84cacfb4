// The reflection extraction of FIND_HKL_LIST through the installed rule pass of the extinction
// search: the marked reflections listed and written to unit 31, every other one to unit 32,
// both files whole and closed, the counts handed back in the search statistics.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "calculator/analysis/analysis_actions.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/reflections/reflection_search.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/analysis/analysis_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Reflection;
using Hkl = std::array<int, 3>;

std::vector<Hkl> File_Indices(const std::string& name) {
    std::ifstream in(name);
    std::vector<Hkl> list;
    for (std::string line; std::getline(in, line);)
        list.push_back({std::stoi(line.substr(0, 4)), std::stoi(line.substr(4, 4)), std::stoi(line.substr(8, 4))});
    return list;
}

std::string Value_Of(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) {
            std::string value = line.substr(line.find(':') + 1);
            return value.erase(0, value.find_first_not_of(' '));
        }
    return "(none)";
}

class HklListSearch : public Calculator_Test::Analysis_Test {
  protected:
    void SetUp() override {
        Analysis_Test::SetUp();
        Install_Analysis_Actions();
        // Rule 20 (I-centring) takes every reflection, zero indices included: 1 1 1, 1 2 2 and
        // 1 0 0 violate it, 1 1 3 too but is too weak for the filter; 2 1 1 and 2 0 0 obey.
        Load({{1, 1, 1, 50.0f, 1.0f}, {2, 1, 1, 80.0f, 2.0f}, {1, 2, 2, 30.0f, 3.0f}, {1, 1, 3, 2.0f, 1.0f},
              {2, 0, 0, 40.0f, 4.0f}, {1, 0, 0, 60.0f, 2.0f}});
        Shared_State().KEYWORD_FLAGS.HKL_FILE = "DATA.HKL";
    }
    void TearDown() override {
        (void)runtime::Close(HKL_SEARCH_UNIT);
        (void)runtime::Close(HKL_SUPPRESS_UNIT);
        Analysis_Test::TearDown();
    }
    void Run(int rule, bool all) {
        Shared_State().KEYWORD_FLAGS.HKL_RULE_NUMOR = rule;
        Shared_State().KEYWORD_FLAGS.HKL_LIST_ALL = all;
        Shared_State().KEYWORD_FLAGS.HKL_LIST_OUT = Shared_State().KEYWORD_FLAGS.HKL_LIST_WRITE = Shared_State().KEYWORD_FLAGS.HKL_LIST_SUPPRESS = true;
        Shared_State().KEYWORD_FLAGS.HKL_SEARCH_FILE = "DATA_sel.hkl";
        Shared_State().KEYWORD_FLAGS.HKL_SUPPRESS_FILE = "DATA_rest.hkl";
        ASSERT_TRUE(Open_Selection_File(HKL_SEARCH_UNIT, "DATA_sel.hkl"));
        ASSERT_TRUE(Open_Selection_File(HKL_SUPPRESS_UNIT, "DATA_rest.hkl"));
        SEARCH_HKL_LIST();
        EXPECT_FALSE(runtime::Is_Connected(HKL_SEARCH_UNIT));
        EXPECT_FALSE(runtime::Is_Connected(HKL_SUPPRESS_UNIT));
    }
};

TEST_F(HklListSearch, RuleAndItsComplement) {
    struct Case {
        int rule;
        bool all;
        std::vector<Hkl> selected, rest;
        std::string text;
    };
    const Case cases[] = {
        {20, false, {{1, 1, 1}, {1, 2, 2}, {1, 0, 0}}, {{2, 1, 1}, {1, 1, 3}, {2, 0, 0}}, "  hkl h+k+l=2n+1  I"},
        {-20, false, {{2, 1, 1}, {2, 0, 0}}, {{1, 1, 1}, {1, 2, 2}, {1, 1, 3}, {1, 0, 0}}, "  hkl h+k+l=2n"},
        // ALL lifts the filter: the weak 1 1 3 joins its class.
        {20, true, {{1, 1, 1}, {1, 2, 2}, {1, 1, 3}, {1, 0, 0}}, {{2, 1, 1}, {2, 0, 0}}, "  hkl h+k+l=2n+1  I"},
    };
    for (const Case& c : cases) {
        Run(c.rule, c.all);
        const std::vector<std::string> lines = Texts();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "  ... Search for reflections: " + c.text) << c.rule;
        EXPECT_EQ(File_Indices("DATA_sel.hkl"), c.selected) << c.rule;
        EXPECT_EQ(File_Indices("DATA_rest.hkl"), c.rest) << c.rule;
        EXPECT_EQ(Value_Of(lines, "Number of selected reflections"), std::to_string(c.selected.size()));
        EXPECT_EQ(Value_Of(lines, "Number of other reflections"), std::to_string(c.rest.size()));
        EXPECT_EQ(Shared_State().EXTI_SEARCH_DATA.n_odd, static_cast<int>(c.selected.size()));
        // The listing holds the selected reflections and no other.
        for (const Hkl& h : c.selected) {
            char head[16];
            std::snprintf(head, sizeof head, "%4d%4d%4d", h[0], h[1], h[2]);
            bool listed = false;
            for (const std::string& line : lines) listed = listed || line.rfind(head, 0) == 0;
            EXPECT_TRUE(listed) << head;
        }
    }
}

TEST_F(HklListSearch, SelectionStatistics) {
    Run(20, false);
    const std::vector<std::string> lines = Texts();
    EXPECT_FLOAT_EQ(Shared_State().EXTI_SEARCH_DATA.sum_I_odd, 140.0f);
    EXPECT_EQ(Value_Of(lines, "<F2> "), "46.67");
    EXPECT_EQ(Value_Of(lines, "<F2/sig(F2)>"), "30.00");  // (50 + 10 + 30) / 3
    EXPECT_EQ(Value_Of(lines, "Reflections written"), "3  in DATA_sel.hkl");
}

// The listing takes every reflection a condition forbids, as cctbx reads the conditions: a
// centring over all reflections, a glide plane or screw axis over its whole zone or row, the
// axial rows of a zone included. Reflection by reflection on the cube -4..4.
TEST_F(HklListSearch, SelectionsAreTheAbsencesOfCctbx) {
    const Calculator_Test::Cctbx_Absences cctbx = Calculator_Test::Read_Cctbx_Absences();
    const std::vector<std::array<int, 3>> cube = Calculator_Test::Cctbx_Absences::Indices();
    std::vector<Reflection> box;
    for (const auto& h : cube) box.push_back({h[0], h[1], h[2], 100.0f, 1.0f});
    const std::vector<std::pair<int, std::string>> rules = {
        {1, "P21_a"},     {2, "P21_b"},     {3, "P21_c"},     {4, "b_perp_a"}, {5, "c_perp_a"}, {6, "n_perp_a"},
        {7, "a_perp_b"},  {8, "c_perp_b"},  {9, "n_perp_b"},  {10, "a_perp_c"}, {11, "b_perp_c"}, {12, "n_perp_c"},
        {16, "A"},        {17, "B"},        {18, "C"},        {19, "F"},        {20, "I"},
    };
    for (const auto& [rule, name] : rules) {
        ASSERT_TRUE(cctbx.conditions.count(name)) << name;
        const std::vector<bool>& absent = cctbx.conditions.at(name);
        std::vector<Hkl> expected, rest;
        for (std::size_t i = 0; i < cube.size(); ++i) (absent[i] ? expected : rest).push_back(cube[i]);
        ASSERT_FALSE(expected.empty()) << name;
        Load(box);
        Run(rule, false);
        EXPECT_EQ(File_Indices("DATA_sel.hkl"), expected) << rule << " " << name;
        EXPECT_EQ(File_Indices("DATA_rest.hkl"), rest) << rule << " " << name;
        (void)Texts();
    }
}

}  // namespace
