// The control-file structure reader: the markers it follows, what it takes after each, the
// site occupancies it derives, and files that are short, empty or not what it expects.
#include "calculator/readers/rcf_structure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/atom_list_report.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Report_Test;
using Calculator_Test::Write_File;

// A two-phase file as the refinement program writes it: the first phase holds sodium on a
// half-occupied 4a site, chlorine on 4b and an anisotropic oxygen on a general position.
const std::string Two_Phase_File =
    "COMM Sodium chloride, Test\n"
    "! Current global Chi2 (Bragg contrib.) =      1.234\n"
    "!Job Npr Nph Nba Nex Nsc Nor Dum Iwg Ilo Ias Res Ste Nre Cry Uni Cor Opt Aut\n"
    "   0   5   2   0   0   0   0   0   0   0   0   0   0   0   0   0   0   0   1\n"
    "! lambda1 Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 1\n"
    " 1.540560 1.544390  0.5000   70.000  8.0000  0.7998  0.0000   90.00    0.0000  0.0000\n"
    "!-------------------------------------------------------------------------------\n"
    "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     3.21\n"
    "!-------------------------------------------------------------------------------\n"
    "NaCl\n"
    "!\n"
    "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
    "   3   0   0 0.0 0.0 1.0   0   0   0   0   0       0.000   0   5   0\n"
    "!\n"
    "!\n"
    "F m -3 m                 <--Space group symbol\n"
    "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    "Na      NA     0.00000  0.00000  0.00000  0.85000  0.01042   0   0   0    0\n"
    "                  0.00     0.00     0.00    41.00     0.00\n"
    "Cl      CL     0.50000  0.50000  0.50000  0.70000  0.02083   0   0   0    0\n"
    "                  0.00     0.00     0.00    51.00     0.00\n"
    "O1      O      0.11000  0.22000  0.33000  0.50000  0.75000   0   0   2    0\n"
    "                  0.00     0.00     0.00     0.00     0.00\n"
    "  0.01000  0.01000  0.01000  0.00000  0.00000  0.00000\n"
    "     0.00     0.00     0.00     0.00     0.00     0.00\n"
    "!-------> Profile Parameters for Pattern #  1\n"
    "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
    "   5.640200   5.640200   5.640200  90.000000  90.000000  90.000000\n"
    "!-------------------------------------------------------------------------------\n"
    "!  Data for PHASE number:   2  ==> Current R_Bragg for Pattern#  1:     9.99\n"
    "!Nat Dis Ang Pr1 Pr2 Pr3 Jbt Irf Isy Str Furth       ATZ    Nvk Npr More\n"
    "   1   0   0 0.0 0.0 1.0   0   0   0   0   0       0.000   0   5   0\n"
    "P 1                      <--Space group symbol\n"
    "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
    "Xx      XX     0.10000  0.10000  0.10000  0.50000  1.00000   0   0   0    0\n"
    "                  0.00     0.00     0.00     0.00     0.00\n"
    "!     a          b         c        alpha      beta       gamma      #Cell Info\n"
    "   9.000000   9.000000   9.000000  90.000000  90.000000  90.000000\n";

