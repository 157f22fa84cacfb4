// The built program on the readers' inputs: a refinement control file given as the input
// file, and the SOLVE_TO_INS job on a solution and struct.cif in the current folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

using Calculator_Test::Read_File;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

class Readers_Session : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    int Run(const std::vector<std::string>& args, const std::string& input) {
        const int status = test_support::Run_Program(VERNADIN_PROGRAM, args, input);
        screen_ = Read_File("stdout.txt");
        return status;
    }
    bool Screen_Has(const std::string& text) const { return screen_.find(text) != std::string::npos; }
    Calculator_Test::Scratch_Folder folder_;
    std::string screen_;
};

TEST_F(Readers_Session, A_Control_File_As_Input) {
    Write_File("nacl.rcf",
               "COMM Sodium chloride\n"
               "! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n"
               " 1.540560 1.544390  0.5000   70.000  8.0000  0.7998  0.0000   90.00    0.0000  0.0000\n"
               "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
               "   2   0   0 0.0 0.0 1.0   0   0   0   0   0       0.000   0   5   0\n"
               "F m -3 m                 <--Space group symbol\n"
               "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
               "Na      NA     0.00000  0.00000  0.00000  0.85000  0.02083   0   0   0    0\n"
               "                  0.00     0.00     0.00    41.00     0.00\n"
               "Cl      CL     0.50000  0.50000  0.50000  0.70000  0.02083   0   0   0    0\n"
               "                  0.00     0.00     0.00    51.00     0.00\n"
               "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
               "   5.640200   5.640200   5.640200  90.000000  90.000000  90.000000\n");
    ASSERT_EQ(Run({"nacl.rcf"}, ""), 0);
    for (const char* line : {"    . TITL:  SODIUM CHLORIDE", "    > WAVE:    1.54056",
                             "    > ATOM:     Cl    CL  0.50000  0.50000  0.50000  0.70000  0.02083",
                             "    > Space group : F m -3 m",
                             "    > CELL PARAMETERS:     5.6402    5.6402    5.6402   90.0000   90.0000   90.0000"})
        EXPECT_TRUE(Screen_Has(line)) << line;
}

TEST_F(Readers_Session, Solve_To_Ins_Job) {
    Write_File("import.res",
               "TITL solution in P2(1)/c\n"
               "CELL 0.71073 5.1 6.2 7.3 90 95 90\n"
               "ZERR 4 0.001 0.001 0.001 0 0.01 0\n"
               "LATT 1\n"
               "SYMM -X, 1/2+Y, 1/2-Z\n"
               "SFAC C O\n"
               "UNIT 8 4\n"
               "L.S. 10\n"
               "\n"
               "PLAN 20\n"
               "FVAR 1.0\n"
               "C1    1    0.12345   0.23456   0.34567  11.00000   0.04500\n"
               "O1    2    0.22345   0.33456   0.44567  11.00000   0.05500\n"
               "HKLF 4\n"
               "END\n");
    Write_File("struct.cif",
               "data_struct\n"
               "_cell_length_a 5.1234(5)\n_cell_length_b 6.2345(6)\n_cell_length_c 7.3456(7)\n"
               "_cell_angle_alpha 90\n_cell_angle_beta 95.12(1)\n_cell_angle_gamma 90\n"
               "_diffrn_radiation_wavelength 0.71073\n"
               "_symmetry_space_group_name_H-M 'P 21/c'\n");
    ASSERT_EQ(Run({"SOLVE_TO_INS", "anis"}, "rt\nn\n"), 0);
    EXPECT_TRUE(Screen_Has("  . RES file : import.res"));
    EXPECT_TRUE(Screen_Has("     >>> job.ins file for SHELXL has been created."));
    const std::vector<std::string> job = Read_Lines("job.ins");
    ASSERT_GE(job.size(), 20u);
    EXPECT_EQ(job.front(), "TITL solution in P2(1)/c");
    EXPECT_NE(std::find(job.begin(), job.end(), "ANIS        !"), job.end());
    EXPECT_NE(std::find(job.begin(), job.end(), "TEMP       20.    ! temperature in celcius"), job.end());
    EXPECT_EQ(job[job.size() - 2], "HKLF    4");
    EXPECT_EQ(job.back(), "END");
}

}  // namespace
