// The structure and cell readers in whole sessions at the prompt: READ_CEL, P4P and
// READ_NREPORT reach their readers through the tables the program fills at start-up.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "tests/calculator/program/session_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

class CellReadersSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    // The sessions of a test share one state record of their own, as the runs of one program
    // would; the suites after them start from theirs.
    Calculator_Test::Fresh_State fresh_;
};

TEST_F(CellReadersSession, PowderCellFileAtThePrompt) {
    Calculator_Test::Write_File("rutile.cel",
                                "CELL 4.5937 4.5937 2.9587 90 90 90\nnatom 2\nTi1 22 0 0 0 1.0 0.5\n"
                                "O1 8 0.3048 0.3048 0 1.0 0.6\nRGNR 136\n");
    ASSERT_EQ(Run_Prompt("READ_CEL rutile.cel\n"), 0);
    EXPECT_EQ(Calculator::Shared_State().ATOM_LIST_DATA.atom_count, 2);
    EXPECT_EQ(Calculator::Shared_State().ATOM_LIST_DATA.ATOM_TYP[0], "TI");
    EXPECT_EQ(Calculator::Shared_State().SYMMETRY_DATA.SPG.IT_Number, 136);
    EXPECT_FALSE(Screen_Has("READ_CEL_INPUT_FILE: not available"));
}

TEST_F(CellReadersSession, P4PFileAndReportAtThePrompt) {
    Calculator_Test::Write_File("sample_0M.P4P", "CELL 7 8 9 90 100 90 495\nSOURCE MO 0.71073\n");
    Calculator_Test::Write_File("nreport.html", "<H2>KappaCCD report</H2>\n");
    ASSERT_EQ(Run_Prompt("P4P sample_0M.P4P\nREAD_NREPORT\n"), 0);
    EXPECT_FALSE(Screen_Has("READ_P4P: not available"));
    EXPECT_FLOAT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM[2], 9.0f);
    EXPECT_TRUE(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    Expect_Line("  *** KappaCCD report ***");
}

// The FACE record of a .P4P file names a face for the CIF output, not a faces file: a matrix
// afterwards re-indexes no faces and writes no faces file.
TEST_F(CellReadersSession, P4PFacesWriteNoFacesFileUnderAMatrix) {
    Calculator_Test::Write_File("data.p4p", "CELL 10.0 11.0 12.0 90.0 95.0 90.0 1315.0\nFACE 1 0 0 0.1\n"
                                            "SOURCE MO 0.71073\n");
    ASSERT_EQ(Run_Prompt("CELL data.p4p\nMATR #3\n"), 0);
    EXPECT_TRUE(Screen_Has("New cell parameters")) << screen_;
    EXPECT_FALSE(Screen_Has("h1 k1 l1")) << screen_;
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "absorb_new.ins"));
}

// ---- cells that come in from files ----

// The faces P4P.cif lists, read back by gemmi: (h, k, l) of the face loop, one text a face.
std::vector<std::string> Faces_Read_By_Gemmi(const std::string& cif) {
    const std::string script =
        "import gemmi, sys\n"
        "b = gemmi.cif.read_file(sys.argv[1]).sole_block()\n"
        "t = b.find('_exptl_crystal_face_', ['index_h', 'index_k', 'index_l'])\n"
        "for r in t: print(r[0], r[1], r[2])\n";
    EXPECT_EQ(test_support::Run_Program("/usr/bin/python3", {"-c", script, cif}, ""), 0);
    std::vector<std::string> faces;
    for (const std::string& line : Calculator_Test::Read_Lines("stdout.txt"))
        if (!line.empty()) faces.push_back(line);
    return faces;
}

