// The built program on the readers' inputs: a refinement control file given as the input
// file, the SOLVE_TO_INS job on a solution and struct.cif in the current folder, and two CIF
// structures of one session written to its CIF output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/cif_read_back.hpp"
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

// Two structures read in one ACTA session: each gets a data block of its own, whole (its cell,
// its group with its operators, its atoms), and the first is still in the file after the second
// was read. The first file gives its group by a symbol and an operator loop of another setting
// (told; the symbol's group is used and written with its own operators), the second by its
// symbol alone, in another cell: gemmi reads each block back as the structure read.
TEST_F(Readers_Session, Two_Cif_Structures_Of_One_Acta_Session_Each_Get_Their_Own_Whole_Block) {
    Write_File("mono.cif",
               "data_mono\n"
               "_cell_length_a 5.1(1)\n_cell_length_b 6.2\n_cell_length_c 7.3\n"
               "_cell_angle_alpha 90\n_cell_angle_beta 101.5\n_cell_angle_gamma 90\n"
               "_symmetry_space_group_name_H-M 'P 1 21/c 1'\n"
               "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x+1/2,y+1/2,-z+1/2'\n'-x,-y,-z'\n"
               "'x+1/2,-y+1/2,z+1/2'\n"
               "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
               "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
               "S1 S 0.1 0.2 0.3 0.02\nN1 N 0.4 0.15 0.6 0.03\n");
    Write_File("ortho.cif",
               "data_ortho\n"
               "_cell_length_a 8.0\n_cell_length_b 9.0\n_cell_length_c 10.0\n"
               "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
               "_symmetry_space_group_name_H-M 'P 21 21 21'\n"
               "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
               "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
               "Cu1 Cu 0.11 0.22 0.33 0.015\nO1 O 0.21 0.32 0.43 0.025\nO2 O 0.31 0.42 0.53 0.035\n");
    Write_File("job.lmk", "ACTA\nREAD_CIF mono.cif\nREAD_CIF ortho.cif\nEND\n");
    ASSERT_EQ(Run({"job.lmk"}, ""), 0) << screen_;
    ASSERT_FALSE(Read_Lines("vernadin.cif").empty());
    EXPECT_TRUE(Screen_Has("     >> Warning: the Hermann-Mauguin symbol 'P 1 21/c 1' (4 operators) and the 4 symmetry "
                           "operators of the file ('P 1 21/n 1', 4 operators) are not the same group: the symbol is used.\n"))
        << screen_;

    test_support::Cif_Read_Back mono;
    mono.block = "vernadin";
    mono.cell = {5.1, 6.2, 7.3, 90.0, 101.5, 90.0};
    mono.operators = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
    mono.atoms = {{"S1", 0.1, 0.2, 0.3, 0.02}, {"N1", 0.4, 0.15, 0.6, 0.03}};
    test_support::Cif_Read_Back ortho;
    ortho.block = "ortho";
    ortho.cell = {8.0, 9.0, 10.0, 90.0, 90.0, 90.0};
    ortho.operators = {"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z"};
    ortho.atoms = {{"Cu1", 0.11, 0.22, 0.33, 0.015}, {"O1", 0.21, 0.32, 0.43, 0.025}, {"O2", 0.31, 0.42, 0.53, 0.035}};
    for (const auto& [file, expected] : {std::pair{"mono", mono}, std::pair{"ortho", ortho}}) {
        SCOPED_TRACE(file);
        std::filesystem::copy_file("vernadin.cif", std::string(file) + ".written.cif",
                                   std::filesystem::copy_options::overwrite_existing);
        const auto read_back =
            test_support::Check_Cif_Read_Back(std::filesystem::absolute(std::string(file) + ".written.cif"), expected);
        EXPECT_EQ(read_back.status, 0) << read_back.output;
    }
}

// A report of an archive that is not there ends with status 1, on the command line and as a
// job line, as READ_CIF of it does; typed at the prompt the session goes on.
TEST_F(Readers_Session, A_Report_Of_A_Missing_File_Fails) {
    Write_File("report.lmk", "REPORT nothere.cif\nEND\n");
    Write_File("read.lmk", "READ_CIF nothere.cif\nEND\n");
    const struct {
        std::vector<std::string> args;
        std::string input;
        int status;
    } cases[] = {
        {{"REPORT", "nothere.cif"}, "", 1},
        {{"report.lmk"}, "", 1},
        {{"read.lmk"}, "", 1},
        {{}, "REPORT nothere.cif\nquit\n0\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? c.input : c.args[0]);
        EXPECT_EQ(Run(c.args, c.input), c.status) << screen_;
        EXPECT_TRUE(Screen_Has(">>> nothere.cif does not exist !")) << screen_;
        EXPECT_EQ(Screen_Has("1 input file of the job could not be read (see above): the job ends with status 1."),
                  c.status == 1)
            << screen_;
        EXPECT_FALSE(std::filesystem::exists("nothere_structural_report.HTML"));
    }
}

}  // namespace
