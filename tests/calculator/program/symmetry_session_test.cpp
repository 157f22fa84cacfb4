// Symmetry sessions run from end to end: the calculator's main program, in-process, reads a
// keyword file (named on the command line, each line at once; or chosen at menu choice 2, read
// whole and run in the fixed order) or keyword lines typed at the prompt, and the symmetry and
// transformation routines print their listings. The input-data keywords (CELL, SPGR, ATOM, HKL,
// QVEC) have their reader in a higher group, and so have the whole-file reader of menu choice 2,
// the faces-file reader and the CIF output: small stand-ins store what those leave, and
// everything else (the command readers, the executors and the routines) is the program's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/program/vernadin_program.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Session_Test::F;
using Session_Test::Fields;
using Session_Test::Number;
using Calculator::Shared_State;
using Calculator_Test::Read_File;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "data";

// The values of every line of the CIF output that begins with the item.
std::vector<std::string> Cif_Values(const std::string& item) {
    std::vector<std::string> values;
    for (const std::string& line : Read_Lines("vernadin.cif")) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() == 2 && f[0] == item) values.push_back(f[1]);
    }
    return values;
}

class SymmetrySession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
    }
    void TearDown() override {
        Calculator::IDENTIFICATION_LMK_KEYWORDS_ROUTINE = nullptr;
        Calculator::Shared_State().SERVICES.WRITE_CIF_FILE = nullptr;
        Calculator::Shared_State().ACTIONS.READ_LMK_INPUT_FILE = nullptr;
        Calculator::Shared_State().ACTIONS.READ_FACES_FILE = nullptr;
    }

};

constexpr double Pi = 3.14159265358979;
double Cosd(double degrees) { return std::cos(degrees * Pi / 180.0); }
double Acosd(double c) { return std::acos(c) * 180.0 / Pi; }

// The operators of P 21/c, for the positions an atom takes under them.
struct Operator {
    const char* text;
    double rotation[3][3], translation[3];
};
const Operator P21c[] = {
    {"x,y,z", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}},
    {"-x,y+1/2,-z+1/2", {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 0.5, 0.5}},
    {"-x,-y,-z", {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, 0}},
    {"x,-y+1/2,z+1/2", {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0.5, 0.5}},
};

// The line of one reflection under the matrix: old and new indices.
std::string Index_Line(const double (&old)[3], const double (&now)[3]) {
    std::string line = "  h1 k1 l1 : ";
    for (double h : old) line += F(h, 6, 2);
    line += std::string(10, ' ') + "  h2 k2 l2 : ";
    for (double h : now) line += F(h, 6, 2);
    return line;
}

// The line of one atom in the transformation listings.
std::string Atom_Line(const std::string& label, const std::string& type, const double (&x)[3], int width = 10) {
    std::string line = "  ATOM " + std::string(6 - label.size(), ' ') + label + std::string(6 - type.size(), ' ') + type;
    for (double v : x) line += " " + F(v, width, 6);
    return line;
}

// ---- space group: the report and its options ----

TEST_F(SymmetrySession, SpaceGroupSummaryFullDescriptionReducedSetAndCifBlocks) {
    // SG_INFO before any group: the starting symbol names none.
    ASSERT_EQ(Run_File("SG_INFO\nEND\n"), 0);
    Expect_In_Order({"    >> Input command: SG_INFO", "", " >>> Erroneous space group !!!", ""});
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 0);

    Shared_State().KEYWORD_FLAGS.KEYWORD_SG_INFO = false;
    ASSERT_EQ(Run_File("SPGR P 21/c\n"
                       "SG_INFO\n"
                       "ACTA\n"
                       "SPGR P 21 21 21\n"
                       "SPGR Q 99\n"
                       "END\n"),
              1);
    // The short summary of SPGR, then the library description and the reduced set of SG_INFO.
    Expect_In_Order({"          > HM symbol : P 21/c", "                 IT # :  14",
                     "              centric : yes (-1 at origin)", " general multiplicity :   4", "",
                     "    Enter SG_INFO keyword for more details about selected space group.",
                     "    >> Input command: SG_INFO", " =>   Number of Space group:  14",
                     "  -> Reduced set of symmetry operators:",
                     "   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}",
                     "   2: ( 3)   2 ( 0, y, 0) -->     (-x, y,-z) + {  0.0000  0.5000  0.5000}",
                     "    >> Input command: ACTA"});
    // The SG_INFO option stays on: the acentric group gets the description, its reduced set and
    // the chirality block; with CIF output on, the cell and space-group blocks are asked for.
    Expect_In_Order({"    >> Input command: SPGR P 21 21 21", " =>   Number of Space group:  19",
                     "  -> Reduced set of symmetry operators:",
                     "   4: ( 2)   2 ( 0, 0, z) -->     (-x,-y, z) + {  0.5000  0.0000  0.5000}",
                     " => Chiral space group:          yes", " => Polar space group:           no",
                     " => Enantiomorphic space group:  no",
                     " => Inverse structure in SHELXL: MOVE     1.00  1.00  1.00  -1"});
    EXPECT_EQ(Cif_Values("_space_group_IT_number"), (std::vector<std::string>{"19"}));
    EXPECT_EQ(Cif_Values("_space_group_crystal_system"), (std::vector<std::string>{"Orthorhombic"}));
    Expect_Line(" >>> Erroneous space group !!!");
    // A symbol of no group is a line of the job that could not be read.
    Expect_Line(" >>> 1 keyword line of the job could not be read (see above): the job ends with status 1.");
    // The unknown symbol leaves the operators of the last valid group, in text form.
    ASSERT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 4);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_STRING[1][0], "x+1/2       ");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[1][0], 0.5f);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_ROT[1][1][1], -1.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SYMM_TEXT_FORM);
}

