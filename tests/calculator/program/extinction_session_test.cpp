// Extinction and space-group searches run from the calculator's main program: at the prompt
// they run at once and refuse without a reflection file or crystal system; from a keyword file
// read whole they run only after a reflection file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;

class ExtinctionSession : public Session_Test::Session {
  protected:
    // The P 1 21/c 1 reflection file made with cctbx (data/p21c_reflections_cctbx.py) in the
    // folder, and the counts cctbx gives on it.
    std::map<std::string, int> Monoclinic_File() {
        fs::copy_file(fs::path(REFINORA_TEST_DATA) / "p21c.hkl", "p21c.hkl");
        std::istringstream oracle(Calculator_Test::Read_File(fs::path(REFINORA_TEST_DATA) / "p21c_reflections_cctbx.txt"));
        std::map<std::string, int> counts;
        std::string name;
        for (int n = 0; oracle >> name >> n;) counts[name] = n;
        return counts;
    }
};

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

// Loading the reflection file again keeps the group the user gave: the crystal system of an
// earlier search is that search's, not a group for the file.
TEST_F(ExtinctionSession, AFileLoadedAgainKeepsTheUsersGroup) {
    const auto cctbx = Monoclinic_File();
    ASSERT_EQ(Run_Prompt("CELL 6 7 8 90 100 90\nWAVE 0.71073\nSPGR P 1 21/c 1\nFILE p21c.hkl NO_STAT\n"
                         "SEARCH_SPGR MONO\nFILE p21c.hkl NO_STAT\nWRITE_SG\n"),
              0);
    const std::string violating = "  . violating reflections             :" + Session_Test::F(cctbx.at("absent_in_P_1_21/c_1"), 10, 0);
    EXPECT_EQ(Count("    ... Number of reflections in the space group P 1 21/c 1:"), 2u) << screen_;
    EXPECT_EQ(Count(violating), 2u) << screen_;
    EXPECT_FALSE(Screen_Has("space group P 2:")) << screen_;
    EXPECT_FALSE(Screen_Has("Hermann-Mauguin symbol: P 2\n")) << screen_;
}

// The limits of the space-group search are numbers or fractions read whole: 1/2 is I/sigma 0.5.
TEST_F(ExtinctionSession, SearchLimitsGivenAsFractions) {
    const auto cctbx = Monoclinic_File();
    Calculator_Test::Write_File("vernadin.ini", "[PARAMETERS]\ni_sig = 3.0\n");  // SETTING lists the limits
    ASSERT_EQ(Run_Prompt("CELL 6 7 8 90 100 90\nWAVE 0.71073\nFILE p21c.hkl NO_STAT\nSEARCH_SPGR MONO 1/2 0.05\n"
                         "SETTING\n"),
              0);
    Expect_Line(" => Number of good reflections  :   " + std::to_string(cctbx.at("F2_above_0.5_sigma")) +
                "  (F2/sig >  0.5)");
    Expect_Line("   > I_sig          =  0.50");
    Expect_Line("   > threshold      = 0.05");
}

}  // namespace