class Rcf_Reader : public Report_Test {
  protected:
    // Writes the text as the control file, reads it and returns the log without the two
    // leading blanks of each line.
    std::vector<std::string> Read(const std::string& text) {
        Write_File(Folder() / "x.rcf", text);
        EXPECT_TRUE(runtime::Open(RCF_INPUT_UNIT, "x.rcf").ok());
        READ_RCF_INPUT_FILE();
        (void)runtime::Close(RCF_INPUT_UNIT);
        return Texts();
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(Rcf_Reader, Takes_The_First_Phase_Of_A_Whole_File) {
    // The uncertainties of an earlier cell do not go with the file's cell.
    Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.001f, 0.001f, 0.002f, 0.0f, 0.01f, 0.0f};
    Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = true;
    const std::vector<std::string> log = Read(Two_Phase_File);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, " SODIUM CHLORIDE, TEST");
    EXPECT_TRUE(Has(log, "  . TITL:  SODIUM CHLORIDE, TEST"));
    EXPECT_TRUE(Has(log, "  > WAVE:    1.54056"));
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 1.54056f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);

    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(A.atom_count, 3);
    EXPECT_EQ(A.ATOM_LABEL[0], "Na");
    EXPECT_EQ(A.ATOM_TYP[1], "CL");
    EXPECT_FLOAT_EQ(A.ATOM_COORD[2][2], 0.33f);
    EXPECT_FLOAT_EQ(A.ATOM_BISO[1], 0.7f);
    EXPECT_FLOAT_EQ(A.ATOM_OCC[2], 0.75f);
    EXPECT_TRUE(Has(log, "  > ATOM:     Na    NA  0.00000  0.00000  0.00000  0.85000  0.01042"));
    // The three lines after the anisotropic oxygen are skipped: the next marker found is
    // the cell comment of phase 1.
    EXPECT_TRUE(Has(log, "  > ATOM:     O1     O  0.11000  0.22000  0.33000  0.50000  0.75000"));

    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "F m -3 m");
    EXPECT_TRUE(Has(log, "  > Space group : F m -3 m"));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 225);
    EXPECT_TRUE(Has(log, "  > CELL PARAMETERS:     5.6402    5.6402    5.6402   90.0000   90.0000   90.0000"));
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 5.6402f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD, (std::array<float, 6>{}));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
}

// Occupancy times the general multiplicity (192) over the site multiplicity; atom 1 on a
// half-occupied site does not scale the others.
// The atom list (LIST_ATOMS, SITE_INFO, the CIF atom block) shows the same site occupancies,
// and each atom's Uiso is its Biso / 8 pi^2, whatever an earlier structure left.
TEST_F(Rcf_Reader, Site_Occupancy_Is_Own_To_Each_Atom) {
    Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    A.ATOM_UEQ[0] = 0.1f;
    A.ATOM_ADP_ANISO[1] = {0.01f, 0.02f, 0.03f, 0.0f, 0.0f, 0.0f};
    (void)Read(Two_Phase_File);
    const int mult[] = {4, 4, 192};
    const float occupancy[] = {0.01042f * 192 / 4, 0.02083f * 192 / 4, 0.75f};
    const float biso[] = {0.85f, 0.7f, 0.5f};
    const auto check = [&](const char* where) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(A.ATOM_MULT[i], mult[i]) << where << i;
            EXPECT_NEAR(A.ATOM_OCC_PERC[i], occupancy[i], 1e-5) << where << i;
            EXPECT_NEAR(A.ATOM_UEQ[i], biso[i] / (8.0 * M_PI * M_PI), 1e-7) << where << i;
            EXPECT_EQ(A.ATOM_ADP_ANISO[i], (std::array<float, 6>{})) << where << i;
        }
        EXPECT_NEAR(A.ATOM_OCC_PERC[0], 0.5, 1e-3) << where;
        EXPECT_NEAR(A.ATOM_OCC_PERC[1], 1.0, 1e-3) << where;
    };
    check("read ");
    Shared_State().KEYWORD_FLAGS.KEYWORD_READ_RCF = true;
    WRITE_ATOM_LIST();
    check("listed ");
}

// What each marker written another way leaves out; the space group and the cell come after
// a rewind and are read all the same.
// The lines after an atom line follow the size of its displacement type N_t, whatever its
// sign: three after an anisotropic atom (2 or -2), one otherwise.
TEST_F(Rcf_Reader, Lines_After_An_Atom_Follow_The_Size_Of_Its_Type) {
    for (const char* n_t : {"2", "-2", "0", "-1"}) {
        const bool anisotropic = std::string(n_t).ends_with("2");
        // The file's head up to its atom header, with two atoms.
        const std::string header = "!Atom   Typ";
        std::string text = Two_Phase_File.substr(0, Two_Phase_File.find(header));
        text.replace(text.find("   3   0   0 0.0"), 16, "   2   0   0 0.0");
        text += "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
            "O1      O      0.11000  0.22000  0.33000  0.50000  0.75000   0   0  " + std::string(n_t) + "    0\n"
            "                  0.00     0.00     0.00     0.00     0.00\n";
        if (anisotropic)
            text += "  0.01000  0.01000  0.01000  0.00000  0.00000  0.00000\n"
                    "     0.00     0.00     0.00     0.00     0.00     0.00\n";
        text += "Na      NA     0.25000  0.00000  0.50000  0.85000  1.00000   0   0   0    0\n"
                "                  0.00     0.00     0.00    41.00     0.00\n";
        (void)Read(text);
        const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
        ASSERT_EQ(A.atom_count, 2) << n_t;
        EXPECT_EQ(A.ATOM_LABEL[1], "Na") << n_t;
        EXPECT_FLOAT_EQ(A.ATOM_COORD[1][0], 0.25f) << n_t;
        EXPECT_FLOAT_EQ(A.ATOM_COORD[1][2], 0.5f) << n_t;
    }
}