TEST_F(SymmetrySession, ExtinctionsAndSubgroupsOptions) {
    ASSERT_EQ(Run_File("SPGR F m -3 m\nSG_EXTI\nSPGR P 2/m\nSG_SUB\nEND\n"), 0);
    Expect_In_Order({"    >> Input command: SG_EXTI", "          > HM symbol : F m -3 m", "   > h,k,l permutable.",
                     "  >>> Integral reflections conditions for centred lattices:",
                     "     # 5: (h k l)  h,k,l same parity: all-face centred (F)", "    >> Input command: SPGR P 2/M"});
    EXPECT_EQ(Screen_Has("=>   Number of Space group: 225"), false);  // SG_EXTI turns the description off
    // SG_SUB: one line per subgroup of P 2/m that keeps the lattice, the group itself with index 1.
    Expect_In_Order({"    >> Input command: SG_SUB", " => LIST of Translationengleische Subgroups: "});
    EXPECT_EQ(Count(" Index: ["), 5u);
    EXPECT_TRUE(Screen_Has(" -P 2y            Index: [ 1]   ->  { x,y,z : -x,y,-z }    Centric (-1 at origin)\n"));
    EXPECT_TRUE(Screen_Has(" P 1                 P 1              Index: [ 4]   ->  { x,y,z }    Acentric\n"));
}

TEST_F(SymmetrySession, FileModeRunsTheReportInItsOrderAndAgainForWriteSg) {
    ASSERT_EQ(Run_Menu_File("SPGR P 21/c\nWRITE_SG\nEND\n"), 0);
    EXPECT_EQ(Count("\n            > HM symbol : P 21/c\n"), 2u);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SYMM_OP_count, 4);
}

// ---- operator listing, SHELX cards, application to the atoms, site report ----

TEST_F(SymmetrySession, OperatorListingAndShelxCards) {
    ASSERT_EQ(Run_File("SPGR P 21/c\nWRITE_SYM_OP\nWRITE_SYM_OP SHELX\nSPGR C 2\nWRITE_SYM_OP SHELX\nEND\n"), 0);
    Expect_In_Order({"  >>> SYMMETRY OPERATORS FOR: P 21/c <<<", "   . SYMM #  1:    x           y           z                  ==> Identity",
                     "   . SYMM #  2:    -x          y+1/2       -z+1/2             ==> Screw axis",
                     "     _det =  1.00",
                     "      * Matrix (r+t):    -1.  0.  0.   0.000    0.  1.  0.   0.500    0.  0. -1.   0.500",
                     "      new_y =    0.0000 * x  +    1.0000 * y  +    0.0000 * z  +    0.5000",
                     "   . SYMM #  3:    -x          -y          -z                 ==> Inversion",
                     "   . SYMM #  4:    x           -y+1/2      z+1/2              ==> Glide plane",
                     "     _det = -1.00", "    >> Input command: WRITE_SYM_OP SHELX"});
    // SHELX: the lattice card, then the operators but the identity and those of the centre.
    Expect_In_Order({"    >> Input command: WRITE_SYM_OP SHELX", "   LATT      1     ! Bravais P (centric)",
                     "   SYMM -x,y+1/2,-z+1/2", "    >> Input command: SPGR C 2", "    >> Input command: WRITE_SYM_OP SHELX",
                     "   LATT     -7     ! Bravais C (acentric)", "   SYMM -x,y,-z"});
    EXPECT_EQ(Count("   SYMM "), 2u);

    // Read whole: the listing runs from the operator driver, after the report loaded the group's
    // operators; with CIF output on, the space-group block follows it.
    ASSERT_EQ(Run_Menu_File("ACTA\nSPGR P 21/c\nWRITE_SYM_OP\nEND\n"), 0);
    Expect_In_Order({"          > HM symbol : P 21/c", "  >>> SYMMETRY OPERATORS FOR: P 21/c <<<",
                     "   . SYMM #  4:    x           -y+1/2      z+1/2              ==> Glide plane"});
    EXPECT_EQ(Count("==> Screw axis"), 1u);
    // SPGR and the listing each write the group: the data block names it once.
    EXPECT_EQ(Cif_Values("_space_group_IT_number"), (std::vector<std::string>{"14"}));
    const std::vector<std::string> cif = Read_Lines("vernadin.cif");
    EXPECT_EQ(std::count_if(cif.begin(), cif.end(), [](const std::string& l) { return l.starts_with("data_"); }), 1);
    Session_Test::Expect_Each_Item_Once_Per_Block(cif);
}