// The faces written for a crystal are those of its own .P4P file: a second file's crystal gets
// none of the first's, and a file read twice lists its faces once.
TEST_F(CellReadersSession, P4PFacesAreThoseOfTheFileJustRead) {
    Calculator_Test::Write_File("a.P4P", "CELL 10 11 12 90 90 90 1320\nFACE 1 0 0 0.1\nFACE -1 0 0 0.1\nSOURCE MO 0.71073\n");
    Calculator_Test::Write_File("b.P4P", "CELL 10 11 12 90 90 90 1320\nFACE 0 0 1 0.2\nFACE 0 0 -1 0.2\nSOURCE MO 0.71073\n");
    Calculator_Test::Write_File("c.P4P", "CELL 10 11 12 90 90 90 1320\nSOURCE MO 0.71073\n");
    struct Case {
        const char* session;
        std::vector<std::string> faces;
    };
    const Case cases[] = {
        {"P4P a.P4P\nP4P b.P4P\n", {"0 0 1", "0 0 -1"}},
        {"P4P a.P4P\nP4P a.P4P\n", {"1 0 0", "-1 0 0"}},
        {"CELL a.P4P\nP4P c.P4P\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        std::filesystem::remove("P4P.cif");
        ASSERT_EQ(Run_Prompt(c.session), 0);
        ASSERT_TRUE(std::filesystem::exists("P4P.cif"));
        EXPECT_EQ(Faces_Read_By_Gemmi("P4P.cif"), c.faces);
        EXPECT_EQ(Calculator::Shared_State().KEYWORD_FLAGS.NB_FACES, static_cast<int>(c.faces.size()));
    }
}

// A .P4P cell is computed and checked as the CELL keyword's is. Hand values: d(100) of a cell
// with beta = 100 is a sin(beta), its volume abc sin(beta); the record's own volume is not used.
// A record whose angles make no cell (10 + 10 < 170; 200) refuses the file, and the earlier cell
// stays in force, by the P4P keyword as by CELL x.p4p.
TEST_F(CellReadersSession, P4PCellIsComputedAndCheckedAsTheCellKeywordDoes) {
    const double s = std::sin(100.0 * 3.14159265358979323846 / 180.0);
    Calculator_Test::Write_File("vol.P4P", "CELL 5 6 7 90 100 90 100\nSOURCE MO 0.71073\n");
    Calculator_Test::Write_File("flat.P4P", "CELL 5 5 5 10 10 170 100\nSOURCE MO 0.71073\n");
    Calculator_Test::Write_File("wide.p4p", "CELL 5 5 5 200 90 90 100\nSOURCE MO 0.71073\n");
    for (const char* keyword : {"P4P", "CELL"}) {
        SCOPED_TRACE(keyword);
        const std::string k = keyword;
        ASSERT_EQ(Run_Prompt(k + " vol.P4P\nHKL 1 0 0\n"), 0);
        EXPECT_NEAR(Calculator::Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, 210 * s, 1e-3);
        EXPECT_TRUE(Screen_Has("vol.P4P: the volume of the CELL record, 100.00 A3, is not that of its parameters, " +
                               Session_Test::F(210 * s, 0, 2) + " A3: the computed volume is used !"))
            << screen_;
        EXPECT_TRUE(Screen_Has(Session_Test::F(5 * s, 20, 4) + "         0.1015")) << screen_;

        for (const char* file : {"flat.P4P", "wide.p4p"}) {
            SCOPED_TRACE(file);
            ASSERT_EQ(Run_Prompt("CELL 4 4 4\n" + k + " " + file + "\nHKL 1 0 0\n"), 0);
            EXPECT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{4, 4, 4, 90, 90, 90}));
            EXPECT_TRUE(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
            EXPECT_TRUE(Screen_Has(std::string(">>> ") + file + ": the CELL record makes no cell (")) << screen_;
            EXPECT_TRUE(Screen_Has("              4.0000         0.1250")) << screen_;
            // Refused, it reports nothing as if read: the one cell report is that of CELL 4 4 4.
            EXPECT_EQ(Count("Crystallographic unit cell"), 1u) << screen_;
        }
    }
}

// import.cif with only some cell items (a alone, after CELL 4 4 4) leaves the cell as it was:
// d(100) and the file's d_max stay those of the 4 A cell.
TEST_F(CellReadersSession, ImportCifWithPartOfACellLeavesTheCellAsItWas) {
    Calculator_Test::Write_File("import.cif",
                                "data_x\n_cell_length_a 10\n_diffrn_radiation_wavelength 0.71073\nloop_\n"
                                "_refln_index_h\n_refln_index_k\n_refln_index_l\n_refln_F_squared_meas\n"
                                "_refln_F_squared_sigma\n1 0 0 100.0 5.0\n0 1 0 90.0 4.0\n");
    ASSERT_EQ(Run_Prompt("CELL 4 4 4\nFILE import.cif\nHKL 1 0 0\n"), 0);
    EXPECT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{4, 4, 4, 90, 90, 90}));
    Expect_Line(" ... Incomplete cell in the import.cif file (no _cell_length_b, _cell_length_c, _cell_angle_alpha, "
                "_cell_angle_beta, _cell_angle_gamma): the cell is not taken !!");
    EXPECT_TRUE(Screen_Has(". d_min, d_max (A)           :   4.000   4.000")) << screen_;
    EXPECT_TRUE(Screen_Has("              4.0000         0.1250")) << screen_;
    EXPECT_FLOAT_EQ(Calculator::Shared_State().HKL_ARRAYS.d_hkl[0], 4.0f);
}