TEST_F(Rcf_Reader, Markers_Of_Another_Form_Are_Not_Found) {
    struct Case {
        const char* name;
        std::string from, to;
        bool wave;
        bool atoms;
        bool cell;
    };
    const Case cases[] = {
        {"wave marker in upper case", "! lambda1", "! LAMBDA1", true, true, true},
        {"wave marker without its blank", "! lambda1", "!lambda1", false, false, true},
        {"count marker in lower case", "!Nat", "!nat", true, false, true},
        {"atom marker in upper case", "!Atom", "!ATOM", true, true, true},
        {"no space-group marker", "<--Space group symbol", "<--space group symbol", true, true, false},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh folder and state for each case
        SetUp();
        Shared_State().ATOM_LIST_DATA.atom_count = 7;  // an earlier structure
        std::string text = Two_Phase_File;
        for (std::size_t at; (at = text.find(c.from)) != std::string::npos;) text.replace(at, c.from.size(), c.to);
        (void)Read(text);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE, c.wave) << c.name;
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count == 3, c.atoms) << c.name;
        if (!c.atoms) {
            EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 7) << c.name;
        }
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL, c.cell) << c.name;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_SG, c.cell) << c.name;
    }
}

TEST_F(Rcf_Reader, A_Cell_Comment_Before_The_Space_Group_Is_Not_Read) {
    const std::string text =
        "COMM x\n"
        "!     a          b         c        alpha      beta       gamma\n"
        "   4.0 4.0 4.0 90 90 90\n"
        "P m -3 m <--Space group symbol\n";
    (void)Read(text);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 0.0f);
}

// Files that end early, say nothing, or say too much: no crash, what is read is kept and
// nothing is claimed that was not read.
TEST_F(Rcf_Reader, Malformed_Files) {
    std::string many = "COMM many\n! lambda1\n0.7\n!Nat\n1200\n!Atom\n";
    for (int i = 0; i < 1200; ++i) many += "C" + std::to_string(i) + " C 0.1 0.2 0.3 0.5 1.0 0 0 0 0\n codes\n";
    struct Case {
        const char* name;
        std::string text;
        int atoms;
        bool title_blank;
    };
    const Case cases[] = {
        {"empty", "", -1, false},
        {"truncated after the atom marker", "COMM t\n! lambda1\n0.7\n!Nat\n2\n!Atom\n", 2, false},
        {"truncated inside the atom list", "COMM t\n! lambda1\n0.7\n!Nat\n3\n!Atom\nC1 C 0.1 0.2 0.3 0.5 1 0 0 0 0\n", 1,
         false},
        {"junk", std::string("\x01\x02 junk\n<--Space group\n! lambda1\n\xff\xfe\n!Nat\nabc\n", 40), -1, true},
        {"oversized atom count", many, Max_Atoms, false},
        // the word COMM marks the title; a first word that only begins with it is no COMM line
        {"a title word that begins with COMM", "COMMENSURATE phase\n! lambda1\n0.7\n", -1, true},
        {"COMM alone", "comm\n! lambda1\n0.7\n", -1, true},
        // A negative count is not taken: the earlier count stays.
        {"negative atom count", "COMM t\n! lambda1\n0.7\n!Nat\n-4\n!Atom\nC1 C 0.1 0.2 0.3 0.5 1 0 0 0 0\n", -1,
         false},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh folder and state for each case
        SetUp();
        Shared_State().ATOM_LIST_DATA.atom_count = -1;
        Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "old";
        (void)Read(c.text);
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, c.atoms) << c.name;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE.empty(), c.title_blank) << c.name;
    }
    // A unit with no file behind it reads as an empty file.
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "old";
    READ_RCF_INPUT_FILE();
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, "old");
}

}  // namespace
