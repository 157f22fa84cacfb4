// The keyword job-file and scene-file exports in whole sessions: a CIF read by READ_CIF, then
// CREATE_LMK and CREATE_SCN with options; the job file run back as a keyword file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/atomic_features.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

class ExportSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        fs::copy_file(Data / "gemmi_rutile.cif", "rutile.cif");
    }
};

TEST_F(ExportSession, JobFileRunsBackToTheSameStructure) {
    ASSERT_EQ(Run_File("READ_CIF rutile.cif\nCREATE_LMK\nEND\n"), 0);
    Expect_Line("   >> rutile_CIF.LMK file has been created.");
    const auto& A = Calculator::Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(A.atom_count, 2);
    const Calculator::Atom_List_Data read = A;
    const std::array<float, 6> cell = Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM;

    fs::copy_file("rutile_CIF.LMK", "again.lmk");
    ASSERT_EQ(Run({"again.lmk"}), 0);
    EXPECT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM, cell);
    EXPECT_EQ(Calculator::Shared_State().SYMMETRY_DATA.SPG.IT_Number, 136);
    ASSERT_EQ(A.atom_count, 2);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(A.ATOM_LABEL[i], read.ATOM_LABEL[i]);
        for (std::size_t j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(A.ATOM_COORD[i][j], read.ATOM_COORD[i][j]);
        EXPECT_NEAR(A.ATOM_BISO[i], read.ATOM_BISO[i], 0.00005f) << i;  // 8 pi^2 Uiso, four decimals
        EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[i], read.ATOM_OCC_PERC[i]) << i;
    }
    EXPECT_NEAR(A.ATOM_BISO[0], 8.0f * 3.14159265f * 3.14159265f * 0.006f, 0.0001f);
}

// The content of a formula with Z goes to the job file as counts per cell, so the file run again
// gives the job's density, F000 and mu. Hand: 3 Si O1.8 = Si 3 O 5.4, F000 3 (14 + 1.8 x 8) = 85.2,
// density 3 x 56.88 / (0.6022 x 113.007) = 2.508; xraylib at that density gives 93.25 cm-1.
TEST_F(ExportSession, JobFileKeepsTheContentOfAFormula) {
    ASSERT_EQ(Run_File("TITL alpha-quartz\nCELL 4.9134(3) 4.9134(3) 5.4052(4) 90 90 120\nSPGR P 32 2 1\n"
                       "WAVE 1.5406\nATOM Si1 Si 0.4697 0.0000 0.66667 0.45\n"
                       "ATOM O1  O  0.4135 0.2669 0.78577 0.80 0.9\nZUNIT 3\nCHEM Si O1.8\nSIZE 0.1 0.2 0.3\n"
                       "CREATE_LMK\nEND\n"),
              0);
    const std::vector<std::string> lines = Calculator_Test::Read_Lines("vernadin_.LMK");
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[5], "SFAC  Si     O     ");
    EXPECT_EQ(lines[6], "UNIT     3.0    5.4");

    std::vector<std::string> again = lines;
    again.insert(again.end(), {"WRITE_CHEM", "MU", "END"});
    std::string text;
    for (const std::string& line : again) text += line + "\n";
    ASSERT_EQ(Run_File(text), 0);
    EXPECT_FALSE(Screen_Has("Chemical formula not known"));
    Expect_Line("    . density                                     :     2.508");
    Expect_Line("   >> F000 =     85.2");
    const std::size_t at = screen_.find("   > mu:   ");
    ASSERT_NE(at, std::string::npos) << screen_;
    EXPECT_NEAR(std::stod(screen_.substr(at + 11, 10)), 93.25, 0.005 * 93.25);
}

TEST_F(ExportSession, SceneFileUnderTheOptionsOfItsKeyword) {
    ASSERT_EQ(Run_File("READ_CIF rutile.cif\nCREATE_SCN mole poly\nEND\n"), 0);
    Expect_Line("   >> rutile_CIF.SCN (for scenexa) file has been created.");
    const std::vector<std::string> lines = Calculator_Test::Read_Lines("rutile_CIF.SCN");
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[3], "!SPACEG  P 42/m n m");
    // Inside polyhedra titanium is drawn at its atomic radius in the element table.
    char titanium[32];
    Calculator::Fill_Atomic_Labels_And_Features();
    std::snprintf(titanium, sizeof titanium, "RADIUS %.2f", double(Calculator::Atom_Entry(22).RADIUS));
    EXPECT_EQ(lines[6], std::string("ATOM TI1   TI    0.00000  0.00000  0.00000  ") + titanium);
    EXPECT_EQ(lines[7], "ATOM O1    O     0.30480  0.30480  0.00000  RADIUS 0.8");
    EXPECT_EQ(lines[8], "CONN TI  O   0.   2.6 RADIUS 0.");
    EXPECT_EQ(lines[9], "POLY ??? COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0");

    // A later CREATE_SCN without options draws the whole cell again.
    ASSERT_EQ(Run_File("READ_CIF rutile.cif\nCREATE_SCN MOLE\nCREATE_SCN\nEND\n"), 0);
    EXPECT_EQ(Calculator_Test::Read_Lines("rutile_CIF.SCN")[2], "SPACEG  P 42/m n m");
}

TEST_F(ExportSession, SceneFileWithoutAStructure) {
    ASSERT_EQ(Run_File("CREATE_SCN\nEND\n"), 0);
    Expect_Line(" Space group has be known. Please enter SPGR instruction !");
    EXPECT_FALSE(fs::exists("vernadin.SCN"));
}

}  // namespace
