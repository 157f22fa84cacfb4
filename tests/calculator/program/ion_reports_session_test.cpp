// The MAG and SHANNON reports run from the calculator's main program: at the prompt and from a
// keyword file run line by line they print their rows; a keyword file read whole runs neither.
#include <gtest/gtest.h>

#include <string>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

class IonReportsSession : public Session_Test::Session {};

const std::string Mag_3D_Header = "   ion    ec    level   g       p_calc_g     S     p_calc_S   p_exp ";
const std::string Radii_Header = "    ion   ec     CN      SP    CR     IR ";

TEST_F(IonReportsSession, PromptLinesPrintTheirRowsEachTime) {
    ASSERT_EQ(Run_Prompt("MAG fe\nSHANNON Mg+2\nmagnetism FE\n"), 0);
    Expect_In_Order({"", Mag_3D_Header, "", "   Fe3+   3d5   6S5/2   2           5.92   5/2         5.92     5.9",
                     "   Fe2+   3d6   5D4     3/2         6.70   4/2         4.90     5.4", Radii_Header, "",
                     "   MG+2   2p6    IV            0.710  0.570", "   MG+2   2p6    V             0.800  0.660",
                     "   MG+2   2p6    VI            0.860  0.720", "   MG+2   2p6    VIII          1.030  0.890",
                     Mag_3D_Header});
    EXPECT_EQ(Count("   Fe2+   3d6   5D4 "), 2u);
    Expect_Line("   MG+2   2p6    VI            0.860  0.720");  // in the log too
    EXPECT_FALSE(Screen_Has("not available in this build"));
}

TEST_F(IonReportsSession, KeywordFileRunsThemLineByLineButNotWhenReadWhole) {
    ASSERT_EQ(Run_File("SHAN rb+1\nMAG Gd\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("   RB+1   4p6    XIV           1.970  1.830"));
    EXPECT_TRUE(Screen_Has("   Gd3+   4f7    8S7/2    0   7/2   7/2    2        7.937    7"));
    ASSERT_EQ(Run_Menu_File("SHAN rb+1\nMAG Gd\nEND\n"), 0);
    EXPECT_FALSE(Screen_Has("RB+1"));
    EXPECT_FALSE(Screen_Has("Gd3+"));
}

}  // namespace