// Angles outside (0, 180) make no cell by any route: CELL refuses them (a* would be -0.2 A-1),
// and a file that brings them is refused with the reason, the cell in force staying as it was.
TEST_F(CellReadersSession, ImpossibleAnglesAreRefusedByEveryRoute) {
    const std::string cell_items = "_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 200\n"
                                   "_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    Calculator_Test::Write_File("bad.cif", "data_b\n" + cell_items +
                                               "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                                               "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                               "_atom_site_fract_z\nC1 C 0.1 0.2 0.3\n");
    Calculator_Test::Write_File("bad.ins", "TITL t\nCELL 0.71073 5 5 5 200 90 90\nZERR 1 0 0 0 0 0 0\nLATT 1\nSFAC C\n"
                                           "UNIT 1\nC1 1 0.1 0.2 0.3 11.0 0.05\nEND\n");
    Calculator_Test::Write_File("bad.P4P", "CELL 5 5 5 200 90 90 42.75\nSOURCE MO 0.71073\n");
    Calculator_Test::Write_File("import.cif", "data_x\n" + cell_items +
                                                  "loop_\n_refln_index_h\n_refln_index_k\n_refln_index_l\n"
                                                  "_refln_F_squared_meas\n_refln_F_squared_sigma\n1 0 0 100.0 5.0\n");
    Calculator_Test::Write_File("bad.m50", "cell 5 5 5 200 90 90\n");
    const std::string reason = "alpha = 200.0000 is not an angle between 0 and 180 degrees";
    struct Case {
        std::string line, message;
    };
    const Case cases[] = {
        {"CELL 5 5 5 200 90 90", "  ! " + reason + " !"},
        {"CELL 0.71073 5 5 5 200 90 90", "  ! " + reason + " !"},
        {"CELL bad.P4P", " >>> bad.P4P: the CELL record makes no cell (" + reason + ") !"},
        {"P4P bad.P4P", " >>> bad.P4P: the CELL record makes no cell (" + reason + ") !"},
        {"CELL bad.m50", "  ! The cell parameters of the file make no cell (" + reason + "): they are not taken !"},
        {"READ_CIF bad.cif", " >>> bad.cif: Bad cell parameters in this file: " + reason},
        {"CELL bad.cif", " >>> bad.cif: Bad cell parameters in this file: " + reason},
        {"READ_INS bad.ins", " >>> bad.ins: Bad cell parameters in this file: " + reason},
        {"FILE import.cif", " >>> import.cif: Bad cell parameters in this file: " + reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const bool keyword = c.line.starts_with("CELL 5") || c.line.starts_with("CELL 0");
        ASSERT_EQ(Run_Prompt("CELL 4 4 4 90 90 90\n" + c.line + "\nHKL 1 0 0\n"), 0);
        Expect_Line(c.message);
        EXPECT_FALSE(Screen_Has("-0.20000")) << screen_;
        EXPECT_EQ(Count("Crystallographic unit cell"), 1u) << screen_;
        if (keyword) {
            // As for a zero length: the cell is no longer known.
            Expect_Line(" => Bad cell parameters!");
            EXPECT_FALSE(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
        } else {
            EXPECT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{4, 4, 4, 90, 90, 90}));
            EXPECT_TRUE(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
            EXPECT_TRUE(Screen_Has("              4.0000         0.1250")) << screen_;
        }
    }
    // In a job, a file refused for its cell fails the job.
    EXPECT_EQ(Run_File("CELL 4 4 4\nREAD_CIF bad.cif\nEND\n"), 1);
}

// Every cell that comes in gives the loaded reflections their d and sin(theta)/lambda: a cubic
// cell of 8 A after one of 4 A makes d(100) 8 and sin(theta)/lambda 1/16, by READ_CIF and
// READ_INS as by CELL.
TEST_F(CellReadersSession, LoadedReflectionsFollowEveryNewCell) {
    Calculator_Test::Write_File("x.hkl", "   1   0   0  100.00    5.00\n   0   2   0   90.00    4.00\n   0   0   0    0.00    0.00\n");
    Calculator_Test::Write_File("c8.cif", "data_c\n_cell_length_a 8\n_cell_length_b 8\n_cell_length_c 8\n"
                                          "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                          "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                                          "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                          "_atom_site_fract_z\nC1 C 0.1 0.2 0.3\n");
    Calculator_Test::Write_File("c8.ins", "TITL t\nCELL 0.71073 8 8 8 90 90 90\nZERR 1 0 0 0 0 0 0\nLATT 1\nSFAC C\n"
                                          "UNIT 1\nC1 1 0.1 0.2 0.3 11.0 0.05\nEND\n");
    for (const char* line : {"CELL 8 8 8", "READ_CIF c8.cif", "READ_INS c8.ins", "CELL c8.cif", "CELL c8.ins"}) {
        SCOPED_TRACE(line);
        ASSERT_EQ(Run_Prompt(std::string("CELL 4 4 4\nFILE x.hkl\n") + line + "\n"), 0);
        const Calculator::Hkl_Arrays& A = Calculator::Shared_State().HKL_ARRAYS;
        ASSERT_EQ(A.hkl_count, 2);
        EXPECT_FLOAT_EQ(A.d_hkl[0], 8.0f);
        EXPECT_FLOAT_EQ(A.sinTheta_lambda[0], 1.0f / 16.0f);
        EXPECT_FLOAT_EQ(A.d_hkl[1], 4.0f);
    }
}

// A .P4P file that gives no cell is refused at CELL and reports nothing: no cell report of the
// earlier cell follows as if the file had given it.
TEST_F(CellReadersSession, RefusedCellFileReportsNothing) {
    Calculator_Test::Write_File("bad.p4p", "CELL abc def\nSOURCE MO\n");
    Calculator_Test::Write_File("empty.x", "wavelength 0.71\n");
    for (const char* file : {"bad.p4p", "empty.x", "missing.rmat"}) {
        SCOPED_TRACE(file);
        ASSERT_EQ(Run_Prompt(std::string("CELL 4 4 4\nCELL ") + file + "\n"), 0);
        EXPECT_EQ(Count("Crystallographic unit cell"), 1u) << screen_;
        EXPECT_EQ(Count("> CELL PARAMETERS:"), 1u) << screen_;
        EXPECT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{4, 4, 4, 90, 90, 90}));
    }
}