TEST_F(SymmetrySession, ApplyOperatorsAndSiteInformation) {
    ASSERT_EQ(Run_File("CELL 5 6 7 90 100 90\n"
                       "SPGR P 21/c\n"
                       "ATOM C1 C 0.1 0.2 0.3\n"
                       "ATOM O1 O 0 0 0\n"
                       "APPLY_OP\n"
                       "SITE_INFO\n"
                       "END\n"),
              0);
    // Every atom under every operator, x' = R x + t, not brought back into the cell.
    const double atoms[2][3] = {{0.1, 0.2, 0.3}, {0, 0, 0}};
    const char* labels[2] = {"C1", "O1"};
    std::size_t at = screen_.find(">> Input command: APPLY_OP");
    for (int a = 0; a < 2; ++a)
        for (int n = 0; n < 4; ++n) {
            const Operator& op = P21c[n];
            std::string expected = std::string(labels[a]) + "_" + std::to_string(n + 1) + "     " + labels[a][0];
            for (int i = 0; i < 3; ++i) {
                double x = op.translation[i];
                for (int j = 0; j < 3; ++j) x += op.rotation[i][j] * atoms[a][j];
                expected += F(x, 9, 5);
            }
            SCOPED_TRACE(expected);
            const std::size_t header = screen_.find(std::string(". SYMM #  ") + char('1' + n) + ":    " + op.text, at);
            ASSERT_NE(header, std::string::npos);
            at = screen_.find(expected, header);
            ASSERT_NE(at, std::string::npos) << screen_;
        }
    // The site report: the general position has the four operators' orbit, the centre of
    // symmetry two positions, half occupancy and its site operators 1 and -1.
    Expect_In_Order({"  ATOM #:    1    C1", "     . site multiplicity:     4", "     . site occupancy   :   1.00000000",
                     "  ATOM #:    2    O1", "     . site multiplicity:     2", "     . site occupancy   :   0.50000000"});
    EXPECT_TRUE(Screen_Has("  0.90000  0.70000  0.20000    -x,y+1/2,-z+1/2\n"));
    EXPECT_TRUE(Screen_Has("Operator   2: -x,-y,-z "));
    EXPECT_TRUE(Screen_Has("  0.00000  0.50000  0.50000    -x,y+1/2,-z+1/2\n"));
    EXPECT_EQ(Count("--> Constraints on anisotropic ADP (11 22 33 12 13 23):"), 2u);

    // Read whole, the site report comes from the operator driver once the group is loaded.
    ASSERT_EQ(Run_Menu_File("CELL 5 6 7 90 100 90\nSPGR P 21/c\nATOM O1 O 0 0 0\nSITE_INFO\nEND\n"), 0);
    Expect_In_Order({"          > HM symbol : P 21/c", "  ATOM #:    1    O1", "     . site multiplicity:     2",
                     "     . site occupancy   :   0.50000000"});
}

// ---- lists of groups and Laue classes ----

TEST_F(SymmetrySession, LaueClassNumbersSelectTheirGroups) {
    ASSERT_EQ(Run_File("LIST_LAUE\nLIST_SG laue_9\nLIST_SG laue_10\nEND\n"), 0);
    Expect_In_Order({"          Crystal system           Laue class", "   [ 9]   trigonal                  -3m1 (hex. axes)",
                     "   [10]   trigonal                  -31m (hex. axes)", "   [14]   cubic                     m3m"});
    // laue_9 lists the -3m1 groups, laue_10 the -31m ones.
    const std::size_t nine = screen_.find(">> Input command: LIST_SG LAUE_9");
    const std::size_t ten = screen_.find(">> Input command: LIST_SG LAUE_10");
    ASSERT_LT(nine, ten);
    const std::string listing_9 = screen_.substr(nine, ten - nine), listing_10 = screen_.substr(ten);
    for (const char* group : {"IT# 150.", "IT# 164.", "IT# 167."}) {
        EXPECT_NE(listing_9.find(group), std::string::npos) << group;
        EXPECT_EQ(listing_10.find(group), std::string::npos) << group;
    }
    for (const char* group : {"IT# 149.", "IT# 157.", "IT# 163."}) {
        EXPECT_EQ(listing_9.find(group), std::string::npos) << group;
        EXPECT_NE(listing_10.find(group), std::string::npos) << group;
    }
    EXPECT_EQ(Count("(-3m1)"), 12u);
    EXPECT_EQ(Count("(-31m)"), 7u);
}

