// Whole sessions with a SHELX file: READ_INS reads the structure and its kept instructions, a
// cell transformation at the prompt then writes VERNADIN_transf.ins, which reads back to the
// transformed structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/maths/text_trim.hpp"
#include "tests/calculator/program/session_test_support.hpp"
#include "tests/support/cctbx_shelx_check.hpp"

namespace {

using Calculator_Test::Read_Lines;

const std::string P21_File =
    "TITL p21\n"
    "CELL 0.71073 10 11 12 90 100 90\n"
    "ZERR 2 0.001 0.001 0.001 0 0.01 0\n"
    "LATT -1\n"
    "SYMM -X, 1/2+Y, -Z\n"
    "SFAC C O\n"
    "UNIT 8 4\n"
    "L.S. 4\n"
    "FVAR 1.0\n"
    "C1 1 0.1 0.2 0.3 11.0 0.02\n"
    "O1 2 0.4 0.5 0.6 11.0 0.03\n"
    "HKLF 4\n"
    "END\n";

class ShelxSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        Calculator_Test::Write_File("p21.ins", P21_File);
    }
    void TearDown() override { Calculator::Shared_State().ACTIONS.READ_LMK_INPUT_FILE = nullptr; }
    static std::vector<std::string> Symm_Lines(const std::vector<std::string>& lines) {
        std::vector<std::string> symm;
        for (const std::string& l : lines)
            if (l.rfind("SYMM", 0) == 0) symm.push_back(std::string(LTMD_Text_Utilities::Trim_Right(l)));
        return symm;
    }
};

TEST_F(ShelxSession, PromptReadingEchoesTheStructureAndATransformationWritesTransfIns) {
    ASSERT_EQ(Run_Prompt("READ_INS p21.ins\nMATRIX 0 1 0 0 0 1 1 0 0\n"), 0);
    Expect_In_Order({"  . TITL: p21", "  . LATT: -1 (acentric )", " . Number of symmetry operations: 1",
                     "     >> SPACE GROUP : P 1 21 1"});
    Expect_Line("   >> The VERNADIN_transf.ins file has been created.");
    const auto lines = Read_Lines(folder_.path() / "VERNADIN_transf.ins");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "TITL new space group: P 21 1 1");
    EXPECT_EQ(Symm_Lines(lines), (std::vector<std::string>{"SYMM X+1/2,-Y,-Z"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "L.S. 4"), lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ZERR", 0) == 0; }), 1);
    // (b, c, a): the new alpha is the old beta, with its esd 0.01 (it was written 0).
    const auto zerr = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("ZERR", 0) == 0; });
    ASSERT_NE(zerr, lines.end());
    const std::vector<std::string> f = Session_Test::Fields(*zerr);
    ASSERT_EQ(f.size(), 8u) << *zerr;
    EXPECT_NEAR(std::stod(f[5]), 0.01, 1e-4) << *zerr;
    EXPECT_NEAR(std::stod(f[6]), 0.0, 1e-4) << *zerr;
    EXPECT_NEAR(std::stod(f[7]), 0.0, 1e-4) << *zerr;
    EXPECT_NEAR(std::stod(f[2]), 0.001, 1e-5) << *zerr;
}

TEST_F(ShelxSession, TransfInsReadsBackToTheTransformedStructure) {
    ASSERT_EQ(Run_Prompt("READ_INS p21.ins\nMATRIX 0 1 0 0 0 1 1 0 0\n"), 0);
    ASSERT_EQ(Run_Prompt("READ_INS VERNADIN_transf.ins\n"), 0);
    Expect_Line("     >> SPACE GROUP : P 21 1 1");
    Expect_Line("  . CELL:    11.0000   12.0000   10.0000  100.0000   90.0000   90.0000");
    EXPECT_NE(screen_.find("C1   C      0.20000   0.30000   0.10000"), std::string::npos) << screen_;
    EXPECT_NE(screen_.find("O1   O      0.50000   0.60000   0.40000"), std::string::npos) << screen_;
}