// ---- file names ----

// A quoted name is read whole, blanks included; a name that stops at a blank before words that
// are not options is refused with a message naming what was typed, and no other file (my.hkl,
// my.CIF, which exist) is read in its place.
TEST_F(CellReadersSession, QuotedFileNamesAreReadWholeAndCutNamesAreRefused) {
    Calculator_Test::Write_File("my data.v2.hkl",
                                "   1   0   0  100.00    5.00\n   0   1   0   90.00    4.00\n   0   0   0    0.00    0.00\n");
    Calculator_Test::Write_File("my.hkl", "   1   0   0  100.00    5.00\n   0   0   0    0.00    0.00\n");
    const std::string cif = "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                            "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                            "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nC1 C 0.1 0.2 0.3\n";
    Calculator_Test::Write_File("my c.cif", "data_c\n_cell_length_a 8\n_cell_length_b 8\n_cell_length_c 8\n" + cif);
    Calculator_Test::Write_File("my.CIF", "data_m\n_cell_length_a 6\n_cell_length_b 6\n_cell_length_c 6\n" + cif);
    Calculator_Test::Write_File("my c.p4p", "CELL 9 9 9 90 90 90 729\n");
    struct Case {
        std::string line;
        int reflections;  // loaded afterwards; 0: no file taken; -1: not looked at
        float a;          // the cell afterwards
        std::string message;  // a line that must be shown; empty: none
    };
    const Case cases[] = {
        {"FILE 'my data.v2.hkl'", 2, 4, ""},
        {"FILE \"my data.v2.hkl\" STAT", 2, 4, ""},
        {"FILE my data.v2.hkl", 0, 4,
         "  >>> FILE: the file name my is followed by data.v2.hkl, which is not an option of FILE: a name with "
         "blanks is written between quotes ('my data.v2.hkl') !"},
        {"FILE 'my data.v2.hkl", 0, 4, "  >>> FILE: no quote closes the file name my data.v2.hkl !"},
        {"READ_CIF 'my c.cif'", -1, 8, ""},
        {"READ_CIF \"my c.cif\" PYMOL", -1, 8, ""},
        {"READ_CIF my c.cif", -1, 4,
         "  >>> READ_CIF: the file name my is followed by c.cif, which is not an option of READ_CIF: a name with "
         "blanks is written between quotes ('my c.cif') !"},
        {"CELL 'my c.p4p'", -1, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Run_Prompt("CELL 4 4 4\n" + c.line + "\n"), 0);
        if (c.reflections > 0) {
            EXPECT_EQ(Calculator::Shared_State().KEYWORD_FLAGS.HKL_FILE, "my data.v2.hkl");
            EXPECT_EQ(Calculator::Shared_State().HKL_ARRAYS.hkl_count, c.reflections);
        } else if (c.reflections == 0) {
            EXPECT_FALSE(Calculator::Shared_State().KEYWORD_FLAGS.KEYWORD_FILE);
            EXPECT_EQ(Calculator::Shared_State().KEYWORD_FLAGS.HKL_FILE, "");
        }
        EXPECT_FLOAT_EQ(Calculator::Shared_State().CELL_AND_BEAM_DATA.PARAM[0], c.a);
        if (!c.message.empty()) Expect_Line(c.message);
        EXPECT_FALSE(Screen_Has("Error reading")) << screen_;
        EXPECT_FALSE(Screen_Has("my.hkl")) << screen_;
        EXPECT_FALSE(Screen_Has("my.CIF")) << screen_;
    }
    // In a job, the refused line fails it.
    EXPECT_EQ(Run_File("READ_CIF my c.cif\nEND\n"), 1);
}

}  // namespace
