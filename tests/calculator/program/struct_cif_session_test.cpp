// struct.cif from a whole session: a keyword file reads a CIF gemmi wrote and asks for the
// structure-solution files; struct.cif holds that structure's cell, content and space group.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

class StructCifSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        fs::copy_file(Data / "gemmi_molecule.cif", "molecule.cif");
    }
};

TEST_F(StructCifSession, SolveWritesStructCifFromTheStructureRead) {
    ASSERT_EQ(Run_File("READ_CIF molecule.cif\nSOLVE\nEND\n"), 0);
    Expect_Line("   >> struct.cif file has been created");
    const std::vector<std::string> lines = Calculator_Test::Read_Lines("struct.cif");
    auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "data_vernadin");  // no reflection file was named
    EXPECT_TRUE(has("_cell_length_a                         7.5120(3)"));
    EXPECT_TRUE(has("_cell_angle_beta                       104.350"));
    EXPECT_TRUE(has("_symmetry_space_group_name_H-M        'P 1 21/c 1'"));
    EXPECT_TRUE(has("_symmetry_Int_Tables_number             14"));
    EXPECT_TRUE(has("  _atom_type_number_in_cell"));
    EXPECT_TRUE(has("_exptl_crystal_size_max                ?"));
}

}  // namespace
