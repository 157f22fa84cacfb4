// A CIF as the structure input of whole sessions: named on the command line (the input-file
// step) and read by the READ_CIF keyword of a keyword file; the state the next keywords see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

class CifSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        fs::copy_file(Data / "gemmi_molecule.cif", "molecule.cif");
    }
};

TEST_F(CifSession, InputFileIsReadAsAStructure) {
    ASSERT_EQ(Run({"molecule.cif"}, "0\n"), 0);
    Expect_Line("  . TITL: molecule written by gemmi");
    Expect_Line("  . SPACE GROUP: P 1 21/c 1");
    Expect_Line("  . ATOM LIST: ");
    EXPECT_EQ(Calculator::Shared_State().ATOM_LIST_DATA.atom_count, 5);
    EXPECT_EQ(Calculator::Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
    EXPECT_NEAR(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM[4], 104.35f, 1e-4f);
}

TEST_F(CifSession, ReadCifKeywordFillsTheStateForTheNextKeywords) {
    ASSERT_EQ(Run_File("READ_CIF molecule.cif\nEND\n"), 0);
    Expect_In_Order({"  . TITL: molecule written by gemmi", "  . SPACE GROUP: P 1 21/c 1", "  . ATOM LIST: "});
    EXPECT_EQ(Calculator::Shared_State().ATOM_LIST_DATA.ATOM_LABEL[4], "N1A");
    EXPECT_NEAR(Calculator::Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[4], 0.62f, 1e-5f);
    EXPECT_TRUE(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    EXPECT_EQ(Calculator::Shared_State().CONTENT_DATA.nb_types, 5);
}

}  // namespace
