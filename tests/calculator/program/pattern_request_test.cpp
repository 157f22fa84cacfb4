// The pattern request of a structure file (CREATE_PAT_PRF) through the installed reflection-list
// command: silicon's reflections, angles and intensities against gemmi
// (tests/calculator/cif/data/write_silicon_pattern_oracle.py), the profile file's ticks, and
// the messages of a request without group or cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/analysis/analysis_actions.hpp"
#include "calculator/cif/cel_ace_export.hpp"
#include "calculator/geometry/geometry_actions.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/reflections/reflections_actions.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/symmetry/symmetry_actions.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_Lines;

// Climbs two levels from REFINORA_TEST_DATA before going down into cif/data, where the oracle file
// lies.
const std::filesystem::path Cif_Data = std::filesystem::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

struct Atom {
    const char* type;
    float x, y, z, occ;
};

// CREATE_PAT_PRF takes no arguments: it works from Shared_State, so a test first fills flags,
// group, cell, atoms and the 2Theta range there, then makes the call and checks the captured
// stdout and the files left behind.
class PatternRequest : public ::testing::Test {
  protected:
    // The tests open si_vernadin.PRF and si_pat.XY by relative names. As a member, the folder is
    // built before SetUp and destroyed after TearDown.
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        // Runs first, so that the resets and values below have the last word over anything it
        // sets.
        VERNADIN_INIT();
        // Shared_State outlives a test, so the flags go back to their defaults here; otherwise a
        // keyword raised by one test would still count in the next.
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        // The table is emptied before the four installs; resetting it after them would wipe what
        // they registered.
        Shared_State().ACTIONS = Keyword_Actions{};
        Install_Geometry_Actions();
        Install_Symmetry_Actions();
        Install_Reflection_Actions();
        Install_Analysis_Actions();
        // Storing the cell does not mark it as given: the tests raise KEYWORD_CELL themselves,
        // which lets a case have these values and still count as having no cell.
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.4309f, 5.4309f, 5.4309f, 90.0f, 90.0f, 90.0f};
        Shared_State().SYMMETRY_DATA.SPG.IT_Number = 227;
    }
    void TearDown() override { Shared_State().ACTIONS = Keyword_Actions{}; }
    // Fills the parallel atom arrays by index; labels count from 1, so a first "Si" becomes "Si1".
    // ATOM_BISO is not touched, and entries past atom_count keep their old contents.
    static void Set_Atoms(const std::vector<Atom>& atoms) {
        auto& A = Shared_State().ATOM_LIST_DATA;
        A.atom_count = int(atoms.size());
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            A.ATOM_LABEL[i] = std::string(atoms[i].type) + std::to_string(i + 1);
            A.ATOM_TYP[i] = atoms[i].type;
            A.ATOM_COORD[i] = {atoms[i].x, atoms[i].y, atoms[i].z};
            A.ATOM_OCC_PERC[i] = atoms[i].occ;
        }
    }
    // Only raises the flag and records the name; no CIF is opened or created here. The stem "si"
    // returns in the names of the output files.
    static void Read_Cif(const std::string& name) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_READ_CIF = true;
        Shared_State().KEYWORD_FLAGS.CIF_FILE_NAME = name;
    }
};

TEST_F(PatternRequest, SiliconThroughTheReflectionListCommand) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Read_Cif("si.cif");
    LTMD_Space_Group_Operations::Set_SpaceGroup("F d -3 m", Shared_State().SYMMETRY_DATA.SPG);
    ASSERT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 227);
    Set_Atoms({{"Si", 0.125f, 0.125f, 0.125f, 1.0f}});
    // Set after Set_Atoms, which leaves the displacement parameter alone.
    Shared_State().ATOM_LIST_DATA.ATOM_BISO[0] = 0.5f;
    Shared_State().SETTINGS_DATA.X_Pattern.xmin = 20.0f, Shared_State().SETTINGS_DATA.X_Pattern.xmax = 60.0f;
    testing::internal::CaptureStdout();
    CREATE_PAT_PRF();
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("Nb of reflections in the   20.00 -   60.00 2Theta (deg.) range:      4"), std::string::npos)
        << screen;
    // The reflections, their multiplicities, angles, relative moduli and intensities as gemmi
    // gives them (write_silicon_pattern_oracle.py); 222 is absent for atoms on 8a alone.
    std::ifstream oracle(Cif_Data / "silicon_pattern_oracle.txt");
    std::string line;
    // Drops the first line of the oracle, so that the extractions below start at the row of the
    // first reflection.
    std::getline(oracle, line);
    const std::vector<std::string> prf = Read_Lines("si_vernadin.PRF");
    // 4 + 4000 lines come before the 4 ticks, which are therefore prf[4004] to prf[4007]. The
    // assertion must stop the test here, since the loop indexes prf without checking.
    ASSERT_EQ(prf.size(), 4u + 4000u + 4u);
    const std::vector<std::string> rows = Calculator_Test::Screen_Lines(screen);
    double f111 = 0;
    for (int j = 1; j <= 4; ++j) {
        int h, k, l, mult;
        double two_theta, f_ratio, relative;
        ASSERT_TRUE(oracle >> h >> k >> l >> mult >> two_theta >> f_ratio >> relative);
        // The prefix is 5+3+12+2+5 = 27 characters wide and holds number, indices and multiplicity
        // together, so a wrong multiplicity or order shows up as a row not found.
        const std::string start = runtime::Format("(I5,3X,3I4,2X,I5)", j, h, k, l, mult);
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) { return r.starts_with("  " + start); });
        ASSERT_NE(row, rows.end()) << start << "\n" << screen;
        // Skips the two leading blanks and the prefix, leaving the ten real columns.
        std::istringstream fields(row->substr(start.size() + 2));
        double angle, stl, d, f, phase, a, b, lp, f2, i_max;
        ASSERT_TRUE(fields >> angle >> stl >> d >> f >> phase >> a >> b >> lp >> f2 >> i_max) << *row;
        // The first row, 111, sets the scale: moduli are compared as ratios to it, so an overall
        // factor between the two programs cancels out.
        if (j == 1) f111 = f;
        EXPECT_NEAR(angle, two_theta, 1e-3) << *row;
        EXPECT_NEAR(f / f111, f_ratio, 1e-4) << *row;
        EXPECT_NEAR(i_max, relative, 2e-3) << *row;
        // the tick line of the profile file
        const std::string& tick = prf[std::size_t(4 + 4000 + j - 1)];
        EXPECT_NEAR(std::stod(tick.substr(0, 12)), two_theta, 1e-3) << tick;
        EXPECT_NE(tick.find(runtime::Format("('(',3I3,')')", h, k, l)), std::string::npos) << tick;
    }
    EXPECT_TRUE(std::filesystem::exists("si_pat.XY"));
}