// ---- matrix: cell, indices and coordinates, in both run modes ----

TEST_F(SymmetrySession, MatrixTransformsCellIndicesAndCoordinatesInBothModes) {
    // (a+c, b, c) on a = 5, b = 6, c = 7, beta = 100: a' = |a+c|, beta' the angle of a+c with c.
    const double a = 5, c = 7, beta = 100;
    const double a_new = std::sqrt(a * a + c * c + 2 * a * c * Cosd(beta));
    const double beta_new = Acosd((a * c * Cosd(beta) + c * c) / (a_new * c));
    const std::string new_cell =
        F(a_new, 9, 4) + F(6, 9, 4) + F(7, 9, 4) + F(90, 9, 4) + F(beta_new, 9, 4) + F(90, 9, 4) + "\n";
    // Indices with the matrix, coordinates with the transpose of its inverse (x, y, z - x).
    const std::string index = Index_Line({1, 2, 3}, {4, 2, 3});
    const std::string c1 = Atom_Line("C1", "C", {0.1, 0.2, 0.2}), o1 = Atom_Line("O1", "O", {0, 0, 0});
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "read whole" : "line by line");
        fs::copy_file(Data / "symmetry_monoclinic.lmk", "job.lmk", fs::copy_options::overwrite_existing);
        ASSERT_EQ(whole ? Run({}, "quit\n2\njob\n0\n") : Run({"job.lmk"}), 0);
        Expect_In_Order({"  Transformation matrix for metrics:", "          |   1.0000   0.0000   1.0000|",
                         "  > Matrix determinant:    1.000", "  New cell parameters:", index,
                         "  Transformation matrix for atomic coordinates:",
                         "          |  -1.0000   0.0000   1.0000|",
                         "      z2 =   -1.0000 * x1  +    0.0000 * y1  +    1.0000 * z1",
                         "  New atomic coordinates:", c1, o1});
        EXPECT_TRUE(Screen_Has(new_cell)) << new_cell;
        EXPECT_NEAR(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], a_new, 1e-4);
        EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][2], 0.2f, 1e-6);
        // The group of the new axes is looked for in both modes.
        EXPECT_TRUE(Screen_Has("  > New Space group: P 1 21/c 1\n")) << screen_;
        EXPECT_TRUE(Screen_Has("  > New symmetry operators list:\n")) << screen_;
    }
}

// A matrix of the settings file: USER_MAT applies it as MATR does, in both run modes, and the
// matrix list ends with it.
TEST_F(SymmetrySession, UserMatrixOfTheSettingsInBothModes) {
    // Nine numbers column by column: the new axes b, a, -c.
    Write_File("vernadin.ini", "[USER TRANSFORMATION MATRICES]\nmat_1 = 0 1 0  1 0 0  0 0 -1 ! b a -c\n\n");
    const std::string job = "CELL 5 6 7 90 100 90\nATOM C1 C 0.1 0.2 0.3\nUSER_MAT 1\nLIST_MAT\nEND\n";
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "read whole" : "line by line");
        ASSERT_EQ(whole ? Run_Menu_File(job) : Run_File(job), 0);
        Expect_In_Order({"  Transformation matrix for metrics:", "          |   0.0000   1.0000   0.0000|",
                         "          |   1.0000   0.0000   0.0000|", "          |   0.0000   0.0000  -1.0000|",
                         "  New cell parameters:",
                         std::string(10, ' ') + F(6, 9, 4) + F(5, 9, 4) + F(7, 9, 4) + F(80, 9, 4) + F(90, 9, 4) +
                             F(90, 9, 4),
                         "  New atomic coordinates:", Atom_Line("C1", "C", {0.2, 0.1, -0.3})});
        EXPECT_EQ(Count("\n            > det = "), 34u);
        Expect_Line("  #34: user matrix #1");
    }
}

