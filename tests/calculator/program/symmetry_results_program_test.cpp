// The built calculator run as a process on symmetry jobs whose results later keywords read
// again: the operator list after a change of axes (distances by symmetry code, APPLY_OP), and
// vernadin.cif after listings and APPLY_OP calls that repeat the loops of the block, read back
// by gemmi (and cctbx where installed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;
using Calculator_Test::Write_File;

class SymmetryResultsProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    // A keyword file named on the command line: run line by line, as at the prompt.
    int Run_Job(const std::string& job) {
        fs::remove("vernadin.cif");
        Write_File("job.lmk", job);
        const int status = test_support::Run_Program(VERNADIN_PROGRAM, {"job.lmk"}, "");
        screen_ = Read_File("stdout.txt");
        return status;
    }
    bool Screen_Has(const std::string& text) const { return screen_.find(text) != std::string::npos; }
    // The lines of the screen after `from` that begin with `prefix`.
    std::vector<std::string> Lines_After(const std::string& from, const std::string& prefix) const {
        std::vector<std::string> lines;
        const std::size_t start = screen_.find(from);
        if (start == std::string::npos) return lines;
        std::size_t at = screen_.find('\n', start);
        while (at != std::string::npos && at + 1 < screen_.size()) {
            const std::size_t end = screen_.find('\n', at + 1);
            const std::string line = screen_.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
            if (line.find(prefix) != std::string::npos) lines.push_back(line);
            at = end;
        }
        return lines;
    }
    // The rows of the CIF's loop whose first name is `name` (the loops of every block).
    static std::vector<std::string> Loop_Rows(const std::string& name) {
        std::vector<std::string> rows;
        const std::vector<std::string> lines = Calculator_Test::Read_Lines("vernadin.cif");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].find(name) == std::string::npos || i == 0 || lines[i - 1] != "loop_") continue;
            std::size_t k = i + 1;
            while (k < lines.size() && lines[k].find_first_not_of(' ') != std::string::npos &&
                   lines[k][lines[k].find_first_not_of(' ')] == '_')
                ++k;
            for (; k < lines.size() && !lines[k].empty() && lines[k][0] != '_' && lines[k][0] != '#' &&
                   !lines[k].starts_with("loop_") && !lines[k].starts_with("data_");
                 ++k)
                rows.push_back(lines[k]);
        }
        return rows;
    }
    Calculator_Test::Scratch_Folder folder_;
    std::string screen_;
};

// P 1 21/c 1 on new axes c, b, -a-c is P 1 21/a 1 (cctbx: change_basis('c,b,-a-c') gives
// x,y,z; -x+1/2,y+1/2,-z; -x,-y,-z; x+1/2,-y+1/2,z). A symmetry code names the same image of
// the atom before and after the change: O1 to O1_$2 is 3.201 A in both (by hand: the image
// -x,y+1/2,-z+1/2 of (0.1,0.2,0.3) is 0.5 b away along b and (0.2, 0.2) in a and c, 5 6 7 100).
TEST_F(SymmetryResultsProgram, AChangeOfAxesGivesTheOperatorsOfTheNewGroup) {
    ASSERT_EQ(Run_Job("CELL 5 6 7 90 100 90\n"
                      "SPGR P 1 21/c 1\n"
                      "ATOM O1 O 0.1 0.2 0.3\n"
                      "DIST O1 O1_$2\n"
                      "MATR 0 0 1 0 1 0 -1 0 -1\n"
                      "DIST O1 O1_$2\n"
                      "WRITE_SYM_OP\n"
                      "APPLY_OP\n"
                      "END\n"),
              0)
        << screen_;
    ASSERT_TRUE(Screen_Has("  > New Space group: P 1 21/a 1\n")) << screen_;
    const std::vector<std::string> distances = Lines_After("Input command: DIST O1 O1_$2", "d(O1     - O1_$2 )");
    ASSERT_EQ(distances.size(), 2u) << screen_;
    for (const std::string& line : distances) EXPECT_NE(line.find("3.20108 A"), std::string::npos) << line;
    // The listing names the new group's operators; APPLY_OP moves O1, now at (0.2, 0.2, -0.1),
    // with them: cctbx's images of that point in P 1 21/a 1.
    EXPECT_TRUE(Screen_Has(">>> SYMMETRY OPERATORS FOR: P 1 21/a 1 <<<"));
    EXPECT_TRUE(Screen_Has("SYMM #  2:    -x+1/2      y+1/2       -z "));
    EXPECT_FALSE(Screen_Has("SYMM #  2:    -x          y+1/2       -z+1/2"));
    for (const char* image : {"O1_1     O  0.20000  0.20000 -0.10000", "O1_2     O  0.30000  0.70000  0.10000",
                              "O1_3     O -0.20000 -0.20000  0.10000", "O1_4     O  0.70000  0.30000 -0.10000"})
        EXPECT_TRUE(Screen_Has(image)) << image << "\n" << screen_;
}

