// Whole sessions that write input files for outside programs: a SHELX file read at the prompt,
// then CREATE_INS, CREATE_TIDY and CREATE_SOLVE; the instruction file written reads back to
// the same structure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

using Calculator_Test::Read_Lines;

const std::string C2c_File =
    "TITL c2c\n"
    "CELL 0.71073 10 11 12 90 100 90\n"
    "ZERR 4 0.001 0.001 0.001 0 0.01 0\n"
    "LATT 7\n"
    "SYMM -X, Y, 1/2-Z\n"
    "SFAC C O\n"
    "UNIT 32 16\n"
    "L.S. 4\n"
    "FVAR 1.0\n"
    "C1 1 0.1 0.2 0.3 11.0 0.02\n"
    "O1 2 -0.4 0.5 0.6 11.0 0.03\n"
    "HKLF 4\n"
    "END\n";

class OutsideInputsSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        Calculator_Test::Write_File("c2c.ins", C2c_File);
    }
};

TEST_F(OutsideInputsSession, InstructionAndTidyFilesFromAShelxStructure) {
    ASSERT_EQ(Run_Prompt("READ_INS c2c.ins\nCREATE_INS\nCREATE_TIDY\n"), 0);
    Expect_Line("   >> vernadin.ins file has been created.");
    Expect_Line("   >> c2c_INS_tidy.dat file has been created.");
    const std::vector<std::string> ins = Read_Lines(folder_.path() / "vernadin.ins");
    ASSERT_GE(ins.size(), 6u);
    EXPECT_EQ(ins[0], "TITL c2c");
    EXPECT_EQ(ins[3], "LATT      7");
    EXPECT_EQ(ins[4], "SYMM -x,y,-z+1/2" + std::string(39, ' '));
    const std::vector<std::string> tidy = Read_Lines(folder_.path() / "c2c_INS_tidy.dat");
    ASSERT_EQ(tidy.size(), 6u);
    EXPECT_EQ(tidy[0], " C 1 2/C 1");
    EXPECT_EQ(tidy[4], "O1     0.60000   0.50000   0.60000   1.00000");

    std::filesystem::rename(folder_.path() / "vernadin.ins", folder_.path() / "again.ins");
    ASSERT_EQ(Run_Prompt("READ_INS again.ins\n"), 0);
    Expect_Line("     >> SPACE GROUP : C 1 2/c 1");
    EXPECT_NE(screen_.find("C1   C      0.10000   0.20000   0.30000   1.00000   0.02000"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("O1   O     -0.40000   0.50000   0.60000   1.00000   0.03000"), std::string::npos) << screen_;
}

TEST_F(OutsideInputsSession, SolveInputsNeedAReflectionFile) {
    ASSERT_EQ(Run_Prompt("READ_INS c2c.ins\nCREATE_SOLVE\n"), 0);
    EXPECT_EQ(Count("FILE keyword is mandatory"), 1) << screen_;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "vernadin_SIR97.in"));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "vernadin_SHELXS.ins"));
}

}  // namespace
