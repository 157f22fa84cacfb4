// Extinction and space-group searches run from the calculator's main program: at the prompt
// they run at once and refuse without a reflection file or crystal system; from a keyword file
// read whole they run only after a reflection file.
#include <gtest/gtest.h>

#include <string>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

class ExtinctionSession : public Session_Test::Session {};

TEST_F(ExtinctionSession, PromptRefusesWithoutReflectionFile) {
    ASSERT_EQ(Run_Prompt("SEARCH_EXTI\n"), 0);
    Expect_Line("  !! FILE keyword mandatory for the search extinctions procedure !!");
}

TEST_F(ExtinctionSession, WholeFileWithoutReflectionFileSkipsBoth) {
    ASSERT_EQ(Run_Menu_File("SEARCH_EXTI 2.5\nSEARCH_SPGR MONO\nEND\n"), 0);
    EXPECT_FALSE(Screen_Has("FILE keyword mandatory"));
    EXPECT_FALSE(Screen_Has("PROGRAM EXTINCTO"));
}

TEST_F(ExtinctionSession, SpaceGroupSearchAtThePrompt) {
    ASSERT_EQ(Run_Prompt("SEARCH_SPGR\nSEARCH_SPGR triclinic\nEXTINCTO T\n"), 0);
    std::string banner = "     PROGRAM EXTINCTO: attempt to select the possible space groups from";
    banner.resize(75, ' ');
    Expect_In_Order({"  > Unknown crystal system. EXTINCTO can not be executed !",
                     "  > triclinic case: only P1 and P-1 space groups available !",
                     banner,
                     "Too few GOOD reflections! Humm..., re-measure your crystal or another one!"});
}

}  // namespace
