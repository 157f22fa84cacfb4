// The element reports run from the calculator's main program: MENDEL at the prompt and from a
// keyword file read whole, DATA_NEUTRONS with and without a nuclide in both modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

// Checks the element reports by the headings they print and, for neutron data, by the .cgf plot
// files they write or leave out. Each run names its elements or nuclides on the keyword line.
class ElementDataSession : public Session_Test::Session {};

TEST_F(ElementDataSession, MendelAtThePromptGoesOnAfterABadLabel) {
    ASSERT_EQ(Run_Prompt("MENDEL Cu Qq 26\n"), 0);
    // Labels are answered in the order typed: Qq is echoed in capitals and skipped, and 26 is
    // taken as an atomic number, giving Fe.
    Expect_In_Order({"  >> Cu:", "    . Name                     : Copper", "   !!! QQ: unknown element !!",
                     "  >> Fe:", "    . Name                     : Iron"});
}

TEST_F(ElementDataSession, MendelFromAKeywordFileReadWhole) {
    ASSERT_EQ(Run_Menu_File("MENDEL D\nEND\n"), 0);
    Expect_In_Order({"  >> D:", "    . Name                     : Deuterium", "   . Neutron data:"});
    EXPECT_FALSE(Screen_Has("   . X-rays data:"));
}

TEST_F(ElementDataSession, DataNeutronsAtThePrompt) {
    ASSERT_EQ(Run_Prompt("DATA_NEUTRONS\nNEUTRON_DATA DY_164 PLOT\n"), 0);
    Expect_In_Order({"     Element        coherent scattering length (10-12 cm)", "     Element : Dy_164"});
    EXPECT_TRUE(std::filesystem::is_regular_file("neutrons_Dy_164_mod.cgf"));
    // PLOT stands on the DY_164 line alone, so the general table above it leaves no plot file.
    EXPECT_FALSE(std::filesystem::exists("neutrons_bcoh.cgf"));
}

TEST_F(ElementDataSession, KeywordFileReadWholeTabulatesTheNuclideItNames) {
    ASSERT_EQ(Run_Menu_File("DATA_NEUTRONS GD_157 SM_NAT PLOT_ALL\nEND\n"), 0);
    // SM_NAT comes second on the line, so its report shows that reading does not stop at GD_157.
    EXPECT_EQ(Count("     Element : Sm_nat"), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file("neutrons_Sm_nat.cgf"));
    ASSERT_EQ(Run_Menu_File("DATA_NEUTRONS\nEND\n"), 0);
    EXPECT_EQ(Count("     Element        coherent scattering length (10-12 cm)"), 1u);
}

}  // namespace