// The SHELXL job made from a solution (SOLVE_TO_INS: struct.cif and import.res, whose SFAC order
// is not the formula's) and the file of a transformed cell (VERNADIN_transf.ins) read back in
// cctbx with the atoms, SFAC and UNIT meant.
TEST_F(ShelxSession, SolutionJobAndTransformedFileReadBackInCctbx) {
    SKIP_WITHOUT_CCTBX();
    Calculator_Test::Write_File("struct.cif",
                                "data_struct\n_cell_length_a 10.1234(12)\n_cell_length_b 11.2000(13)\n"
                                "_cell_length_c 12.3000(14)\n_cell_angle_alpha 90\n_cell_angle_beta 101.50(2)\n"
                                "_cell_angle_gamma 90\n_chemical_formula_sum 'C2 H4 O'\n"
                                "_symmetry_space_group_name_H-M 'P 21/c'\n");
    Calculator_Test::Write_File("import.res",
                                "TITL solution in P2(1)/c\n"
                                "CELL 0.71073 10.1 11.2 12.3 90 101.5 90\n"
                                "ZERR 4 0.001 0.001 0.001 0 0.01 0\n"
                                "LATT 1\nSYMM -X, 1/2+Y, 1/2-Z\n"
                                "SFAC C O H\nUNIT 8 4 16\n"
                                "L.S. 4\nPLAN 20\nFVAR 1.0\n"
                                "O1   2   0.41234   0.12345   0.23456  11.00000   0.04000   0.05000 =\n"
                                "         0.06000   0.00100   0.00000   0.00200\n"
                                "C1   1   0.21234   0.32345   0.13456  11.00000   0.03500\n"
                                "C2   1   0.31234   0.22345   0.33456  11.00000   0.03800\n"
                                "H1   3   0.11234   0.42345   0.13456  11.00000  -1.20000\n"
                                "HKLF 4\nEND\n");
    ASSERT_EQ(Run({"SOLVE_TO_INS"}), 0);
    // The job's atoms are isotropic: O1 with its U_eq (U13 = 0: the monoclinic trace is
    // U11/sin^2(beta) + U22 + U33/sin^2(beta), over 3), H1 with 1.2 times the U of C2.
    const double s2 = std::pow(std::sin(101.5 * M_PI / 180.0), 2);
    const std::string ueq = std::to_string((0.04 / s2 + 0.05 + 0.06 / s2) / 3.0);
    std::string report;
    EXPECT_EQ(test_support::Cctbx_Shelx_Check(folder_.path() / "job.ins",
                                              "sfac C O H\nunit 8 4 16\n"
                                              "atom O1 0.41234 0.12345 0.23456 1.0 " + ueq + "\n"
                                              "atom C1 0.21234 0.32345 0.13456 1.0 0.035\n"
                                              "atom C2 0.31234 0.22345 0.33456 1.0 0.038\n"
                                              "atom H1 0.11234 0.42345 0.13456 1.0 0.0456\n",
                                              report),
              0)
        << report << screen_;

    ASSERT_EQ(Run_Prompt("READ_INS p21.ins\nMATRIX 0 1 0 0 0 1 1 0 0\n"), 0);
    EXPECT_EQ(test_support::Cctbx_Shelx_Check(folder_.path() / "VERNADIN_transf.ins",
                                              "sfac C O\nunit 8 4\n"
                                              "atom C1 0.2 0.3 0.1 1.0 0.02\natom O1 0.5 0.6 0.4 1.0 0.03\n", report),
              0)
        << report;
}

// A SHELX file read whole (menu choice 2), then a job of one matrix: VERNADIN_new.ins must
// describe the group of the new axes. cctbx reads the written LATT and SYMM cards and compares
// the operators they make with its own change of basis of the file's group; LATT follows the
// centring where it moved (C to B, C to I), and a centring LATT cannot name (reverse
// rhombohedral axes) is written out as SYMM cards.
TEST_F(ShelxSession, NewInsOfAMenuJobDescribesTheGroupOfTheNewAxes) {
    SKIP_WITHOUT_CCTBX();
    const std::string c2c = "LATT 7\nSYMM -X, Y, 1/2-Z\n";
    const std::string r3m = "LATT 3\nSYMM -Y, X-Y, Z\nSYMM -X+Y, -X, Z\nSYMM Y, X, -Z\nSYMM X-Y, -Y, -Z\n"
                            "SYMM -X, -X+Y, -Z\n";
    struct Case {
        std::string name, cell, cards, matrix, group, atom, latt;
    };
    const std::vector<Case> cases = {
        {"C2/c on b,c,a", "10 6 8 90 105 90", c2c, "0 1 0 0 0 1 1 0 0", "C 1 2/c 1 = b,c,a", "0.2 0.3 0.1", "LATT    6"},
        {"C2/c on a+c,b,c", "10 6 8 90 105 90", c2c, "1 0 1 0 1 0 0 0 1", "C 1 2/c 1 = a+c,b,c", "0.1 0.2 0.2",
         "LATT    2"},
        {"P21/c on a,b,a+c", "10 6 8 90 105 90", "LATT 1\nSYMM -X, 1/2+Y, 1/2-Z\n", "1 0 0 0 1 0 1 0 1",
         "P 1 21/c 1 = a,b,a+c", "-0.2 0.2 0.3", "LATT    1"},
        {"R-3m obverse to reverse", "5 5 17 90 90 120", r3m, "-1 0 0 0 -1 0 0 0 1", "R -3 m :H = -a,-b,c",
         "-0.1 -0.2 0.3", "LATT    1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calculator_Test::Write_File("x.ins", "TITL x\nCELL 0.71073 " + c.cell + "\nZERR 4 0 0 0 0 0 0\n" + c.cards +
                                                 "SFAC C\nUNIT 8\nFVAR 1.0\nC1 1 0.1 0.2 0.3 11.0 0.02\nHKLF 4\nEND\n");
        Calculator_Test::Write_File("m.lmk", "MATR " + c.matrix + "\n");
        std::filesystem::remove(folder_.path() / "VERNADIN_new.ins");
        ASSERT_EQ(Run({}, "quit\n2\nx.ins\n2\nm.lmk\n0\n"), 0);
        const auto lines = Read_Lines(folder_.path() / "VERNADIN_new.ins");
        ASSERT_FALSE(lines.empty()) << screen_;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.latt), lines.end()) << c.latt;
        std::string report;
        EXPECT_EQ(test_support::Cctbx_Shelx_Check(folder_.path() / "VERNADIN_new.ins",
                                                  "atom C1 " + c.atom + "\ngroup " + c.group + "\n", report),
                  0)
            << report;
    }
}

}  // namespace