TEST_F(SymmetrySession, TranslationInsideAndARejectedLine) {
    const std::string lines = "ATOM C1 C 0.1 0.2 0.3\n"
                              "TRANSLATION 0.5 0 0\n"
                              "MOVE 1 2\n"
                              "TRANSLATION 0 0 0 -1\n"
                              "MOVE 0.1 x 0\n"
                              "INSIDE\n";
    for (const bool prompt : {false, true}) {
        SCOPED_TRACE(prompt ? "prompt" : "keyword file");
        // A keyword file with rejected lines fails; lines typed at the prompt do not count.
        ASSERT_EQ(prompt ? Run_Prompt(lines) : Run_File(lines + "END\n"), prompt ? 0 : 1);
        // Two accepted lines move the atoms; the rejected ones give their warning and move nothing.
        EXPECT_EQ(Count("Unit cell translation:"), 2u);
        Expect_In_Order({"  Unit cell translation:   0.500000   0.000000   0.000000       1",
                         Atom_Line("C1", "C", {0.6, 0.2, 0.3}),
                         "  Warning: 3 arguments are mandatory for TRANSLATION keyword ...",
                         "  Unit cell translation:   0.000000   0.000000   0.000000      -1",
                         Atom_Line("C1", "C", {-0.6, -0.2, -0.3}),
                         " > List of atoms with atomic coordinates inside the unit cell",
                         Atom_Line("C1", "C", {0.4, 0.8, 0.7}, 9)});
        EXPECT_NEAR(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][0], 0.4f, 1e-6);
    }
}

// ---- tabulated transformations and the matrix list ----

TEST_F(SymmetrySession, TabulatedTransformationsShowTheirCells) {
    // Each listing leaves the cell to the next line: the twin laws come before HEX_RHOMB, which
    // makes the current cell rhombohedral.
    ASSERT_EQ(Run_File("CELL 5 6 7 90 100 90\nPERMUT\nMONOCLINIC\nCELL 4 4 10 90 90 120\nTWIN_HEXA\nHEX_RHOMB\nEND\n"),
              0);
    // Axis permutations: lengths and angles follow the axes (a -c b: gamma' = 180 - beta).
    Expect_In_Order({"   #3: a b c  ==>  a -c  b", "  New cell parameters:",
                     std::string(10, ' ') + F(5, 9, 4) + F(7, 9, 4) + F(6, 9, 4) + F(90, 9, 4) + F(90, 9, 4) + F(80, 9, 4),
                     "   #6: a b c  ==>  b  c  a", "  New cell parameters:",
                     std::string(10, ' ') + F(6, 9, 4) + F(7, 9, 4) + F(5, 9, 4) + F(100, 9, 4) + F(90, 9, 4) + F(90, 9, 4)});
    // Monoclinic settings: -a-c has the length |a+c|.
    const double ac = std::sqrt(25 + 49 + 70 * Cosd(100));
    Expect_In_Order({"  #27: a b c  ==> -a-c    b    a (mono. setting)", "  New cell parameters:",
                     std::string(10, ' ') + F(ac, 9, 4) + F(6, 9, 4) + F(5, 9, 4) + F(90, 9, 4) +
                         F(Acosd(-(35 * Cosd(100) + 25) / (ac * 5)), 9, 4) + F(90, 9, 4)});
    // Hexagonal to rhombohedral: a_r = sqrt(3a^2 + c^2)/3, sin(alpha/2) = 3a / (2 sqrt(3a^2 + c^2)).
    const double root = std::sqrt(3 * 16.0 + 100.0);
    const double alpha = 2 * std::asin(3 * 4 / (2 * root)) * 180 / Pi;
    EXPECT_TRUE(Screen_Has(F(root / 3, 9, 4) + F(root / 3, 9, 4) + F(root / 3, 9, 4) + F(alpha, 9, 4)));
    EXPECT_TRUE(Screen_Has("  New cell volume :" + F(16 * std::sqrt(3.0) / 2 * 10 / 3, 13, 2) + " A3\n"));
    // The hexagonal twin laws keep the cell.
    EXPECT_EQ(Count(F(4, 9, 4) + F(4, 9, 4) + F(10, 9, 4) + F(90, 9, 4) + F(90, 9, 4) + F(120, 9, 4)), 5u);
}

// A listing of tabulated transformations leaves the cell free to change: a later MATRIX gives the
// current cell its new axes, at the prompt and in a keyword file run line by line.
TEST_F(SymmetrySession, ListingsLeaveTheCellToALaterMatrix) {
    for (const char* listing : {"TRICLINIC", "MONOCLINIC", "PERMUT", "TWIN_HEXA", "TWIN_PSEUDO_HEXA"}) {
        const std::string lines = "CELL 5 6 7 90 90 85\n" + std::string(listing) + "\nMATRIX 0 1 0 1 0 0 0 0 1\nWRITE_CELL\n";
        for (const bool prompt : {true, false}) {
            SCOPED_TRACE(std::string(listing) + (prompt ? " at the prompt" : " line by line"));
            ASSERT_EQ(prompt ? Run_Prompt(lines) : Run_File(lines + "END\n"), 0);
            const auto& cell = Shared_State().CELL_AND_BEAM_DATA.PARAM;
            EXPECT_NEAR(cell[0], 6.0f, 1e-4f);
            EXPECT_NEAR(cell[1], 5.0f, 1e-4f);
            EXPECT_NEAR(cell[5], 85.0f, 1e-3f);
            EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_TRICLINIC || Shared_State().KEYWORD_FLAGS.KEYWORD_PERMUT);
        }
    }
}

