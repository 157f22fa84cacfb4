// Site constraints on the displacement parameters for the site symmetries of the common groups,
// the numbering of parameters from a running counter and the codes that are not refined.
#include "calculator/symmetry/adp_constraints.hpp"

#include <gtest/gtest.h>

#include <string>

#include "library/symmetry/space_group_constructor.hpp"

namespace {

using Calculator::GET_ATOMBET_CTR;
using LTMD_Space_Group_Operations::Set_SpaceGroup;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

// Builds the group through Set_SpaceGroup and takes a positive IT_Number as the sign that the
// symbol was found. The check is an EXPECT because gtest's ASSERT macros need a function returning
// void; after a failure the caller still goes on with the returned group.
Symmetry_Group_Type Group(const std::string& symbol) {
    Symmetry_Group_Type group;
    Set_SpaceGroup(symbol, group);
    EXPECT_GT(group.IT_Number, 0) << symbol;
    return group;
}

struct Site_Case {
    const char* symbol;
    LTMD::Vec3<float> position;
    // Expected codes after the call, each 10 times a parameter number plus a multiplier, with the
    // sign in front. 20.5 is therefore parameter 2 with factor 0.5, -51 is parameter 5 with factor
    // -1, and 0 marks a component held at zero.
    std::array<float, 6> codes;
};

// Six codes 1.0 and the counter 0, as the site report passes them.
TEST(Adp_Constraints, Codes_Of_Each_Site_Symmetry) {
    const Site_Case cases[] = {
        {"P 1", {0.1f, 0.2f, 0.3f}, {11, 21, 31, 41, 51, 61}},
        {"P -1", {0.5f, 0.0f, 0.5f}, {11, 21, 31, 41, 51, 61}},
        {"P 1 2 1", {0.0f, 0.3f, 0.0f}, {11, 21, 31, 0, 51, 0}},
        {"P 2 2 2", {0.0f, 0.0f, 0.3f}, {11, 21, 31, 41, 0, 0}},
        {"P 2 2 2", {0.3f, 0.0f, 0.0f}, {11, 21, 31, 0, 0, 61}},
        {"P m m m", {0.0f, 0.0f, 0.0f}, {11, 21, 31, 0, 0, 0}},
        {"P 4/m m m", {0.0f, 0.0f, 0.0f}, {11, 11, 31, 0, 0, 0}},
        {"P m -3 m", {0.0f, 0.0f, 0.0f}, {11, 11, 11, 0, 0, 0}},
        {"P 6/m m m", {0.0f, 0.0f, 0.0f}, {11, 11, 31, 10.5f, 0, 0}},
        {"P -3", {0.0f, 0.0f, 0.0f}, {11, 11, 31, 10.5f, 0, 0}},
        {"R -3 m:R", {0.0f, 0.0f, 0.0f}, {11, 11, 11, 41, 41, 41}},
        {"P 4 2 2", {0.3f, 0.3f, 0.0f}, {11, 11, 31, 41, 51, -51}},
        {"P 6 2 2", {0.3f, 0.0f, 0.0f}, {11, 21, 31, 20.5f, 60.5f, 61}},
    };
    for (const Site_Case& c : cases) {
        const Symmetry_Group_Type group = Group(c.symbol);
        std::array<float, 6> values{0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f};
        std::array<float, 6> codes{1, 1, 1, 1, 1, 1};
        // Numbers are handed out by component, not by free parameter: in "P 1 2 1" the fifth
        // component still gets 51 although the fourth is 0.
        int counter = 0;
        GET_ATOMBET_CTR(c.position, values, group, counter, codes);
        for (int j = 0; j < 6; ++j)
            EXPECT_FLOAT_EQ(codes[j], c.codes[j]) << c.symbol << " component " << j + 1;
        // The counter moves by six even when components are tied or zero, so "P m m m" uses the
        // numbers 1 to 3 and still ends at 6.
        EXPECT_EQ(counter, 6) << c.symbol;
    }
}

TEST(Adp_Constraints, Values_Follow_The_Pattern) {
    const Symmetry_Group_Type group = Group("P 6/m m m");
    // Six different values, so that each result shows where it came from: component 2 must take
    // 0.02 from component 1 instead of keeping 0.03, and component 4 must become half of it, 0.01.
    std::array<float, 6> values{0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f};
    std::array<float, 6> codes{1, 1, 1, 1, 1, 1};
    int counter = 0;
    GET_ATOMBET_CTR({0, 0, 0}, values, group, counter, codes);
    EXPECT_FLOAT_EQ(values[1], 0.02f);
    EXPECT_FLOAT_EQ(values[2], 0.04f);
    EXPECT_FLOAT_EQ(values[3], 0.01f);
    EXPECT_FLOAT_EQ(values[4], 0.0f);
    EXPECT_FLOAT_EQ(values[5], 0.0f);
}

TEST(Adp_Constraints, All_Codes_Zero_Changes_Nothing) {
    // A cubic site at the origin would tie or zero most components if the constraints were
    // applied, so unchanged values show that all-zero codes skip them.
    const Symmetry_Group_Type group = Group("P m -3 m");
    std::array<float, 6> values{0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f};
    const std::array<float, 6> before = values;
    std::array<float, 6> codes{};
    // Starting at 3 instead of 0 makes a reset of the counter visible as well as an advance.
    int counter = 3;
    GET_ATOMBET_CTR({0, 0, 0}, values, group, counter, codes);
    EXPECT_EQ(values, before);
    EXPECT_EQ(codes, (std::array<float, 6>{}));
    EXPECT_EQ(counter, 3);
}

TEST(Adp_Constraints, Component_Not_Refined_Stays_Zero_Though_Tied) {
    const Symmetry_Group_Type group = Group("P m -3 m");
    std::array<float, 6> values{0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f};
    // Code 11 already carries a parameter number, so it is kept as it is and the counter stays at
    // 0. One nonzero code is enough for the values to be constrained: components 2 and 3 take 0.02
    // while their own codes remain 0.
    std::array<float, 6> codes{11, 0, 0, 0, 0, 0};
    int counter = 0;
    GET_ATOMBET_CTR({0, 0, 0}, values, group, counter, codes);
    EXPECT_EQ(codes, (std::array<float, 6>{11, 0, 0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(values[1], 0.02f);
    EXPECT_FLOAT_EQ(values[2], 0.02f);
    EXPECT_FLOAT_EQ(values[3], 0.0f);
    EXPECT_EQ(counter, 0);
}

TEST(Adp_Constraints, Numbers_Continue_From_The_Counter) {
    const Symmetry_Group_Type group = Group("P 1");
    std::array<float, 6> values{};
    std::array<float, 6> codes{1, 1, 1, 1, 1, 1};
    // The counter holds the last number used: from 5 the first component gets number 6, code 61,
    // and the last gets number 11, code 111.
    int counter = 5;
    GET_ATOMBET_CTR({0.1f, 0.2f, 0.3f}, values, group, counter, codes);
    EXPECT_EQ(codes, (std::array<float, 6>{61, 71, 81, 91, 101, 111}));
    EXPECT_EQ(counter, 11);
}

}  // namespace
