// FIND_HKL, EQUIV_HKL and their aliases, RINT, MERGE, FRIEDEL and STRUCT.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "tests/calculator/keywords/reflection_keywords_test_support.hpp"

namespace {

using Calculator::Shared_State;

// SetUp runs once per test, not once per row, so what one line stores is still there for the next.
// The loops therefore put back by hand the values they are about to check.
class ReflectionSearchKeywords : public Calculator_Test::Keyword_Reading {};

using Indices = std::array<int, 3>;

TEST_F(ReflectionSearchKeywords, FindHklIndicesLettersAndOptions) {
    struct Case {
        std::string line;
        // A letter search leaves the numeric indices alone, so its rows expect the starting 9 9 9
        // here and carry the fields in strings.
        Indices h;
        bool by_string, equiv, friedel;
        std::array<std::string, 3> strings;
    };
    // Each line starts from the indices 9 9 9 with both options up.
    const std::vector<Case> cases = {
        {"FIND_HKL 1 -2 3", {1, -2, 3}, false, false, false, {"1", "-2", "3"}},
        {"SEARCH_HKL +1 0 0 EQUIV", {1, 0, 0}, false, true, false, {"+1", "0", "0"}},
        {"FIND_HKL 1 2 3 FRIEDELS EQUIVALENTS XYZ", {1, 2, 3}, false, true, true, {"1", "2", "3"}},
        {"FIND_HKL h 0 0", {9, 9, 9}, true, false, false, {"H", "0", "0"}},
        {"FIND_HKL 0 K 0 FRIEDEL", {9, 9, 9}, true, false, true, {"0", "K", "0"}},
        {"FIND_HKL 1 2 L", {9, 9, 9}, true, false, false, {"1", "2", "L"}},
        {"FIND_HKL H K L", {9, 9, 9}, true, false, false, {"H", "K", "L"}},
        {"FIND_HKL HHHHHH 2 3", {9, 9, 9}, true, false, false, {"HHHH", "2", "3"}},  // 4 characters kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The starting values make both outcomes visible: no row asks for a 9, so 9 9 9 afterwards
        // means nothing was stored, and an option that is down afterwards was lowered by the line
        // itself.
        Shared_State().KEYWORD_FLAGS.REQUESTED_H = {9, 9, 9};
        Shared_State().KEYWORD_FLAGS.SEARCH_EQUIV = Shared_State().KEYWORD_FLAGS.SEARCH_FRIEDEL = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_FIND_HKL = false;
        // An empty screen alone does not prove that the line was accepted, since Read also returns
        // an empty string when Clean_Keyword_Line turns a line away. The flag lowered above must
        // be up again as well.
        EXPECT_EQ(Read(c.line), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.REQUESTED_H, c.h);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SEARCH_BY_H_STRING, c.by_string);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SEARCH_EQUIV, c.equiv);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SEARCH_FRIEDEL, c.friedel);
        // The fields are kept as text for numeric searches too, from the upper-cased line: "h"
        // becomes "H" and "+1" keeps its sign although the index is 1.
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.REQUESTED_H_STRING, c.strings);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_FIND_HKL);
    }
}

TEST_F(ReflectionSearchKeywords, RefusedIndexLinesStoreNothing) {
    struct Case {
        std::string line, screen;
    };
    // The warnings name FIND_HKL or EQUIV whichever alias was read, so SEARCH_HKL and
    // FIND_EQUIV_HKL expect these same texts.
    const std::string missing = Warning("  Warning: 3 arguments are mandatory for FIND_HKL keyword ...");
    const std::string missing_equiv = Warning("  Warning: 3 arguments are mandatory for EQUIV keyword ...");
    const std::string unknown = Warning(" Warning: Unknown argument for FIND_HKL ...");
    const std::string unknown_equiv = Warning(" Warning: Unknown argument for EQUIV ...");
    // A field must be a whole integer or, for FIND_HKL, the letter of its own place. The EQUIV
    // forms have no letter search, so "EQUIV H 0 0" is refused where "FIND_HKL H 0 0" is accepted.
    const std::vector<Case> cases = {
        {"FIND_HKL 1 2", missing},          {"SEARCH_HKL", missing},
        {"FIND_HKL K 0 0", unknown},        {"FIND_HKL 1.5 0 0", unknown},   // a letter counts in its place only
        {"FIND_HKL 1 2 3X", unknown},       {"FIND_HKL 99999999999 0 0", unknown},
        {"FIND_HKL H X 0", unknown},        {"FIND_HKL H L 0.5", unknown},   // the other places of a letter search
        {"EQUIV 1 2", missing_equiv},       {"FIND_EQUIV_HKL 1", missing_equiv},
        {"EQUIV H 0 0", unknown_equiv},     {"SEARCH_EQUIV 1 0 0.5", unknown_equiv},
    };
    // An accepted line sets the state that the refused ones must preserve. Both options are up, so
    // "EQUIV 1 2", which has no FRIEDEL, would show it if options were lowered before the
    // arguments were checked.
    Read("FIND_HKL 1 2 3 EQUIV FRIEDEL");
    Shared_State().KEYWORD_FLAGS.KEYWORD_FIND_HKL = Shared_State().KEYWORD_FLAGS.KEYWORD_EQUIV_HKL = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Read(c.line), c.screen);
        // The outer parentheses keep the preprocessor from splitting the braces at their commas
        // into extra macro arguments.
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.REQUESTED_H, (Indices{1, 2, 3}));
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SEARCH_EQUIV);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SEARCH_FRIEDEL);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_FIND_HKL);
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_EQUIV_HKL);
    }
}

