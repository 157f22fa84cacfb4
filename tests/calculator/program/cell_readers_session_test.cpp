// The structure and cell readers in whole sessions at the prompt: READ_CEL, P4P and
// READ_NREPORT reach their readers through the tables the program fills at start-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

class CellReadersSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
};

TEST_F(CellReadersSession, PowderCellFileAtThePrompt) {
    Calculator_Test::Write_File("rutile.cel",
                                "CELL 4.5937 4.5937 2.9587 90 90 90\nnatom 2\nTi1 22 0 0 0 1.0 0.5\n"
                                "O1 8 0.3048 0.3048 0 1.0 0.6\nRGNR 136\n");
    ASSERT_EQ(Run_Prompt("READ_CEL rutile.cel\n"), 0);
    EXPECT_EQ(Calculator::Shared_State().ATOM_LIST_DATA.atom_count, 2);
    EXPECT_EQ(Calculator::Shared_State().ATOM_LIST_DATA.ATOM_TYP[0], "TI");
    EXPECT_EQ(Calculator::Shared_State().SYMMETRY_DATA.SPG.IT_Number, 136);
    EXPECT_FALSE(Screen_Has("READ_CEL_INPUT_FILE: not available"));
}

TEST_F(CellReadersSession, P4PFileAndReportAtThePrompt) {
    Calculator_Test::Write_File("sample_0M.P4P", "CELL 7 8 9 90 100 90 495\nSOURCE MO 0.71073\n");
    Calculator_Test::Write_File("nreport.html", "<H2>KappaCCD report</H2>\n");
    ASSERT_EQ(Run_Prompt("P4P sample_0M.P4P\nREAD_NREPORT\n"), 0);
    EXPECT_FALSE(Screen_Has("READ_P4P: not available"));
    EXPECT_FLOAT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM[2], 9.0f);
    EXPECT_TRUE(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    Expect_Line("  *** KappaCCD report ***");
}

// The FACE record of a .P4P file names a face for the CIF output, not a faces file: a matrix
// afterwards re-indexes no faces and writes no faces file.
TEST_F(CellReadersSession, P4PFacesWriteNoFacesFileUnderAMatrix) {
    Calculator_Test::Write_File("data.p4p", "CELL 10.0 11.0 12.0 90.0 95.0 90.0 1315.0\nFACE 1 0 0 0.1\n"
                                            "SOURCE MO 0.71073\n");
    ASSERT_EQ(Run_Prompt("CELL data.p4p\nMATR #3\n"), 0);
    EXPECT_TRUE(Screen_Has("New cell parameters")) << screen_;
    EXPECT_FALSE(Screen_Has("h1 k1 l1")) << screen_;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "absorb_new.ins"));
}

}  // namespace