TEST_F(SymmetrySession, MatrixListWithInversesAndDeterminants) {
    ASSERT_EQ(Run_File("LIST_MAT\nEND\n"), 0);
    EXPECT_EQ(Count("\n            > det = "), 33u);
    auto row = [](std::initializer_list<double> direct, std::initializer_list<double> inverse) {
        std::string line = "  ";
        for (double v : direct) line += F(v, 10, 5);
        line += "     ";
        for (double v : inverse) line += F(v, 10, 5);
        return line;
    };
    Expect_In_Order({"  > List of transformation matrices implemented in VERNADIN:", "   #3: a b c  ==>  a -c  b",
                     "        Direct matrix:                       Inverse matrix:", row({1, 0, 0}, {1, 0, 0}),
                     row({0, 0, -1}, {0, 0, 1}), row({0, 1, 0}, {0, -1, 0}), "          > det =  1.00",
                     "   #8: P      ==>  R", "          > det =  3.00", "   #9: R      ==>  P",
                     row({2.0 / 3, 1.0 / 3, 1.0 / 3}, {1, -1, 0}), "          > det =  0.33"});
}

// ---- reflection file and crystal faces ----

// SPGR keeps its defaults for the 24 groups of two origins (a number: choice 1, a symbol
// without ":1" or ":2": choice 2), and says which it took and how to ask for the other.
TEST_F(SymmetrySession, SpgrNamesTheOriginChoiceTaken) {
    struct Case {
        std::string line, hm, origin;
    };
    const std::vector<Case> cases = {
        {"SPGR 227", "F d -3 m:1", "origin choice 1 (SPGR F d -3 m:2 for origin choice 2)"},
        {"SPGR F d -3 m", "F d -3 m", "origin choice 2 (SPGR F d -3 m:1 for origin choice 1)"},
        {"SPGR P n n n:1", "P n n n:1", "origin choice 1 (SPGR P n n n:2 for origin choice 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Run_Prompt(c.line + "\n"), 0);
        Expect_In_Order({"    " + c.origin, "          > HM symbol : " + c.hm,
                         "        origin choice : " + c.origin.substr(14)});
    }
    // A group of one origin says nothing of it.
    ASSERT_EQ(Run_Prompt("SPGR P 21/c\n"), 0);
    EXPECT_FALSE(Screen_Has("origin choice")) << screen_;
}

// A matrix of determinant other than +1 or -1 makes a new lattice: the space group is kept for
// the new cell, which the warning says, with the way to set the right one; a matrix of
// determinant 1 changes the group and says nothing of the kind.
TEST_F(SymmetrySession, SupercellMatrixWarnsThatTheGroupWasKept) {
    const std::string warning = "  >>> Warning: the matrix determinant is   8.000: the cell is a new lattice, but the space group";
    const std::string how = "      P m -3 m has been kept for the new cell: give the group of the new cell with SPGR (or SYMM)";
    ASSERT_EQ(Run_Prompt("CELL 4 4 4 90 90 90\nSPGR P m -3 m\nMATR 2 0 0 0 2 0 0 0 2\n"), 0);
    Expect_In_Order({"  New cell parameters:", warning, how});
    ASSERT_EQ(Run_File("CELL 4 4 4 90 90 90\nSPGR P m -3 m\nMATR 2 0 0 0 2 0 0 0 2\nEND\n"), 0);
    Expect_In_Order({"  New cell parameters:", warning, how});
    ASSERT_EQ(Run_Prompt("CELL 4 4 4 90 90 90\nSPGR P m -3 m\nMATR 0 1 0 0 0 1 1 0 0\n"), 0);
    EXPECT_FALSE(Screen_Has("has been kept for the new cell")) << screen_;
    // Without a space group there is nothing to warn about.
    ASSERT_EQ(Run_Prompt("CELL 4 4 4 90 90 90\nMATR 2 0 0 0 2 0 0 0 2\n"), 0);
    EXPECT_FALSE(Screen_Has("has been kept for the new cell")) << screen_;
}

// A user matrix is chosen by its whole text as the settings give it, commas and blanks
// included, without regard to case; a text that is only the start of one chooses none.
TEST_F(SymmetrySession, UserMatrixChosenByItsWholeText) {
    Write_File("vernadin.ini", "[USER TRANSFORMATION MATRICES]\nmat_1 = 1 -1 0  1 1 0  0 0 1 ! a-b,a+b,c\n"
                               "mat_2 = 0 1 0  1 0 0  0 0 -1 ! b, a, -c\n\n");
    struct Case {
        const char* line;
        const char* chosen;  // nullptr: refused
    };
    const Case cases[] = {
        {"USER_MAT $a-b,a+b,c", "  #34: user matrix #1"},
        {"USER_MAT $B, A, -C", "  #35: user matrix #2"},
        {"USER_MAT $a-b", nullptr},
        {"USER_MAT $b", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Run_File(std::string("CELL 5 6 7 90 90 90\n") + c.line + "\nEND\n"), 0);
        if (c.chosen) {
            Expect_In_Order({c.chosen, "  New cell parameters:"});
        } else {
            Expect_Line(" ... Matrix not defined in the setting file !");
            EXPECT_FALSE(Screen_Has("New cell parameters")) << screen_;
        }
    }
}

// A user matrix the settings file does not give (mat_2 without mat_1) is refused and nothing is
// transformed.
TEST_F(SymmetrySession, UndefinedUserMatrixIsRefused) {
    Write_File("vernadin.ini", "[USER TRANSFORMATION MATRICES]\nmat_2 = 0 1 0  1 0 0  0 0 -1 ! b a -c\n\n");
    ASSERT_EQ(Run_File("CELL 5 6 7 90 100 90\nUSER_MAT 1\nEND\n"), 0);
    Expect_Line(" ... User matrix #1 is not defined in the setting file (no mat_ line with its nine numbers) !");
    EXPECT_FALSE(Screen_Has("New cell parameters")) << screen_;
    ASSERT_EQ(Run_File("CELL 5 6 7 90 100 90\nUSER_MAT 2\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("New cell parameters")) << screen_;
}

TEST_F(SymmetrySession, ReflectionFileAndFacesFollowTheMatrixAtThePrompt) {
    Write_File("data.hkl", "   1   0   0  100.00    5.00   1\n   1   2   3   50.00    2.50   1\n   0   0   0    0.00    0.00   0\n");
    Write_File("absorb.ins", "FACE 1 2 3 0.1500\nFACE 1 0 0 0.2000\n");
    ASSERT_EQ(Run_Prompt("CELL 5 6 7 90 90 90\nFILE data.hkl\nREAD_FACES absorb.ins\nMATR 1 0 0 0 0 -1 0 1 0\n"), 0);
    // An integral matrix: one re-indexed file, every line of it; no files of real indices.
    Expect_Line("  >> HKL file after matrix transformation: data_trans.HKL");
    EXPECT_FALSE(Screen_Has("reals indices"));
    EXPECT_EQ(Read_Lines("data_trans.HKL"), (std::vector<std::string>{"   1   0   0  100.00    5.00   1",
                                                                         "   1  -3   2   50.00    2.50   1",
                                                                         "   0   0   0    0.00    0.00   0"}));
    EXPECT_FALSE(fs::exists("data_new_2.HKL"));
    // The faces follow the matrix into absorb_new.ins, with the new cell and the distances kept.
    Expect_Line(Index_Line({1, 2, 3}, {1, -3, 2}));
    Expect_Line("absorb_new.ins has been created.");
    EXPECT_EQ(Read_Lines("absorb_new.ins"),
              (std::vector<std::string>{"# The unit cell upon which faces are based:",
                                        "# CELL     5.0000    7.0000    6.0000   90.0000   90.0000   90.0000",
                                        "FACE      1    -3     2    0.1500", "FACE      1     0     0    0.2000"}));

    // Table entry 9 (R to P) has thirds: the reflections of real indices go apart.
    ASSERT_EQ(Run_Prompt("FILE data.hkl\nMATR R P\n"), 0);
    Expect_Line("  >> HKL file after matrix transformation (reals indices): data_new_2.HKL");
    const std::vector<std::string> real = Read_Lines("data_new_2.HKL");
    ASSERT_EQ(real.size(), 2u);
    EXPECT_EQ(real[0], "   0.667  -0.333  -0.333   100.00    5.00   1");
    EXPECT_EQ(Read_Lines("data_ini_2.HKL")[0], "   1   0   0  100.00    5.00   1");
    EXPECT_EQ(Read_Lines("data_trans.HKL"), (std::vector<std::string>{"   0   0   0    0.00    0.00   0"}));
}

// A job read whole lists the matrices after its matrix step and transforms the reflection file
// after that: the file is re-indexed with the job's matrix, not with the last entry listed.
TEST_F(SymmetrySession, MatrixListInAJobLeavesTheMatrixOfTheJob) {
    Write_File("x.hkl", "   1   2   3  100.00    1.00\n   2   0   0   50.00    1.00\n   0   1   0   30.00    1.00\n"
                        "   0   0   0    0.00    0.00\n");
    ASSERT_EQ(Run_Menu_File("CELL 5 6 7 90 90 90\nWAVE 0.71073\nFILE x.hkl\nMATR #3\nLIST_MAT\nEND\n"), 0);
    EXPECT_TRUE(Screen_Has("> List of transformation matrices implemented in VERNADIN:")) << screen_;
    // Table entry 3 is a, -c, b: h' = h, k' = -l, l' = k.
    const std::vector<std::string> lines = Read_Lines("x_trans.HKL");
    ASSERT_GE(lines.size(), 3u);
    const int expected[3][3] = {{1, -3, 2}, {2, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::string> f = Fields(lines[std::size_t(i)]);
        ASSERT_GE(f.size(), 3u) << lines[std::size_t(i)];
        for (int k = 0; k < 3; ++k) EXPECT_EQ(std::stoi(f[std::size_t(k)]), expected[i][k]) << lines[std::size_t(i)];
    }
}

// Two matrices in a row: the faces file states the cell of the axes after both, and its faces
// are indexed on those axes (a, -c, b twice is a, -b, -c: face 1 2 3 becomes 1 -2 -3).
TEST_F(SymmetrySession, FacesFollowTheCellThroughTwoMatrices) {
    Write_File("faces.def", "CELL 10 11 12 90 90 90\nFACE 1 0 0 0.1\nFACE 1 2 3 0.15\n");
    ASSERT_EQ(Run_Prompt("READ_FACES faces.def\nMATR #3\nMATR #3\n"), 0);
    EXPECT_EQ(Read_Lines("faces_new.def"),
              (std::vector<std::string>{"# The unit cell upon which faces are based:",
                                        "# CELL    10.0000   11.0000   12.0000   90.0000   90.0000   90.0000",
                                        "FACE      1     0     0    0.1000", "FACE      1    -2    -3    0.1500"}));
}

TEST_F(SymmetrySession, ReflectionFileStepsSayWhenNothingWasRead) {
    Write_File("data.hkl", "");
    ASSERT_EQ(Run_Menu_File("FILE data.hkl\nMATR 0 1 0 0 0 1 1 0 0\nOBV_REV\nEND\n"), 0);
    // Read whole: the reflection file is read before it is transformed; an empty file gives no
    // reflection, and both steps say so and write nothing.
    Expect_In_Order({" > Problem reading HKL file in free format !",
                     "   >>> The reflection file data.hkl has not been read: no HKLF5 file is written <<<",
                     "   >>> The reflection file data.hkl has not been read: it is not transformed <<<"});
    EXPECT_FALSE(fs::exists("data_trans.HKL"));
    EXPECT_FALSE(fs::exists("data_hklf5.hkl"));
}

// ---- modulation vector and reduced cell ----

TEST_F(SymmetrySession, StarOfTheModulationVectorAndNiggliCell) {
    ASSERT_EQ(Run_File("SPGR P 21/c\nQVEC 0.5 0 0.25\nSTAR_K\n"
                       "CELL 5 6 7 90 100 90\nNIGGLI\nCELL 5 7 6 90 90 90\nNIGGLI\nEND\n"),
              0);
    // k R for the four operators: k and -k, twice each.
    Expect_In_Order({" * Qvect :   0.5000  0.0000  0.2500", "          K1   = [  0.50000  0.00000  0.25000]",
                     "          K2   = [ -0.50000  0.00000 -0.25000]"});
    EXPECT_FALSE(Screen_Has("K3   ="));
    // A reduced cell is said to be one; b > c is not, and its Niggli cell has them in order.
    Expect_In_Order({"    >> Input command: NIGGLI", "    >> Original cell WAS the Niggli one !", "    >> Input command: NIGGLI",
                     "                 .     b =    6.00000 (A)", "                 .     c =    7.00000 (A)",
                     "    >> Original cell WAS NOT the Niggli one !"});
}

// A symbol that names no group leaves the group without operators: the site report says so (it
// read the operators of an empty group before), in a keyword file run line by line and in one
// read whole at the menu, and the commands after it still run.
TEST_F(SymmetrySession, SiteReportWithoutABuiltGroup) {
    const std::string job = "CELL 5 5 5 90 90 90\nSPGR Q 9 9\nATOM A C 0.1 0.2 0.3\nSITE_INFO\n"
                            "MATR 0 1 0 1 0 0 0 0 -1\nEND\n";
    // The symbol of no group is a line of the job that could not be read.
    ASSERT_EQ(Run_File(job), 1);
    Expect_In_Order({"  ! No input space group !", "  > New Space group: can not be deduced from symmetry operators list"});
    EXPECT_FALSE(Screen_Has("site multiplicity")) << screen_;
    ASSERT_EQ(Run_Menu_File(job), 1);
    EXPECT_FALSE(Screen_Has("site multiplicity")) << screen_;
    EXPECT_TRUE(Screen_Has("New atomic coordinates")) << screen_;
}

}  // namespace
