// The PowderCELL and CaRIne exports in whole sessions: a CIF read by READ_CIF, then the
// CREATE_CEL and CREATE_ACE keywords; the .CEL file read back by READ_CEL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
// Exports a rutile CIF and checks the result twice: as the text lines of the written files, then
// as the shared state after the .CEL file is read back. The read-back run takes the file that the
// export run left in the working folder, so the two runs must stay in this order.
const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

class CelAceSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        // The name of this copy becomes the stem of the exports: rutile.cif gives rutile_cif.CEL
        // and rutile_cif.ACE.
        fs::copy_file(Data / "gemmi_rutile.cif", "rutile.cif");
    }
};

TEST_F(CelAceSession, CifExportedAndReadBack) {
    ASSERT_EQ(Run_File("READ_CIF rutile.cif\nCREATE_CEL\nCREATE_ACE\nEND\n"), 0);
    Expect_In_Order({"   >> rutile_cif.CEL file has been created.", "   >> rutile_cif.ACE file has been created."});
    EXPECT_EQ(Calculator_Test::Read_Lines("rutile_cif.CEL"),
              (std::vector<std::string>{"CELL     4.5937    4.5937    2.9587   90.0000   90.0000   90.0000",
                                        "natom    2", "Ti   22   0.00000   0.00000   0.00000   1.00000",
                                        "O     8   0.30480   0.30480   0.00000   1.00000", "rgnr 136"}));
    const std::vector<std::string> ace = Calculator_Test::Read_Lines("rutile_cif.ACE");
    ASSERT_EQ(ace.size(), 22u);
    EXPECT_EQ(ace[15], "Space Group Number=136");
    // Index 21 is the last of the 22 lines, so the O atom closes the file.
    EXPECT_EQ(ace[21], "O\t0+\t0.30480\t0.30480\t0.00000\t1\t1.00");

    ASSERT_EQ(Run_File("READ_CEL rutile_cif.CEL\nEND\n"), 0);
    const auto& A = Calculator::Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(A.atom_count, 2);
    // The file holds Ti, but the reader stores the type in upper case.
    EXPECT_EQ(A.ATOM_TYP[0], "TI");
    EXPECT_FLOAT_EQ(A.ATOM_COORD[1][0], 0.3048f);
    EXPECT_EQ(Calculator::Shared_State().SYMMETRY_DATA.SPG.IT_Number, 136);
    EXPECT_FLOAT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM[2], 2.9587f);
}

TEST_F(CelAceSession, NoStructureReadYet) {
    ASSERT_EQ(Run_File("CREATE_CEL\nEND\n"), 0);
    Expect_Line(" ! A CIF file has to be read first !");
    // With no CIF read, a file name would have nothing before _cif.CEL. Its absence shows that the
    // refused keyword wrote nothing there, although the run still returns 0.
    EXPECT_FALSE(fs::exists("_cif.CEL"));
}

}  // namespace
