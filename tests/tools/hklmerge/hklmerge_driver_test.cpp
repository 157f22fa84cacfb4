// The keyword lines of the control file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/hklmerge/hklmerge_fixture.hpp"

namespace {

using namespace Hklmerge;

// Feeds keyword lines to the control-file reader and checks the settings they leave in the run
// state. The first test passes single lines to Apply_Control_Line, where a later line overwrites
// an earlier one. The second reads a whole file through Control_Unit, since a TWIN block spans
// several lines and needs Read_Control_Keywords.
class Hklmerge_Control_Lines : public hklmerge_test::Run_Fixture {};

TEST_F(Hklmerge_Control_Lines, KeywordsByTheirFirstFiveLetters) {
    // The matrix is read from column 7 of the adjusted line, after TRANS and one more character.
    for (const char* line : {"  transf 0 1 0 1 0 0 0 0 2", "TRANS 0 1 0 1 0 0 0 0 2", "TRANSF 0 1 0 1 0 0 0 0 2"}) {
        // Without a fresh state, the matrix of the previous spelling would satisfy the checks for
        // the next one.
        Restart();
        Apply_Control_Line(line);
        EXPECT_TRUE(State().Settings.Transform_Given) << line;
        EXPECT_EQ(State().Settings.Transform_Matrix, (Mat3<float>{{{0, 1, 0}, {1, 0, 0}, {0, 0, 2}}})) << line;
    }
    Restart();
    testing::internal::CaptureStdout();
    // Column 7 of this spelling is the "o" of "transform", so the values start with letters and
    // the run stops.
    EXPECT_TRUE(hklmerge_test::Stops([] { Apply_Control_Line("transform 0 1 0 1 0 0 0 0 2"); }));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " => Error reading the values of TRANS in the control file: transform 0 1 0 1 0 0 0 0 2\n");
    // All lines go into one state, in mixed case. The comment and the empty line must change
    // nothing, and TWIN_mat outside a TWIN block must not switch twinning on.
    for (const char* line : {"Powder", "statistics", "DOMAIN", "nfrdl", "! KVEC 1 1 1", "", "TWIN_mat 1 0 0",
                             "KVEC 0 0 0.5", "kvec 0.5 0 0", "SPGR    P 21/c 21/c 21/c extra words", "HKL_T 7",
                             "EPSIL 0.02", "WARN 0.3", "SCALE 2.5", "CELL 5 6 7 90 100 90", "WAVE 1.1"})
        Apply_Control_Line(line);
    const Reduction_Settings& s = State().Settings;
    EXPECT_TRUE(s.Powder_Mode);
    EXPECT_TRUE(s.Statistics_Mode);
    EXPECT_TRUE(s.Domain_Mode);
    EXPECT_FALSE(s.Friedel_Law);
    EXPECT_TRUE(s.Kvec_Given);
    EXPECT_EQ(s.Kvec, (Vec3<float>{0.5f, 0, 0}));  // the later line
    EXPECT_EQ(s.Space_Group_Symbol, "P 21/c 21/c 21/c ext");  // 20 characters
    EXPECT_EQ(s.Hkl_Type, 7);
    EXPECT_FLOAT_EQ(s.Epsilon, 0.02f);
    EXPECT_TRUE(s.Epsilon_Given);
    EXPECT_FLOAT_EQ(s.Warning_Threshold, 0.3f);
    EXPECT_FLOAT_EQ(s.Scale_Factor, 2.5f);
    EXPECT_TRUE(s.Cell_Given);
    EXPECT_FLOAT_EQ(s.Cell.Angles[1], 100);
    EXPECT_FLOAT_EQ(s.Wavelength, 1.1f);
    EXPECT_FALSE(s.Twin_Given);
}

TEST_F(Hklmerge_Control_Lines, TheTwinBlockTakesTheWavelengthKnownThen) {
    Write("job.hkm", "TITLE t\nINPFIL x\nOUTFIL y\nWAVE 1.3\nTWIN\nTWIN_typ 1\nTWIN_mat 1 0 0 0 1 0 0 0 1\n"
                     "TWIN_ubm 0.2 0 0 0 0.2 0 0 0 0.2\nTWIN_end\nWAVE 0.9\nHKL_T 4\n");
    runtime::Open(Control_Unit, "job.hkm");
    std::string line;
    // Read_Control_Keywords starts at the unit's current position, so the title, input and output
    // lines are consumed first.
    for (int k = 0; k < 3; ++k) runtime::Read_Line(Control_Unit, line);
    Read_Control_Keywords();
    EXPECT_TRUE(State().Settings.Twin_Given);
    EXPECT_TRUE(State().Twin.Twin_Law_Read);
    // The block keeps the 1.3 in force when it was read; the later WAVE changes only the general
    // setting.
    EXPECT_FLOAT_EQ(State().Twin.Twin_Wavelength, 1.3f);
    EXPECT_FLOAT_EQ(State().Settings.Wavelength, 0.9f);
    EXPECT_EQ(State().Settings.Hkl_Type, 4);  // the lines after the block are read on
}

}  // namespace
