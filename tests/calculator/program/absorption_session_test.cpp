// The absorption report run from the calculator's main program: MU at the prompt refuses a
// missing cell or wavelength; a content with a cell gives the report on its own, at the prompt
// and from a keyword file; with ACTA its items go to the CIF output, each once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

class AbsorptionSession : public Session_Test::Session {};

TEST_F(AbsorptionSession, PromptRefusesWithoutCellOrWavelength) {
    ASSERT_EQ(Run_Prompt("MU\nCELL 5.64 5.64 5.64 90 90 90\nCALC_ABSORPTION\n"), 0);
    Expect_In_Order({" Cell parameters are mandatory for a absorption coefficient calculation. Please enter CELL "
                     "keyword to input cell parameters.",
                     " Wavelength value of incident beam is mandatory for a absorption coefficient calculation. "
                     "Please enter WAVE keyword to input incident wavelength."});
    EXPECT_FALSE(Screen_Has("Absorption coefficient calculation"));
}

TEST_F(AbsorptionSession, ContentWithACellReportsAtThePromptAndAgainWithMu) {
    ASSERT_EQ(Run_Prompt("CELL 5.64 5.64 5.64 90 90 90\nWAVE 0.70932\nCONT Na 4 Cl 4\nMU\n"), 0);
    EXPECT_EQ(Count("         Absorption coefficient calculation  (mu)"), 2u);
    // The wavelength is the molybdenum line: one block per report, no fallback message.
    EXPECT_EQ(Count("      ----  Wavelength Ka_Mo =    0.70932 A"), 2u);
    EXPECT_EQ(Count("----  Wavelength Ka_"), 2u);
    EXPECT_FALSE(Screen_Has("not tabulated"));
    EXPECT_EQ(Count("   > mu:   "), 2u);
}

TEST_F(AbsorptionSession, KeywordFileReadWholeListsTheSevenAnticathodesWithoutWavelength) {
    ASSERT_EQ(Run_Menu_File("CONT Na 4 Cl 4\nCELL 5.64 5.64 5.64 90 90 90\nEND\n"), 0);
    EXPECT_EQ(Count("         Absorption coefficient calculation  (mu)"), 1u);
    for (const char* label : {"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"})
        EXPECT_EQ(Count(std::string("      ----  Wavelength Ka_") + label + " = "), 1u) << label;
}

TEST_F(AbsorptionSession, CifOutputHoldsTheAbsorptionItemsOnce) {
    ASSERT_EQ(Run_File("ACTA\nCELL 5.64 5.64 5.64 90 90 90\nWAVE 0.70932\nSIZE 0.1 0.2 0.3\nCONT Na 4 Cl 4\nEND\n"),
              0);
    const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
    ASSERT_FALSE(cif.empty());
    int mu = 0, f000 = 0;
    for (const std::string& line : cif) {
        mu += line.starts_with("_exptl_absorpt_coefficient_mu");
        f000 += line.starts_with("_exptl_crystal_F_000");
    }
    EXPECT_EQ(mu, 1);
    EXPECT_EQ(f000, 1);
    Session_Test::Expect_Each_Item_Once_Per_Block(cif);
    EXPECT_TRUE(Screen_Has("    . Min of transmission (for x =   0.3000 mm) = "));
}

}  // namespace
