// PERMUT, TRICLINIC, MONOCLINIC, TWIN_HEXA, TWIN_PSEUDO_HEXA, OBV_REV, RHOMB_HEX, HEX_RHOMB and
// their aliases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calculator/keywords/reflection_keywords_test_support.hpp"

#include "calculator/shared/calculator_state.hpp"

namespace {

using Calculator::Keyword_Flags;
using Calculator::Shared_State;

// Feeds each spelling of the cell and twin keywords to the fixture's Read and checks what it
// leaves in the flags of Shared_State. The first test compares the whole flag structure with a
// default one that has a single member raised, so a side effect on another flag fails as well. The
// second follows the law number kept by OBV_REV through a run of lines that share one state.
class CellTransformationKeywords : public Calculator_Test::Keyword_Reading {};

TEST_F(CellTransformationKeywords, EachFormRaisesItsFlagAndNothingElse) {
    struct Case {
        std::vector<std::string> forms;
        bool Keyword_Flags::*flag;
    };
    const std::vector<Case> cases = {
        {{"PERMUT", "PERMUTATION", "PERMUT_ABC", "PERMUTATION_ABC"}, &Keyword_Flags::KEYWORD_PERMUT},
        {{"TRICLINIC", "TRICL"}, &Keyword_Flags::KEYWORD_TRICLINIC},
        {{"MONOCLINIC", "MONOC", "MONOCL"}, &Keyword_Flags::KEYWORD_MONOCLINIC},
        {{"HEXA_TWIN", "HEXA_TWINNING", "HEXAGONAL_TWIN", "HEXAGONAL_TWINNING", "TWIN_HEXA", "TWIN_HEXAGONAL",
          "TWINNING_HEXA", "TWINNING_HEXAGONAL"},
         &Keyword_Flags::KEYWORD_TWIN_HEXA},
        {{"TWIN_PSEUDO_HEXA"}, &Keyword_Flags::KEYWORD_TWIN_PSEUDO_HEXA},
        {{"OBV_REV", "OBVERSE_REVERSE", "TWIN_OBVERSE_REVERSE", "TWIN_OBV_REV", "TWINNING_OBVERSE_REVERSE",
          "TWINNING_OBV_REV"},
         &Keyword_Flags::KEYWORD_OBV_REV},
        {{"RHOMB_HEX", "RHOMB_HEXA", "RHOMB_TO_HEX", "RHOMB_TO_HEXA"}, &Keyword_Flags::KEYWORD_RHOMB_HEX},
        {{"HEX_RHOMB", "HEXA_RHOMB", "HEX_TO_RHOMB", "HEXA_TO_RHOMB"}, &Keyword_Flags::KEYWORD_HEX_RHOMB},
    };
    for (const Case& c : cases)
        for (const std::string& form : c.forms) {
            SCOPED_TRACE(form);
            // Back to the defaults for each spelling: a flag left by the one before would break
            // the whole-structure comparison below.
            Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
            EXPECT_EQ(Read(form + " 2 X"), "");
            EXPECT_FALSE(Calculator::Shared_State().KEYWORD_LINE.UNKNOWN_COMMAND_KEYWORD);
            Keyword_Flags expected{};
            expected.*c.flag = true;
            // The 2 typed after every form is a law number for OBV_REV, so this keyword changes a
            // second member besides its flag.
            if (c.flag == &Keyword_Flags::KEYWORD_OBV_REV) expected.OBV_REV_LAW = 2;
            EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == expected);
        }
}

TEST_F(CellTransformationKeywords, ObvRevLaw) {
    struct Case {
        std::string line;
        int law;
    };
    // In order: each line starts from the law the previous one left.
    const std::vector<Case> cases = {{"OBV_REV", 1},   {"OBV_REV 2", 2},   {"OBV_REV", 2},    {"OBV_REV X", 2},
                                     {"OBV_REV 2.5", 2}, {"OBV_REV 3", 1}, {"OBV_REV +2", 2}, {"OBV_REV 0", 1},
                                     {"OBV_REV 2", 2}, {"OBV_REV -2", 1},  {"OBV_REV 1 2", 1}};
    // A line without a whole number keeps the law: after "OBV_REV 2", the bare word, X and 2.5 all
    // leave 2. A whole number other than 2 gives 1, as 3, 0 and -2 show, and in "1 2" the second
    // number is not taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Only the flag is lowered, so that the last check proves this line raised it; the law
        // must carry over.
        Shared_State().KEYWORD_FLAGS.KEYWORD_OBV_REV = false;
        EXPECT_EQ(Read(c.line), "");
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.OBV_REV_LAW, c.law);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_OBV_REV);
    }
}

}  // namespace
