// Atoms by label and symmetry code: which atom, which operator, and the refusals.
#include "calculator/geometry/atom_lookup.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/geometry/geometry_test_support.hpp"

namespace {

using namespace Calculator;
using Geometry_Test::Add_Atom;

struct Atom_Lookup : Geometry_Test::Listing {};

// The distance table's first pair holds (label 1, label 2).
void Pair(const std::string& first, const std::string& second) {
    Shared_State().KEYWORD_FLAGS.ATOM1_DIST[0] = first;
    Shared_State().KEYWORD_FLAGS.ATOM2_DIST[0] = second;
}

TEST_F(Atom_Lookup, FindsTheAtomAndAppliesTheOperator) {
    Add_Atom("C1", 0.1f, 0.2f, 0.3f);
    Add_Atom("O1", 0.5f, 0.5f, 0.5f);
    Add_Atom("o1", 0.6f, 0.6f, 0.6f);  // the same label in another case: the later atom wins
    Add_Atom("C10", 0.7f, 0.0f, 0.0f);
    Add_Atom("N1LONGER", 0.9f, 0.8f, 0.7f);
    Geometry_Test::Set_Two_Operators();
    struct Case {
        const char* label;
        LTMD::Vec3<float> expected;
    };
    const Case cases[] = {
        {"C1", {0.1f, 0.2f, 0.3f}},          {"c1", {0.1f, 0.2f, 0.3f}},
        {"O1", {0.6f, 0.6f, 0.6f}},          {"C1_$2", {-0.1f, 0.7f, -0.3f}},
        {"C10_$1", {0.7f, 0.0f, 0.0f}},      {"C10_$2", {-0.7f, 0.5f, 0.0f}},  // not brought into the cell
        {"N1LONGER", {0.9f, 0.8f, 0.7f}},    // a label of 8 characters is found whole
    };
    for (const Case& c : cases) {
        Pair("C1", c.label);
        Shared_State().LOOKUP_COORD = {};
        bool OK = false;
        const auto lines = Logged([&] { GET_LABEL_ATOM_COORD("dist", 1, 2, OK); });
        EXPECT_TRUE(OK) << c.label;
        EXPECT_TRUE(lines.empty()) << c.label;
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(Shared_State().LOOKUP_COORD[i], c.expected[i], 1e-6f) << c.label;
    }
    // The angle tables: label 3 of entry 2.
    Shared_State().KEYWORD_FLAGS.ATOM3_ANG[1] = "C1_$2";
    bool OK = false;
    (void)Logged([&] { GET_LABEL_ATOM_COORD("ang", 2, 3, OK); });
    EXPECT_TRUE(OK);
    EXPECT_NEAR(Shared_State().LOOKUP_COORD[1], 0.7f, 1e-6f);
}

TEST_F(Atom_Lookup, RefusalsLeaveTheResultAndSayWhy) {
    Add_Atom("C1", 0.1f, 0.2f, 0.3f);
    Add_Atom("C12", 0.1f, 0.2f, 0.3f);
    Geometry_Test::Set_Two_Operators();
    const std::string no_operator = "     ... Symmetry operator not available ...";
    struct Case {
        const char* label;
        int operators;
        std::string message;
    };
    const Case cases[] = {
        {"C1_$1", 0, no_operator},     // no operator defined
        {"C1_$3", 2, no_operator},     // beyond the list
        {"C1_$12", 2, no_operator},    // the whole number counts, not its first digit
        {"C1_$0", 2, no_operator},     {"C1_$-1", 2, no_operator},
        {"C1_$", 2, no_operator},      {"C1_$a", 2, no_operator},
        {"C1_$1x", 2, no_operator},
        {"XX9_$3", 2, no_operator},    // the operator test comes first
        {"XX9_$1", 2, "     ... XX9 atom not available ..."},
        {"C1LONGER", 2, "     ... C1LONGER atom not available ..."},
        {"_$1", 2, "     ...  atom not available ..."},
    };
    for (const Case& c : cases) {
        Shared_State().SYMMETRY_DATA.SYMM_OP_count = c.operators;
        Pair(c.label, "C1");
        Shared_State().LOOKUP_COORD = {9.0f, 9.0f, 9.0f};
        bool OK = false;
        const auto lines = Logged([&] { GET_LABEL_ATOM_COORD("dist", 1, 1, OK); });
        EXPECT_FALSE(OK) << c.label;
        EXPECT_EQ(lines, (std::vector<std::string>{"   ", c.message, "   "})) << c.label;
        EXPECT_EQ(Shared_State().LOOKUP_COORD, (LTMD::Vec3<float>{9.0f, 9.0f, 9.0f})) << c.label;
    }
}

}  // namespace
