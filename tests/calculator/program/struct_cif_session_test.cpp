// The CIF files of the solution and SAINT keywords in whole sessions: struct.cif from a keyword
// file that reads a CIF gemmi wrote and asks for the structure-solution files, and P4P.cif from
// the P4P keyword, read back by the import.cif readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/cif/import_cif.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
// Two steps up from REFINORA_TEST_DATA, then down again: a value of x/y/z gives x/cif/data.
const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

class StructCifSession : public Session_Test::Session {
  protected:
    // Runs before each test body. The copy goes to a relative name, and copy_file throws if the
    // source is missing or the target already exists, so a leftover molecule.cif would fail the
    // test here.
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        fs::copy_file(Data / "gemmi_molecule.cif", "molecule.cif");
    }
};

TEST_F(StructCifSession, SolveWritesStructCifFromTheStructureRead) {
    // The lines are carried out one at a time, so READ_CIF has to come before SOLVE.
    ASSERT_EQ(Run_File("READ_CIF molecule.cif\nSOLVE\nEND\n"), 0);
    Expect_Line("   >> struct.cif file has been created");
    const std::vector<std::string> lines = Calculator_Test::Read_Lines("struct.cif");
    // Whole lines are compared, so the column padding and the quotes are part of what is checked.
    auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "data_vernadin");  // no reflection file was named
    // The esd is in units of the last digit: 7.5120(3) is 7.5120 with an esd of 0.0003.
    EXPECT_TRUE(has("_cell_length_a                         7.5120(3)"));
    EXPECT_TRUE(has("_cell_angle_beta                       104.350"));
    EXPECT_TRUE(has("_symmetry_space_group_name_H-M        'P 1 21/c 1'"));
    EXPECT_TRUE(has("_symmetry_Int_Tables_number             14"));
    EXPECT_TRUE(has("  _atom_type_number_in_cell"));
    EXPECT_TRUE(has("_exptl_crystal_size_max                ?"));
}

TEST_F(StructCifSession, P4PKeywordWritesP4PCif) {
    // CELLSD lists the esds in the order of CELL: a = 7.1234 goes with 0.0012, beta = 101.234 with
    // 0.012.
    Calculator_Test::Write_File("sample.p4p",
                                "FILEID SAINT  V8.34A  sample :  MOF12 27-Feb-2014\n"
                                "CELL      7.1234    9.2345   10.3456   90.000  101.234   90.000   667.89\n"
                                "CELLSD    0.0012    0.0015    0.0018    0.000    0.012    0.000     0.21\n"
                                "SOURCE  MO      0.71073   0.70930   0.71359   0.00000   50.00   30.00\n"
                                "MORPH   block\n"
                                "BRAVAIS Monoclinic   P\n"
                                "SAINGL  9876  2.345  27.456\n");
    ASSERT_EQ(Run_File("P4P sample.p4p\nEND\n"), 0);
    ASSERT_TRUE(fs::exists("P4P.cif"));
    constexpr int unit = 12;
    ASSERT_TRUE(runtime::Open(unit, "P4P.cif").ok());
    // The zeros, like false and "?" below, match none of the expected results, so a reader that
    // sets nothing fails the checks.
    std::array<float, 6> cell{}, esd{};
    bool all = false;
    std::string system = "?";
    testing::internal::CaptureStdout();
    Calculator::GET_CELL_PARAMETERS_FROM_CIF_FILE(unit, cell, esd, &all);
    // Reads on the same open unit, with no rewind between the two calls.
    Calculator::GET_CRYSTAL_SYSTEM_FROM_CIF_FILE(unit, system);
    (void)testing::internal::GetCapturedStdout();
    (void)runtime::Close(unit);
    EXPECT_TRUE(all);
    EXPECT_NEAR(cell[0], 7.1234f, 1e-4f);
    EXPECT_NEAR(esd[0], 0.0012f, 1e-6f);
    EXPECT_NEAR(cell[4], 101.234f, 1e-4f);
    // The tolerance is far below the last digit: an esd rounded to 0.01 would be off by 0.002 and
    // fail.
    EXPECT_NEAR(esd[4], 0.012f, 1e-6f);
    EXPECT_EQ(system, "MONO");
}

}  // namespace