TEST_F(PatternRequest, PatternRequestNeedsGroupAndCellAndIsQuietUnlessAsked) {
    Read_Cif("si.cif");
    Set_Atoms({{"Si", 0.125f, 0.125f, 0.125f, 1.0f}});
    LTMD_Space_Group_Operations::Set_SpaceGroup("F d -3 m", Shared_State().SYMMETRY_DATA.SPG);
    // With a = 5.4309 and 1.5406 A, 111 falls near 28.4 degrees and 220 near 47.3, so this range
    // holds the single reflection named in the expected lines.
    Shared_State().SETTINGS_DATA.X_Pattern.xmin = 20.0f, Shared_State().SETTINGS_DATA.X_Pattern.xmax = 30.0f;
    struct Case {
        bool group, cell, quiet, command_line;
        std::vector<std::string> screen;  // the lines before the pattern's own
    };
    // The first case asks for nothing quiet and gets the full heading before its message. The last
    // two differ only in which flag makes the request, and expect the same progress lines.
    const std::vector<Case> cases = {
        {false, true, false, false, {"", "    . hkl list generation (l= 1.54060 A)", "      ---------------------------------", "",
                              "", " SPGR parameter (space group) is a mandatory parameter for this calculation !", ""}},
        {true, false, true, false, {"     ... generation of hkl reflexions ...", "",
                             " CELL parameters (in A) are mandatory parameters for this calculation !", ""}},
        {true, true, true, false, {"     ... generation of hkl reflexions ...",
                                   "     ... calculation of (x-rays) structure factors for the      1 reflexions ...",
                                   "     ... calculation of powder diffraction profiles ...", ""}},
        // the PAT word of the command line
        {true, true, false, true, {"     ... generation of hkl reflexions ...",
                                   "     ... calculation of (x-rays) structure factors for the      1 reflexions ...",
                                   "     ... calculation of powder diffraction profiles ...", ""}},
    };
    for (const Case& c : cases) {
        // Both flags are assigned in every case, because the state carries over from one case to
        // the next.
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = c.group, Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = c.cell;
        Shared_State().SETTINGS_DATA.create_PAT_PRF = c.quiet;
        Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_PAT_PRF = c.command_line;
        Shared_State().KEYWORD_FLAGS.ON_SCREEN = true;
        // Without this, the file written by the third case would satisfy the check of the fourth.
        std::filesystem::remove("si_pat.XY");
        testing::internal::CaptureStdout();
        CREATE_PAT_PRF();
        std::vector<std::string> screen = Calculator_Test::Screen_Lines(testing::internal::GetCapturedStdout());
        // Cuts the two-column margin. The min keeps substr in range for a line shorter than that,
        // where a start past the end would throw.
        for (std::string& line : screen) line = line.substr(std::min<std::size_t>(2, line.size()));
        // Only surplus lines are cut: output shorter than expected keeps its length and fails the
        // comparison.
        if (screen.size() > c.screen.size()) screen.resize(c.screen.size());
        for (std::string& line : screen) line = std::string(LTMD_Text_Utilities::Trim_Right(line));
        EXPECT_EQ(screen, c.screen);
        // The pattern file must appear exactly when both group and cell are given, so a refused
        // request has to leave none.
        EXPECT_EQ(std::filesystem::exists("si_pat.XY"), c.group && c.cell);
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ON_SCREEN);  // put back
    }
}

}  // namespace