TEST_F(ReflectionSearchKeywords, EquivFormsShareTheIndicesAndFriedelWithFindHkl) {
    for (const std::string form :
         {"EQUIV", "EQUIV_HKL", "SEARCH_EQUIV", "SEARCH_EQUIV_HKL", "FIND_EQUIV", "FIND_EQUIV_HKL"}) {
        SCOPED_TRACE(form);
        // This gives each form other indices to replace, SEARCH_EQUIV up and SEARCH_FRIEDEL down,
        // so the checks below see what the EQUIV line changes and what it leaves.
        Read("FIND_HKL 1 1 1 EQUIV");
        Shared_State().KEYWORD_FLAGS.KEYWORD_EQUIV_HKL = false;
        EXPECT_EQ(Read(form + " 2 0 0 FRIEDEL"), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.REQUESTED_H, (Indices{2, 0, 0}));
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SEARCH_FRIEDEL);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SEARCH_EQUIV);  // not touched
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_EQUIV_HKL);
        // FRIEDEL belongs to the line that carries it: the same indices without the word lower the
        // switch again.
        Read(form + " 2 0 0");
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SEARCH_FRIEDEL);
    }
    // FIND_HKL, unlike the EQUIV forms, resets SEARCH_EQUIV on each accepted line.
    Read("FIND_HKL 1 2 3 EQUIV");
    Read("FIND_HKL 1 2 3");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SEARCH_EQUIV);
}

TEST_F(ReflectionSearchKeywords, RintAndFriedelMakeTheGroupOfTheirSystemCurrent) {
    for (const std::string form : {"RINT", "R_INT", "FRIEDEL", "FRIEDEL_PAIRS"}) {
        SCOPED_TRACE(form);
        Shared_State().KEYWORD_FLAGS.KEYWORD_RINT = Shared_State().KEYWORD_FLAGS.KEYWORD_FRIEDEL = false;
        // "ZZZ" and 0 belong to no space group. The symbol shows that a line without a system
        // changes nothing, and the zero keeps the group set by the previous form from passing the
        // range check below.
        Shared_State().SYMMETRY_DATA.SPG_symbol = "ZZZ";
        Shared_State().SYMMETRY_DATA.SPG.IT_Number = 0;
        EXPECT_EQ(Read(form), "");
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "ZZZ");  // the current group stays
        // "INT" occurs in RINT and R_INT but in neither FRIEDEL form, so it tells which of the two
        // flags must rise; the other must stay down.
        const bool rint = form.find("INT") != std::string::npos;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_RINT, rint);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_FRIEDEL, !rint);
        // The system is recognized in lower case and the field after it is ignored. The check
        // accepts the whole monoclinic range, so it does not depend on which group of the system
        // is chosen.
        EXPECT_EQ(Read(form + " monoclinic extra"), "");
        EXPECT_GE(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 3);  // a monoclinic group (3 to 15)
        EXPECT_LE(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 15);
    }
}

TEST_F(ReflectionSearchKeywords, MergeBuildsThePrimitiveGroupOfItsSystem) {
    struct Case {
        std::string word, symbol;
        int number;  // International Tables number of the group
    };
    // Each system gives the group with the lowest number of its range, for example 75 for
    // tetragonal (75 to 142). Shortened words such as MONO, TETRA and HEXA are understood.
    const std::vector<Case> cases = {{"TRICLINIC", "P 1", 1},   {"MONO", "P 2", 3},   {"ORTHORHOMBIC", "P 2 2 2", 16},
                                     {"TETRA", "P 4", 75},      {"TRIGONAL", "P 3", 143}, {"HEXA", "P 6", 168},
                                     {"CUBIC", "P 2 3", 195}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // Cleared for each row, so that a line that sets no group cannot pass on the result of the
        // row before.
        Shared_State().SYMMETRY_DATA = Calculator::Symmetry_Data{};
        Shared_State().KEYWORD_FLAGS.KEYWORD_MERGE = false;
        EXPECT_EQ(Read("MERGE " + c.word), "");
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, c.symbol);
        EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, c.number);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_MERGE);
        // KEYWORD_SG is not reset in the loop, so this also shows that no earlier row raised it:
        // MERGE sets a group without counting as a space group line.
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    }
    // The last row left the cubic group 195 current, and both an unlisted word and a missing one
    // must keep it.
    Read("MERGE RHOMB");  // not in its list: nothing changes
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 2 3");
    Read("MERGE");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 195);
}

TEST_F(ReflectionSearchKeywords, StructRaisesItsFlagEvenWithoutArgument) {
    // The warning names STRUCTURE_FACTOR although the line says STRUCT, and unlike the refused
    // index lines this one still raises its flag.
    EXPECT_EQ(Read("STRUCT"), Warning("  Warning: Argument(s) is(are) mandatory for STRUCTURE_FACTOR keyword ..."));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_STRUCT);
    Shared_State().KEYWORD_FLAGS.KEYWORD_STRUCT = false;
    EXPECT_EQ(Read("FSTR 1 0 0"), "");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_STRUCT);
    Shared_State().KEYWORD_FLAGS.KEYWORD_STRUCT = false;
    // The argument is not checked as a number when the line is read: "x" prints nothing and raises
    // the flag just as "1 0 0" does.
    EXPECT_EQ(Read("STRUCTURE_FACTOR x"), "");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_STRUCT);
}

}  // namespace