// With CIF output on, the positions of APPLY_OP reach vernadin.cif whatever atom loop the block
// held (the atoms SPGR wrote, an earlier APPLY_OP), and a later operator listing leaves its own
// list there: the latest results take the place of the earlier loop, the file stays one block
// that names each item once, and gemmi reads cell, operators and atoms from it.
TEST_F(SymmetryResultsProgram, LaterResultsReplaceTheLoopsOfTheCifBlock) {
    const std::vector<std::string> p21c = {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"};
    auto images = [](double x, double y, double z) {
        return std::vector<test_support::Cif_Read_Back_Atom>{{"O1_1", x, y, z, 0.05},
                                                              {"O1_2", -x, y + 0.5, -z + 0.5, 0.05},
                                                              {"O1_3", -x, -y, -z, 0.05},
                                                              {"O1_4", x, -y + 0.5, z + 0.5, 0.05}};
    };
    struct Case {
        const char* what;
        std::string job;
        std::vector<std::string> operators;
        std::vector<test_support::Cif_Read_Back_Atom> atoms;
    };
    const std::string start = "CREATE_CIF\nCELL 5 6 7 90 90 90\nATOM O1 O 0.1 0.2 0.3\n";
    const Case cases[] = {
        {"APPLY_OP after SPGR wrote the atoms", start + "SPGR P 21/c\nAPPLY_OP\nEND\n", p21c, images(0.1, 0.2, 0.3)},
        {"three APPLY_OP, the last after SPGR",
         start + "SYMM x,y,z\nSYMM -x,y+1/2,-z\nAPPLY_OP\nAPPLY_OP\nSPGR P 21/c\nWRITE_SYM_OP\nAPPLY_OP\nEND\n", p21c,
         images(0.1, 0.2, 0.3)},
        // Each SYMM line after WRITE_SYM_OP lists the whole list again: the CIF keeps the last,
        // the four operators of C -1.
        {"an operator list listed as it grows",
         start + "WRITE_SYM_OP\nSYMM x,y,z\nSYMM -x,-y,-z\nSYMM x+1/2,y+1/2,z\nSYMM -x+1/2,-y+1/2,-z\nLIST_ATOMS\nEND\n",
         {"x,y,z", "-x,-y,-z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,-z"},
         {{"O1", 0.1, 0.2, 0.3, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Run_Job(c.job), 0) << screen_;
        EXPECT_TRUE(Screen_Has("Results in CIF format are stored in vernadin.cif file."));
        const std::vector<std::string> cif = Calculator_Test::Read_Lines("vernadin.cif");
        int blocks = 0;
        for (const std::string& line : cif) blocks += line.starts_with("data_");
        EXPECT_EQ(blocks, 1);
        EXPECT_EQ(Loop_Rows("_space_group_symop_operation_xyz").size(), c.operators.size());
        EXPECT_EQ(Loop_Rows("_atom_site_label").size(), c.atoms.size());
        test_support::Cif_Read_Back expected;
        expected.cell = {5, 6, 7, 90, 90, 90};
        expected.operators = c.operators;
        expected.atoms = c.atoms;
        const test_support::Cif_Read_Back_Result read = test_support::Check_Cif_Read_Back("vernadin.cif", expected);
        EXPECT_EQ(read.status, 0) << read.output << "\n" << Read_File("vernadin.cif");
    }
}

}  // namespace
