// LMK keyword files: structure keywords, atom lines, the job block and the phase reader.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "library/formats/lmk_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_state.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using Lines = std::vector<std::string>;

std::string data_file(const std::string& name) { return std::string(REFINORA_TEST_DATA) + "/lmk/" + name; }

// The lines of a fixture as the structure entry hands them to a reader: cut at 132.
Lines fixture_lines(const std::string& name) { return formats_test::Working_Lines(data_file(name)); }

// The readers take int line numbers counted from 1, so this value is both the number of lines and
// the number of the last one.
int count(const Lines& lines) { return int(lines.size()); }

class Lmk : public ::testing::Test {
protected:
    // The text utilities keep an error state of their own beside the structure-file pair. Both are
    // global, and the job block tests look at each, so both start clear.
    void SetUp() override {
        Clear_Structure_File_Error();
        LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    }
};

// ---------------------------------------------------------------- keywords

TEST_F(Lmk, cell_line_reader_takes_exactly_six_numbers_after_cell) {
    // An empty message marks a line that must be read; rest is then what the reader leaves in the
    // line.
    struct Case {
        std::string line;
        std::string message;
        std::string rest;
    };
    // Four letters decide the keyword, in either case: "cells" passes and "CEL" does not. Five or
    // seven numbers are refused, and so is a value with its uncertainty in parentheses, which this
    // reader does not accept.
    const std::vector<Case> cases = {
        {"cells 3 4 5 90 90 90", "", "3 4 5 90 90 90"},
        {"  CELL 5.431 5.431 5.431 90 90 90 ! silicon", "", "5.431 5.431 5.431 90 90 90 ! silicon"},
        {"CELL 5.4 5.4 5.4 90 90", " Error reading the Cell Parameters", ""},
        {"CELL 5.4 5.4 5.4 90 90 90 90", " Error reading the Cell Parameters", ""},
        {"CEL 1 2 3 90 90 90", " Error reading the CELL keyword", ""},
        {"CELL 5.4(1) 5.4 5.4 90 90 90", " Error reading the Cell Parameters", ""},
        {"CELL 1e39 5 5 90 90 90", " Error reading the Cell Parameters", ""},  // infinite in single precision
        {"CELL 5 5 5 90 90 1e40", " Error reading the Cell Parameters", ""},
        {"", " Error reading the CELL keyword", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The reader cuts the keyword off the string it is given, so it works on a copy and the
        // table stays as written.
        std::string line = c.line;
        // No cell has negative lengths, so a -1 that is still there shows the output was not
        // written.
        Cell_Values cell{-1, -1, -1, -1, -1, -1};
        Read_LMK_Cell_Line(line, cell);
        EXPECT_EQ(Structure_File_Error, !c.message.empty());
        EXPECT_EQ(Structure_File_Error_Message, c.message);
        if (c.message.empty()) {
            EXPECT_EQ(line, c.rest);
            // std::stof stops at the first blank, so it takes the first length from the text that
            // remains, for example 5.431.
            EXPECT_FLOAT_EQ(cell[0], std::stof(c.rest));
            EXPECT_FLOAT_EQ(cell[5], 90.0f);
        } else {
            EXPECT_EQ(cell[0], -1.0f);  // untouched on failure
        }
    }
}

TEST_F(Lmk, cell_keyword_readers_search_the_range) {
    const Lines lines = {"! cell 1 1 1 90 90 90", "TITLE a", "Cell 5.4321(3) 5.4321(3) 7.1(1) 90 90 120 ! hexagonal"};
    Cell_Values values{};
    Read_LMK_Cell_Keyword(lines, 1, 3, values);  // parentheses are not numbers
    EXPECT_TRUE(Structure_File_Error);
    EXPECT_EQ(Structure_File_Error_Message, " Bad Cell Parameters...");

    Cell_Type cell;
    // The pair still holds the error of the call above and is found clear afterwards, so this
    // reader resets it on entry. Here the parentheses are read: the digits count in units of the
    // last decimal, 5.4321(3) giving 0.0003 and 7.1(1) giving 0.1.
    Read_LMK_Cell_With_Sigmas(lines, 1, 3, cell);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(cell.Lengths[2], 7.1f);
    EXPECT_FLOAT_EQ(cell.Angles[2], 120.0f);
    EXPECT_NEAR(cell.Lengths_Std[0], 0.0003f, 1e-9);
    EXPECT_NEAR(cell.Lengths_Std[2], 0.1f, 1e-7);
    // A value without parentheses gets the uncertainty 0, not an unset one.
    EXPECT_EQ(cell.Angles_Std, (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(cell.Cart_Frame, 'A');
    // Hexagonal cell volume, sqrt(3)/2 a^2 c.
    EXPECT_NEAR(cell.Volume, std::sqrt(3.0) / 2 * 5.4321 * 5.4321 * 7.1, 1e-2);
    Read_LMK_Cell_With_Sigmas(lines, 1, 3, cell, "C");
    EXPECT_EQ(cell.Cart_Frame, 'C');

    // Values infinite in single precision are refused as the reader with sigmas refuses them.
    for (const std::string bad : {"CELL 1e39 5 5 90 90 90", "CELL 5 5 5 90 90 1e40", "CELL 5 -1e39 5 90 90 90"}) {
        SCOPED_TRACE(bad);
        // Six different values, so an output overwritten in part, or in the wrong order, is seen
        // in the comparison.
        values = {1, 2, 3, 4, 5, 6};
        Read_LMK_Cell_Keyword(Lines{bad}, 1, 1, values);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(Structure_File_Error_Message, " Bad Cell Parameters...");
        EXPECT_EQ(values, (Cell_Values{1, 2, 3, 4, 5, 6}));
    }

    // A TITLE line holding the word cell is no cell line: the CELL line after it is read.
    const Lines title = {"TITLE a cell of silicon", "CELL 5.43 5.43 5.43 90 90 90"};
    Read_LMK_Cell_With_Sigmas(title, 1, 2, cell);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(cell.Lengths[0], 5.43f);

    // Seven values, zero lengths and values that overflow are refused; the cell stays.
    const Cell_Type kept = cell;
    // 1e39 is above the largest single-precision value, about 3.4e38, and becomes infinite when
    // stored. The fourth line has six good values and overflows in an uncertainty alone, which is
    // enough to refuse the cell.
    for (const std::string bad : {"CELL 5 5 5 90 90 90 90", "CELL 0 0 0 90 90 90", "CELL 1e39 5 5 90 90 90",
                                  "CELL 5 5 5 90 90 90(1e39)", "CELL NaN 5 5 90 90 90", "CELL 5 5 5 200 90 90"}) {
        SCOPED_TRACE(bad);
        Read_LMK_Cell_With_Sigmas(Lines{bad}, 1, 1, cell);
        EXPECT_TRUE(Structure_File_Error);
        // The beginning alone is compared, because this reader may add the reason after the fixed
        // text.
        EXPECT_TRUE(Structure_File_Error_Message.starts_with(" Bad Cell Parameters...")) << Structure_File_Error_Message;
        EXPECT_EQ(cell.Lengths, kept.Lengths);
    }
}

TEST_F(Lmk, wave_and_range_keywords_fill_their_defaults) {
    struct Case {
        Lines lines;
        float l1, l2, ratio;
    };
    // One case for each count of values: none gives the default wavelength twice, one is used for
    // both wavelengths with ratio 0, two get the ratio 0.5, and three are taken as written.
    const std::vector<Case> waves = {
        {{"CELL 1 1 1 90 90 90"}, 1.54056f, 1.54056f, 0.0f},
        {{"WAVELENGTH 0.7107"}, 0.7107f, 0.7107f, 0.0f},
        {{"wave 1.5406 1.5444"}, 1.5406f, 1.5444f, 0.5f},
        {{"wave 1.5406 1.5444 0.48 ! Cu"}, 1.5406f, 1.5444f, 0.48f},
    };
    for (const auto& c : waves) {
        SCOPED_TRACE(c.lines[0]);
        // The value -7 is none of the expected results, so each output is shown to have been set,
        // defaults included.
        float l1 = -7, l2 = -7, ratio = -7;
        Read_LMK_Wave_Keyword(c.lines, 1, 1, l1, l2, ratio);
        EXPECT_FALSE(Structure_File_Error);
        EXPECT_FLOAT_EQ(l1, c.l1);
        EXPECT_FLOAT_EQ(l2, c.l2);
        EXPECT_FLOAT_EQ(ratio, c.ratio);
    }
    // A value infinite in single precision, a wavelength not above 0 and a line of more numbers
    // than the keyword takes are refused with a message, every output as it was: the four-number
    // line of a user's Mo wavelengths had become Cu's 1.54056 without a word, WAVE -1.5 and
    // WAVE 0 were taken as wavelengths.
    const std::string not_finite = " Bad wavelength values (not finite) in the WAVE keyword";
    const std::string not_positive = " Bad wavelength values in the WAVE keyword: a wavelength must be above 0";
    const std::string too_many =
        " Bad wavelength values in the WAVE keyword: more than three numbers (lambda1 lambda2 ratio)";
    // The third line is infinite in its ratio, so the check covers all three numbers and not just
    // the wavelengths. In WAVE 0.70930 -0.71359 0.5 the second wavelength is the bad one, and the
    // good first one must not be stored.
    const std::vector<std::pair<std::string, std::string>> bad_waves = {
        {"wave 1e39", not_finite},
        {"wave 1.5406 1e39", not_finite},
        {"WAVE 1.5406 1.5444 -1e40", not_finite},
        {"WAVE -1.5", not_positive},
        {"WAVE 0", not_positive},
        {"WAVE 0.70930 -0.71359 0.5", not_positive},
        {"WAVE 0.70930 0.71359 0.5 2", too_many},
        {"wave 1 2 3 4", too_many},
    };
    for (const auto& [bad, message] : bad_waves) {
        SCOPED_TRACE(bad);
        float l1 = -7, l2 = -7, ratio = -7;
        Read_LMK_Wave_Keyword(Lines{bad}, 1, 1, l1, l2, ratio);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(Structure_File_Error_Message, message);
        EXPECT_EQ(l1, -7.0f);
        EXPECT_EQ(l2, -7.0f);
        EXPECT_EQ(ratio, -7.0f);
    }
    // Without the keyword the range is 0 to 1. One number is the upper limit with 0 below it, and
    // two are lower and upper. Three fit neither form, and both outputs keep their -7.
    const std::vector<std::tuple<std::string, float, float>> ranges = {
        {"nothing", 0.0f, 1.0f}, {"RNGSL 0.6", 0.0f, 0.6f}, {"rngsl 0.1 0.6", 0.1f, 0.6f}, {"rngsl 1 2 3", -7.0f, -7.0f}};
    for (const auto& [line, lower, upper] : ranges) {
        float lo = -7, up = -7;
        Read_LMK_Range_Keyword(Lines{line}, 1, 1, lo, up);
        EXPECT_FLOAT_EQ(lo, lower) << line;
        EXPECT_FLOAT_EQ(up, upper) << line;
    }
}

// A title that names a keyword is no keyword line: the keyword's own line is read, with no
// error, as it is without the title.
TEST_F(Lmk, keyword_readers_pass_over_a_title_that_names_their_keyword) {
    Cell_Values cell{};
    Read_LMK_Cell_Keyword(Lines{"TITLE Unit cell of Si", "CELL 5.431 5.431 5.431 90 90 90"}, 1, 2, cell);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(cell[0], 5.431f);
    EXPECT_FLOAT_EQ(cell[5], 90.0f);
    float l1 = -7, l2 = -7, ratio = -7;
    Read_LMK_Wave_Keyword(Lines{"TITLE short wave data", "WAVE 0.7093"}, 1, 2, l1, l2, ratio);
    EXPECT_FALSE(Structure_File_Error);
    EXPECT_FLOAT_EQ(l1, 0.7093f);
    EXPECT_FLOAT_EQ(l2, 0.7093f);
    std::string symbol;
    // The last argument makes the reader look for SUBG in place of the space group keywords. The
    // word "subgroup" in the title begins with the same four letters, so a search inside the line
    // would stop there and return the wrong text.
    Read_LMK_Space_Group_Keyword(Lines{"TITLE subgroup of P n m a", "SUBG P 21 21 21"}, 1, 2, symbol, true);
    EXPECT_EQ(symbol, "P 21 21 21");
}

TEST_F(Lmk, space_group_keyword_prefers_spgr_then_spaceg) {
    std::string symbol = "x";
    // SPACEG stands first in the lines, yet SPGR must win: the choice follows the keyword and not
    // the order in the file.
    const Lines lines = {"SPACEG 14", "SPGR  P 21/c", "SUBG P -1"};
    Read_LMK_Space_Group_Keyword(lines, 1, 3, symbol);
    EXPECT_EQ(symbol, "P 21/c");
    Read_LMK_Space_Group_Keyword(lines, 1, 3, symbol, true);
    EXPECT_EQ(symbol, "P -1");
    // An SPGR line without a symbol does not end the search; the reader goes on to the spaceg
    // line.
    Read_LMK_Space_Group_Keyword(Lines{"SPGR", "spaceg 14"}, 1, 2, symbol);
    EXPECT_EQ(symbol, "14");
    EXPECT_FALSE(Structure_File_Error);
    // With no usable line the symbol is emptied, so the "14" of the call before cannot be taken
    // for this file's group.
    Read_LMK_Space_Group_Keyword(Lines{"SPGR", "CELL 1 1 1 90 90 90"}, 1, 2, symbol);
    EXPECT_EQ(symbol, "");
    EXPECT_EQ(Structure_File_Error_Message, " Problems reading the Space Group symbol/number");
    // The range's first and last lines are inputs only: the second line is out of range.
    int first = 1, last = 1;
    Read_LMK_Space_Group_Keyword(Lines{"TITLE", "SPGR P 1"}, first, last, symbol);
    EXPECT_TRUE(Structure_File_Error);
    EXPECT_EQ(first, 1);
}

TEST_F(Lmk, transformation_keyword_reads_numbers_or_a_setting_text) {
    Mat3<float> m{};
    Vec3<float> o{};
    // The lines beginning with # and ! are comments, although they hold the keyword and the first
    // even has twelve numbers. Of the twelve numbers on the real line, nine fill the matrix row by
    // row and three the origin.
    Read_LMK_Transformation_Keyword(Lines{"# TRANS 1 0 0 0 1 0 0 0 1 0 0 0", "! trans", "TRANS 0 1 0 -1 0 0 0 0 1 0.5 0 0"}, 1, 3,
                                    m, o);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(m, (Mat3<float>{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}));
    EXPECT_EQ(o, (Vec3<float>{0.5f, 0, 0}));

    // Text in place of numbers is read as a setting: each expression between commas gives one row,
    // so a-b becomes (1, -1, 0) and a+b becomes (1, 1, 0). The part after the semicolon is the
    // origin, with 1/2 read as 0.5.
    Read_LMK_Transformation_Keyword(Lines{"trans a-b,a+b,c;1/2,0,0"}, 1, 1, m, o);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(m, (Mat3<float>{{{1, -1, 0}, {1, 1, 0}, {0, 0, 1}}}));
    EXPECT_EQ(o, (Vec3<float>{0.5f, 0, 0}));

    Read_LMK_Transformation_Keyword(Lines{"TRANS"}, 1, 1, m, o);
    EXPECT_EQ(Structure_File_Error_Message, " Bad matrix/origin setting...");
    // Two expressions where three are needed. The message repeats the text, and the setting
    // parser's own reason follows the arrow, so the test compares no further than that.
    Read_LMK_Transformation_Keyword(Lines{"TRANS a,b;0,0,0"}, 1, 1, m, o);
    EXPECT_TRUE(Structure_File_Error_Message.starts_with(" Bad matrix/origin setting in string: a,b;0,0,0 -> "))
        << Structure_File_Error_Message;
    // Twelve numbers of a singular matrix are no change of setting: refused, matrix and origin
    // as they were (it had been returned with the error clear).
    const Mat3<float> before = m;
    const Vec3<float> origin_before = o;
    // The first matrix has a row of zeros; in the second, row two is twice row one. Both
    // determinants are 0, so neither matrix can be inverted. The second line also has an origin of
    // 0.5, which must not be stored when its matrix is refused.
    for (const std::string singular : {"TRANS 1 0 0 0 1 0 0 0 0 0 0 0", "TRANS 1 2 3 2 4 6 0 0 1 0.5 0 0"}) {
        SCOPED_TRACE(singular);
        Read_LMK_Transformation_Keyword(Lines{singular}, 1, 1, m, o);
        EXPECT_EQ(Structure_File_Error_Message,
                  " Bad matrix/origin setting: singular matrix (determinant 0) in the TRANS keyword");
        EXPECT_EQ(m, before);
        EXPECT_EQ(o, origin_before);
    }
    // A matrix of determinant 1/3 (to a rhombohedral cell) is a change of setting.
    Read_LMK_Transformation_Keyword(Lines{"TRANS 0.6666667 -0.3333333 -0.3333333 0.3333333 0.3333333 -0.6666667 "
                                          "0.3333333 0.3333333 0.3333333 0 0 0"},
                                    1, 1, m, o);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // The sixth of the twelve numbers lands in row 1, column 2, which confirms the filling by rows
    // on a matrix that is not symmetric.
    EXPECT_FLOAT_EQ(m[1][2], -0.6666667f);
    // Thirteen numbers are no matrix: the text goes to the setting parser and is refused.
    Read_LMK_Transformation_Keyword(Lines{"TRANS 1 0 0 0 1 0 0 0 1 0 0 0 5"}, 1, 1, m, o);
    EXPECT_TRUE(Structure_File_Error);
}

// ---------------------------------------------------------------- atom lines

TEST_F(Lmk, atom_lines_give_label_species_values_and_charge) {
    // The expected values in the order of the line after the species: coordinates, Biso,
    // occupancy, moment and charge. The moment is compared with the atom's Vaviru.
    struct Case {
        std::string line;
        std::string label, chem, scatt;
        Vec3<float> x;
        float biso, occ, moment, charge;
        std::string info;
    };
    // Numbers that are absent become 0. A charge written as the seventh number wins: X1 gets 7
    // although its species is Mn+2. Without it the charge comes from the species, with digit and
    // sign in either order, so Fe3+ and Fe+3 both give 3; a sign without a digit, as in K+, gives
    // 0. The chemical symbol is put into normal case while the scattering symbol stays as typed,
    // so "cl-" gives "Cl" and "cl-".
    const std::vector<Case> cases = {
        {"ATOM Fe1 Fe3+ 0.1234(5) 0.25 0 0.53(2) 1.0 # octahedral site", "Fe1", "Fe", "Fe3+", {0.1234f, 0.25f, 0}, 0.53f,
         1.0f, 0, 3, " octahedral site"},
        {"ATOM O1 O 0.1 0.2 0.3", "O1", "O", "O", {0.1f, 0.2f, 0.3f}, 0, 0, 0, 0, "None"},
        {"ATOM Mn1 Mn 0 0 0 0.5 1.0 4.5 2", "Mn1", "Mn", "Mn", {0, 0, 0}, 0.5f, 1.0f, 4.5f, 2, "None"},
        {"atom Fe1_oct FE 0 0 0", "Fe1_oct", "Fe", "FE", {0, 0, 0}, 0, 0, 0, 0, "None"},
        {"ATOM Fe1_oc2 Fe 0 0 0", "Fe1_oc2", "Fe", "Fe", {0, 0, 0}, 0, 0, 0, 0, "None"},
        {"ATOM O2 O2- 0 0 0", "O2", "O", "O2-", {0, 0, 0}, 0, 0, 0, -2, "None"},
        {"ATOM F1 Fe+3 0 0 0", "F1", "Fe", "Fe+3", {0, 0, 0}, 0, 0, 0, 3, "None"},
        {"ATOM K1 K+1 0 0 0", "K1", "K", "K+1", {0, 0, 0}, 0, 0, 0, 1, "None"},
        {"ATOM K2 K+ 0 0 0", "K2", "K", "K+", {0, 0, 0}, 0, 0, 0, 0, "None"},
        {"ATOM C1 cl- 0 0 0", "C1", "Cl", "cl-", {0, 0, 0}, 0, 0, 0, 0, "None"},
        {"ATOM X1 Mn+2 1 2 3 4 5 6 7 8 9 10 11 12 13", "X1", "Mn", "Mn+2", {1, 2, 3}, 4, 5, 6, 7, "None"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The reader shortens the string it is given, as the last check of this test shows, hence
        // the copy.
        std::string line = c.line;
        Site_Atom_Type atom;
        Read_LMK_Atom_Line(line, atom);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_EQ(atom.Label, c.label);
        EXPECT_EQ(atom.Chem_Symbol, c.chem);
        EXPECT_EQ(atom.Scatt_Symbol, c.scatt);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(atom.X[k], c.x[k]);
        EXPECT_FLOAT_EQ(atom.Biso, c.biso);
        EXPECT_FLOAT_EQ(atom.Occ, c.occ);
        EXPECT_FLOAT_EQ(atom.Vaviru, c.moment);
        EXPECT_FLOAT_EQ(atom.Charge, c.charge);
        EXPECT_EQ(atom.Info, c.info);
        // An ATOM line by itself makes the atom isotropic; it changes to "aniso" when a line of
        // six tensor values is read for it.
        EXPECT_EQ(atom.Thermal_Type, "isotr");
    }
    std::string line = cases[0].line;
    Site_Atom_Type atom;
    Read_LMK_Atom_Line(line, atom);
    // The uncertainty counts in the last decimal written: 0.1234(5) gives 0.0005 and 0.53(2) gives
    // 0.02.
    EXPECT_NEAR(atom.X_Std[0], 0.0005f, 1e-8);
    EXPECT_NEAR(atom.Biso_Std, 0.02f, 1e-8);
    EXPECT_EQ(line, "0.1234(5) 0.25 0 0.53(2) 1.0 # octahedral site");  // keyword, label, species cut off
}

TEST_F(Lmk, bad_atom_and_aniso_lines_name_the_atom) {
    // Two messages tell how far the reader came. If no number can be read after the species, as
    // with "x 0 0", the parameters are named; if one or two coordinates are good and the next is
    // missing or broken, as with "0 0 5(", the coordinates are. ATOMS passes the four-letter
    // keyword test but has no label, so its message ends at the colon.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ATOM Fe1 Fe 0.5 0.5", "Error reading Coordinates of atom:Fe1"},
        {"ATOM Fe1 Fe", "Error reading parameters of atom:Fe1"},
        {"ATOM Fe1 Fe x 0 0", "Error reading parameters of atom:Fe1"},
        {"ATOMS", "Error reading parameters of atom:"},
        {"ATON Fe1 Fe 0 0 0", " Error reading the ATOM keyword"},
        {"ATOM Fe1 Fe 0 0 1e39", "Value not finite in the parameters of atom:Fe1"},
        {"ATOM Fe1 Fe 0 0 0 1.5(1e39)", "Value not finite in the parameters of atom:Fe1"},
        {"ATOM Fe1 Fe 0 0 5(", "Error reading Coordinates of atom:Fe1"},
    };
    for (const auto& [text, message] : cases) {
        std::string line = text;
        Site_Atom_Type atom;
        Read_LMK_Atom_Line(line, atom);
        EXPECT_TRUE(Structure_File_Error) << text;
        EXPECT_EQ(Structure_File_Error_Message, message) << text;
    }

    Site_Atom_Type atom;
    atom.Label = "O1";
    // The third argument, not the keyword in the text, decides the stored tensor type.
    Read_LMK_Aniso_Line("U_IJ 0.01 0.01 0.02(1) 0 0 0", atom, "u_ij");
    ASSERT_FALSE(Structure_File_Error);
    EXPECT_EQ(atom.Thermal_Type, "aniso");
    EXPECT_EQ(atom.U_Type, "u_ij");
    EXPECT_EQ(atom.U, (std::array<float, 6>{0.01f, 0.01f, 0.02f, 0, 0, 0}));
    EXPECT_NEAR(atom.U_Std[2], 0.01f, 1e-8);
    // Five numbers, seven, none, and six of which one is infinite in single precision.
    for (const std::string bad : {"U_IJ 0.01 0.01 0.02 0 0", "U_IJ 1 2 3 4 5 6 7", "U_IJ", "U_IJ 1 2 3 4 5 1e39"}) {
        Site_Atom_Type iso;
        iso.Label = "O1";
        Read_LMK_Aniso_Line(bad, iso, "b_ij");
        EXPECT_EQ(Structure_File_Error_Message, "  Error reading the anisotropic thermal parameters of atom:O1") << bad;
        // The type is stored even when the numbers fail, but the atom stays "isotr". Code that
        // uses the tensor must therefore look at Thermal_Type and not at U_Type.
        EXPECT_EQ(iso.U_Type, "b_ij");
        EXPECT_EQ(iso.Thermal_Type, "isotr");
    }
}

TEST_F(Lmk, atom_ranges_fail_whole_on_a_bad_line_or_a_full_list) {
    const Lines lines = {"ATOM A1 O 0 0 0", " ATOM A2 O 0 0 0", "U_IJ 1 1 1 0 0 0", "ATOM A3 O 0.5 0.5 0.5",
                         "beta 1 2 3 4 5 6"};
    Site_Atom_List_Type list;
    // The reader fills a list the caller has sized and does not enlarge it, so the allocation sets
    // how many atoms can be read.
    LTMD_Atom_Lists::Allocate_Atom_List(5, list);
    // The indented line is not an atom; the anisotropic line just past the range still counts.
    Read_LMK_Atoms(lines, 1, 4, list);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(list.N_Atoms, 2);
    EXPECT_EQ(list.Atom[0].Label, "A1");
    EXPECT_EQ(list.Atom[0].Thermal_Type, "isotr");
    EXPECT_EQ(list.Atom[1].Label, "A3");
    EXPECT_EQ(list.Atom[1].U_Type, "beta");
    EXPECT_FLOAT_EQ(list.Atom[1].U[5], 6.0f);

    // A bad line anywhere fails the list: nothing half read is kept, the records stay.
    for (const Lines& bad : {Lines{"ATOM A1 O 0 0 0", "ATOM B2 O 0 0", "ATOM A3 O 0 0 0"},
                             Lines{"ATOM A1 O 0 0 0", "ATOM A3 O 0 0 0", "ATOM B3 O"},
                             Lines{"ATOM A1 O 0 0 0", "U_IJ 1 1 1", "ATOM A3 O 0 0 0"}}) {
        // The three texts fail in the middle, at the end and on a tensor line. Each begins with a
        // good atom A1, which must not appear in the list afterwards.
        Site_Atom_List_Type target;
        LTMD_Atom_Lists::Allocate_Atom_List(3, target);
        Read_LMK_Atoms(bad, 1, 3, target);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(target.N_Atoms, 0);
        // Checks the record itself as well as the count: a label written before the failure would
        // be visible here.
        EXPECT_EQ(target.Atom[0].Label, "");
    }
    EXPECT_EQ(Structure_File_Error_Message, "  Error reading the anisotropic thermal parameters of atom:A1");

    // More ATOM lines than the caller's list holds.
    Site_Atom_List_Type small;
    // Room for one atom, while the lines hold two that count.
    LTMD_Atom_Lists::Allocate_Atom_List(1, small);
    Read_LMK_Atoms(lines, 1, 5, small);
    EXPECT_EQ(Structure_File_Error_Message, " More ATOM lines than the atom list holds (1)");
    EXPECT_EQ(small.N_Atoms, 0);
    // A list that was never allocated has room for none, so the first ATOM line must end in an
    // error and not in a write past the vector.
    Site_Atom_List_Type none;
    Read_LMK_Atoms(lines, 1, 5, none);
    EXPECT_TRUE(Structure_File_Error);

    Atom_Coordinate_Table table;
    table.Label.resize(3);
    // The codes start at 9 so that the 0 found below is known to have been written by the reader.
    table.Code.assign(3, 9);
    // The three arrays have different sizes and the shortest sets the limit, here two atoms. The
    // later error message names that 2, not the 3 of the labels.
    table.X.resize(2);
    // The table has no tensor values, so the unreadable BETA line between the atoms is passed
    // over, where the atom list reader would have failed.
    Read_LMK_Atom_Table(Lines{"ATOM Fe1_octahedral Fe 0.1 0.2 0.3", "BETA x", "ATOM O1 O 0.5 0 0"}, 1, 3, table);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(table.N_Atoms, 2);
    EXPECT_EQ(table.Label[0], "Fe1_octahedr");  // the table's 12 characters
    EXPECT_EQ(table.Code[0], 0);
    EXPECT_EQ(table.X[1], (Vec3<float>{0.5f, 0, 0}));
    Read_LMK_Atom_Table(Lines{"ATOM A O 0 0 0", "ATOM B O 0 0 0", "ATOM C O 0 0 0"}, 1, 3, table);
    EXPECT_EQ(Structure_File_Error_Message, " More ATOM lines than the atom list holds (2)");
}

// ---------------------------------------------------------------- job block

float q_of(float s) { return float(double(4.0f * s) * std::numbers::pi); }
// Takes degrees, works in double precision and rounds once at the end, so the expected values can
// be compared with stored floats within a few units in the last place.
float sind(double d) { return float(std::sin(d * std::numbers::pi / 180.0)); }

TEST_F(Lmk, job_block_defaults_without_job_lines) {
    Lmk_Job_Record job;
    Read_Lmk_Job_Block(Lines{"CELL 1 1 1 90 90 90"}, 1, 1, job);
    EXPECT_EQ(job.Title, " General Job: Latimod");
    ASSERT_EQ(job.Num_Phases, 1);
    // Without a PHASE_ line there is still one phase, and it takes the job's title as its name.
    EXPECT_EQ(job.Phase_Name[0], job.Title);
    ASSERT_EQ(job.Num_Patterns, 1);
    EXPECT_EQ(job.Pattern_Kind[0], "XRAY_2THE");
    EXPECT_EQ(job.Wavelengths[0], (std::array<float, 2>{1.5405f, 1.5405f}));
    EXPECT_EQ(job.Two_Theta_Range[0], (std::array<float, 2>{0.0f, 120.0f}));
    // Half of the largest 2theta, 60 degrees: 0.8660 / 1.5405 = 0.5622. The smallest d follows as
    // 0.5 / 0.5622 = 0.8894.
    EXPECT_FLOAT_EQ(job.Stl_Range[0][1], sind(60) / 1.5405f);
    EXPECT_FLOAT_EQ(job.Q_Range[0][1], q_of(job.Stl_Range[0][1]));
    EXPECT_FLOAT_EQ(job.D_Range[0][0], 0.5f / job.Stl_Range[0][1]);
    // The range begins at 2theta 0, where sin(theta)/lambda is 0, so the largest d has no finite
    // value.
    EXPECT_EQ(job.D_Range[0][1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(job.Num_Commands, 0);
    EXPECT_TRUE(job.Command_Text.empty());

    // A range that ends before it starts gives the same defaults.
    Lmk_Job_Record reversed;
    // The range runs from 2 to 1, so neither the title nor the pattern may be read; comparing
    // whole records shows that no field differs from the defaults.
    Read_Lmk_Job_Block(Lines{"TITLE x", "PATT_1 NEUT_TOF"}, 2, 1, reversed);
    EXPECT_EQ(reversed, job);
}

TEST_F(Lmk, job_block_reads_title_phases_commands_and_patterns) {
    // Keywords may be indented and in either case. The five pattern lines cover two 2theta kinds,
    // energy, time of flight and a kind the reader does not know.
    const Lines lines = {"   title my job",
                         "PHASE_1 Garnet",
                         "  phase_2 second one",
                         "CMDL   refx -v",
                         "PATT_1 XRAY_2THE 1.5406 0 0 10 100",
                         "patt_2 xray_ener 0 0 0 0 0",
                         "PATT_3 NEUT_TOF 6000 0 2000 1000",
                         "PATT_4 ELECTRONS 1 2 3 4 5",
                         "PATT_5 NEUT_2THE 1.2 1.3 0.1 0 160"};
    Lmk_Job_Record job;
    Read_Lmk_Job_Block(lines, 1, int(lines.size()), job);
    // The title is stored in upper case without its leading blanks. Phase names keep their case
    // and the blank after the keyword, while the command text loses the blanks before it.
    EXPECT_EQ(job.Title, "MY JOB");
    ASSERT_EQ(job.Num_Phases, 2);
    EXPECT_EQ(job.Phase_Name[0], " Garnet");
    EXPECT_EQ(job.Phase_Name[1], " second one");
    ASSERT_EQ(job.Num_Commands, 1);
    EXPECT_EQ(job.Command_Text[0], "refx -v");
    ASSERT_EQ(job.Num_Patterns, 5);

    // 2theta from 10 to 100 degrees with lambda2 = lambda1.
    EXPECT_EQ(job.Pattern_Kind[0], "XRAY_2THE");
    EXPECT_EQ(job.Wavelengths[0], (std::array<float, 2>{1.5406f, 1.5406f}));
    EXPECT_EQ(job.Wavelength_Ratio[0], 0.0f);
    EXPECT_EQ(job.Two_Theta_Range[0], (std::array<float, 2>{10.0f, 100.0f}));
    // The largest angle gives the smallest d. Here d = 1.5406 / (2 sin 50) = 1.0056 from 2theta
    // 100, and 1.5406 / (2 sin 5) = 8.838 from 2theta 10.
    EXPECT_NEAR(job.D_Range[0][0], 0.5 / (std::sin(50 * std::numbers::pi / 180) / 1.5406), 1e-5);
    EXPECT_NEAR(job.D_Range[0][1], 0.5 / (std::sin(5 * std::numbers::pi / 180) / 1.5406), 1e-4);
    EXPECT_FLOAT_EQ(job.Q_Range[0][1], q_of(job.Stl_Range[0][1]));

    // Energy-dispersive: the energies stay as read, the derived values use 0.01 and 2.0.
    EXPECT_EQ(job.Pattern_Kind[1], "XRAY_ENER");
    EXPECT_EQ(job.Energy_Range[1], (std::array<float, 2>{0.0f, 0.0f}));
    // With 12.4 as the constant, d is 12.4 / energy: 12.4 / 2.0 = 6.2 at the upper end and 12.4 /
    // 0.01 = 1240 at the lower. The zeros that were read would have meant a division by zero.
    EXPECT_FLOAT_EQ(job.Dtt1[1], 12.4f);
    EXPECT_FLOAT_EQ(job.D_Range[1][0], 6.2f);
    EXPECT_FLOAT_EQ(job.D_Range[1][1], 1240.0f);

    // Time of flight, linear calibration: d = TOF / Dtt1; TOF max below min becomes 2 |min|.
    EXPECT_EQ(job.Tof_Range[2], (std::array<float, 2>{2000.0f, 4000.0f}));
    EXPECT_FLOAT_EQ(job.D_Range[2][0], 2000.0f / 6000.0f);
    EXPECT_FLOAT_EQ(job.D_Range[2][1], 4000.0f / 6000.0f);
    // The ends change places between d and sin(theta)/lambda: the largest d, 0.6667, gives the
    // smallest value, 0.75.
    EXPECT_FLOAT_EQ(job.Stl_Range[2][0], 0.5f / job.D_Range[2][1]);

    // An unknown kind is stored with all numbers 0.
    EXPECT_EQ(job.Pattern_Kind[3], "ELECTRONS");
    EXPECT_EQ(job.D_Range[3], (std::array<float, 2>{0, 0}));
    EXPECT_EQ(job.Wavelengths[3], (std::array<float, 2>{0, 0}));

    // 2theta min 0: the largest d is infinite, without a division by zero.
    EXPECT_EQ(job.D_Range[4][1], std::numeric_limits<float>::infinity());
    // The upper limit uses the second wavelength: sin 80 over 1.3, not over 1.2.
    EXPECT_FLOAT_EQ(job.Stl_Range[4][1], sind(80) / 1.3f);
    EXPECT_FLOAT_EQ(job.Wavelength_Ratio[4], 0.1f);
}

TEST_F(Lmk, job_block_time_of_flight_with_quadratic_term_inverts_the_calibration) {
    Lmk_Job_Record job;
    // The second number is the quadratic term, so TOF = 6000 d - 2.5 d^2 has to be solved for d.
    // TOF 20000 gives d near 3.338, where the linear term alone would give 3.333.
    Read_Lmk_Job_Block(Lines{"PATT_1 NEUT_TOF 6000 -2.5 2000 20000"}, 1, 1, job);
    for (int k = 0; k < 2; ++k) {
        const double d = job.D_Range[0][std::size_t(k)];
        // The result is put back into the calibration and compared with the time of flight, so the
        // test does not depend on how the equation was solved. The wrong root, near d = 2400,
        // cannot pass unnoticed by a check of the first range end alone, since both ends are
        // tested.
        EXPECT_NEAR(6000 * d - 2.5 * d * d, job.Tof_Range[0][std::size_t(k)], 0.05);
    }
}

TEST_F(Lmk, job_block_stops_at_a_pattern_line_findfmt_cannot_read) {
    Lmk_Job_Record job;
    Read_Lmk_Job_Block(Lines{"PATT_1 XRAY_2THE 1.54 0 0 10 100", "PATT_2 XRAY_2THE 1.5.4 x", "PATT_3 XRAY_2THE 1 0 0 5 50",
                             "PHASE_1 A"},
                       1, 4, job);
    // The failure is left in the text utilities' own state, and the structure-file pair stays
    // clear. A caller that looks at the pair alone does not learn that patterns are missing.
    EXPECT_NE(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0);
    // The number of patterns is the count of PATT_ lines and not of patterns read. The third line
    // is good in itself, but its entry stays blank because reading ended at the second.
    EXPECT_EQ(job.Num_Patterns, 3);
    EXPECT_EQ(job.Pattern_Kind[0], "XRAY_2THE");
    EXPECT_EQ(job.Pattern_Kind[1], "");
    EXPECT_EQ(job.Pattern_Kind[2], "");
    EXPECT_EQ(job.Phase_Name[0], "");  // not reached
    EXPECT_FALSE(Structure_File_Error);
}

// Bragg angles lie within 0 to 180 degrees: -20 gave a negative sin(theta)/lambda, Q and d, and
// 200 a smallest d above lambda/2 although the range passes 180.
TEST_F(Lmk, job_block_refuses_a_two_theta_range_outside_0_to_180) {
    struct Case {
        std::string line;
        std::string message;  // empty: taken
    };
    // The check follows the defaults: in the third case 5 lies below the minimum 190 and is
    // replaced by 120 before the range is judged, so the message shows 120. The ends 0 and 180
    // belong to the allowed range.
    const std::vector<Case> cases = {
        {"PATT_2 NEUT_2THE 1.5406 0 0 -20 100",
         " The 2theta range of pattern 2 (-20.00 to 100.00 degrees) does not lie within 0 to 180 degrees"},
        {"PATT_2 XRAY_2THE 1.5406 0 0 10 200",
         " The 2theta range of pattern 2 (10.00 to 200.00 degrees) does not lie within 0 to 180 degrees"},
        {"PATT_2 XRAY_SXTA 1.5406 0 0 190 5",  // 2theta max defaults to 120, the min stays wrong
         " The 2theta range of pattern 2 (190.00 to 120.00 degrees) does not lie within 0 to 180 degrees"},
        {"PATT_2 NEUT_2THE 1.5406 0 0 0 180", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The text is a whole phase with cell, group and atom, so the same lines can go through
        // the job reader and then through the phase reader.
        const Lines lines = {"PHASE_1 A", "TITLE angles", "PATT_1 XRAY_2THE 1.54 0 0 10 100", c.line,
                             "CELL 4 4 4 90 90 90", "SPGR P m -3 m", "ATOM Cu1 Cu 0 0 0"};
        Clear_Structure_File_Error();
        Lmk_Job_Record job;
        Read_Lmk_Job_Block(lines, 1, count(lines), job);
        EXPECT_EQ(Structure_File_Error, !c.message.empty());
        EXPECT_EQ(Structure_File_Error_Message, c.message);
        // The refused pattern is still counted, so its entry exists and can be checked for being
        // blank.
        ASSERT_EQ(job.Num_Patterns, 2);
        EXPECT_EQ(job.Pattern_Kind[0], "XRAY_2THE");
        if (c.message.empty()) {
            // 2theta 180 is d = lambda / 2; 2theta 0 an infinite d.
            EXPECT_NEAR(job.D_Range[1][0], 1.5406 / 2, 1e-6);
            EXPECT_EQ(job.D_Range[1][1], std::numeric_limits<float>::infinity());
            // The checks below apply to refused ranges; an accepted one is finished here.
            continue;
        }
        // Nothing of the refused pattern is stored: no negative d, no range past 180.
        EXPECT_EQ(job.Pattern_Kind[1], "");
        EXPECT_EQ(job.D_Range[1], (std::array<float, 2>{0.0f, 0.0f}));
        // The phase reader asked for the job record refuses the phase with that message.
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        // The job record is optional and comes last, after the Cartesian frame and the phase
        // number, which are left at their defaults. A failure in the job block fails the whole
        // phase, so no atom is returned.
        Read_LMK_Phase(lines, count(lines), cell, group, atoms, std::nullopt, std::nullopt, &job);
        EXPECT_EQ(Structure_File_Error_Message, c.message);
        EXPECT_EQ(atoms.N_Atoms, 0);
        // Without a job record the angles are not looked at.
        Read_LMK_Phase(lines, count(lines), cell, group, atoms);
        // The pair held the refusal from the call before, so the phase reader must have cleared it
        // on entry.
        EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_EQ(atoms.N_Atoms, 1);
    }
}

// ---------------------------------------------------------------- phases

TEST_F(Lmk, spinel_phase_reads_cell_group_atoms_and_job) {
    const Lines lines = fixture_lines("spinel.lmk");
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    Lmk_Job_Record job;
    Read_LMK_Phase(lines, count(lines), cell, group, atoms, std::nullopt, std::nullopt, &job);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(cell.Lengths[0], 8.0832f);
    EXPECT_NEAR(cell.Lengths_Std[1], 0.0002f, 1e-8);
    EXPECT_EQ(group.IT_Number, 227);
    EXPECT_EQ(group.Multiplicity, 192);
    ASSERT_EQ(atoms.N_Atoms, 3);
    // Wyckoff 8b, 16c, 32e of F d -3 m (origin choice 2).
    const std::array<int, 3> mult = {8, 16, 32};
    // The multiplicities come from the position and the group, not from the file, so they show
    // that the right origin choice was used.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(atoms.Atom[std::size_t(k)].Multiplicity, mult[std::size_t(k)]);
    // Occupancies not given are the fraction of the general position: 8/192 for Mg.
    EXPECT_FLOAT_EQ(atoms.Atom[0].Occ, 8.0f / 192.0f);
    // 16 of 192 positions is 0.0833333, and the oxygen below is 32 of 192, or 0.1667: a fully
    // occupied site is stored as its share of the general position.
    EXPECT_FLOAT_EQ(atoms.Atom[1].Occ, 0.0833333f);
    EXPECT_FLOAT_EQ(atoms.Atom[2].Occ, 32.0f / 192.0f);
    EXPECT_EQ(atoms.Atom[0].Scatt_Symbol, "Mg2+");
    EXPECT_FLOAT_EQ(atoms.Atom[0].Charge, 2.0f);
    EXPECT_EQ(atoms.Atom[0].Info, " tetrahedral");
    EXPECT_EQ(atoms.Atom[1].Chem_Symbol, "Al");
    EXPECT_FLOAT_EQ(atoms.Atom[2].Charge, -2.0f);
    EXPECT_NEAR(atoms.Atom[2].X_Std[0], 0.0001f, 1e-8);

    EXPECT_EQ(job.Title, "SPINEL MGAL2O4, ISOTROPIC");
    ASSERT_EQ(job.Num_Phases, 1);
    EXPECT_EQ(job.Phase_Name[0], " MgAl2O4 spinel");
    ASSERT_EQ(job.Num_Patterns, 2);
    EXPECT_EQ(job.Pattern_Kind[1], "NEUT_TOF");
    ASSERT_EQ(job.Num_Commands, 1);
    EXPECT_EQ(job.Command_Text[0], "refx -v");
}

TEST_F(Lmk, phases_of_one_file_are_read_by_number) {
    const Lines lines = fixture_lines("phases.lmk");
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;

    // Without a phase number the first phase is read.
    Read_LMK_Phase(lines, count(lines), cell, group, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(group.IT_Number, 227);
    ASSERT_EQ(atoms.N_Atoms, 1);
    EXPECT_EQ(atoms.Atom[0].Multiplicity, 8);  // 8a of F d -3 m, origin choice 1

    // Rutile: Ti 2a, O 4f of P 42/m n m; U_IJ and B_IJ become beta.
    Lmk_Job_Record job;
    // The same objects are used again for another phase, so what phase 1 left in cell, group and
    // atoms must be replaced.
    Read_LMK_Phase(lines, count(lines), cell, group, atoms, std::nullopt, 2, &job);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(group.IT_Number, 136);
    // The job block is the whole file's: its TITLE line lies before the first phase.
    EXPECT_EQ(job.Title, "THREE PHASES");
    ASSERT_EQ(job.Num_Phases, 3);
    EXPECT_EQ(job.Phase_Name[2], " monoclinic from generators");
    ASSERT_EQ(job.Num_Patterns, 1);
    EXPECT_EQ(job.Pattern_Kind[0], "XRAY_ENER");
    ASSERT_EQ(atoms.N_Atoms, 2);
    const auto& ti = atoms.Atom[0];
    const auto& o = atoms.Atom[1];
    EXPECT_EQ(ti.Multiplicity, 2);
    EXPECT_EQ(o.Multiplicity, 4);
    EXPECT_FLOAT_EQ(ti.Charge, 4.0f);
    EXPECT_EQ(ti.U_Type, "beta");
    EXPECT_EQ(o.U_Type, "beta");
    EXPECT_EQ(ti.Thermal_Type, "aniso");
    // In a tetragonal cell a* is 1/a and c* is 1/c, so beta_11 = 2 pi^2 U_11 / a^2 = 19.739 *
    // 0.0066 / 21.102, about 0.00617. The fourth value is the 12 term, hence a twice in its
    // divisor.
    const double a = 4.5937, c = 2.9587, pi2 = 2 * std::numbers::pi * std::numbers::pi;
    EXPECT_NEAR(ti.U[0], pi2 * 0.0066 / (a * a), 1e-7);
    EXPECT_NEAR(ti.U[2], pi2 * 0.0042 / (c * c), 1e-7);
    EXPECT_NEAR(ti.U[3], pi2 * -0.0003 / (a * a), 1e-8);
    EXPECT_NEAR(ti.U_Std[2], pi2 * 0.0003 / (c * c), 1e-8);  // uncertainties follow the values
    // B equals 8 pi^2 U, so the factor 2 pi^2 becomes 1/4: 0.60 / (4 * 21.102) is about 0.00711.
    EXPECT_NEAR(o.U[0], 0.60 / (4 * a * a), 1e-7);
    EXPECT_NEAR(o.U[2], 0.35 / (4 * c * c), 1e-7);

    // Generators of P 1 21/c 1; BETA values stay as typed; C1 at 0,0,0 (2a) gets 2/4.
    Read_LMK_Phase(lines, count(lines), cell, group, atoms, "C", 3);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(cell.Cart_Frame, 'C');
    EXPECT_EQ(group.Multiplicity, 4);
    ASSERT_EQ(atoms.N_Atoms, 2);
    const std::array<float, 6> beta = {0.001f, 0.002f, 0.003f, 0.0001f, 0.0002f, 0.0003f};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(atoms.Atom[0].U[k], beta[k]);
    EXPECT_FLOAT_EQ(atoms.Atom[0].Vaviru, 4.5f);
    EXPECT_EQ(atoms.Atom[1].Multiplicity, 2);
    EXPECT_FLOAT_EQ(atoms.Atom[1].Occ, 0.5f);

    // Phase 4 does not exist: its range is the last line alone.
    Read_LMK_Phase(lines, count(lines), cell, group, atoms, std::nullopt, 4);
    EXPECT_EQ(Structure_File_Error_Message, " Bad Cell Parameters...");
    // The outputs held the two atoms and the group of phase 3. A failed read empties them, so the
    // data of one phase cannot pass for those of another.
    EXPECT_EQ(atoms.N_Atoms, 0);
    EXPECT_EQ(group, Symmetry_Group_Type{});
}

// The job lines stand above the first PHASE_ line: read over the chosen phase's lines only, the
// record had the default title, one default pattern and the phases from that one on.
TEST_F(Lmk, job_record_of_a_phased_file_is_the_same_for_every_phase) {
    // The job lines stand before the first PHASE_ line and belong to neither phase. Each phase has
    // its own cell, group and atom, so the wrong choice of lines would be seen in the group
    // number.
    const Lines lines = {"TITLE two phase job",
                         "PATT_1 NEUT_2THE 1.5940 0 0 5 160",
                         "PATT_2 XRAY_2THE 1.5406 1.5444 0.5 10 120",
                         "PHASE_1 Corundum",
                         "CELL 4.759 4.759 12.993 90 90 120",
                         "SPGR R -3 c",
                         "ATOM Al1 Al 0 0 0.3523 0.3",
                         "PHASE_2 Periclase",
                         "CELL 4.211 4.211 4.211 90 90 90",
                         "SPGR F m -3 m",
                         "ATOM Mg1 Mg 0 0 0 0.3"};
    const double deg = std::numbers::pi / 180;
    for (const int phase : {1, 2}) {
        SCOPED_TRACE(phase);
        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Lmk_Job_Record job;
        Read_LMK_Phase(lines, count(lines), cell, group, atoms, std::nullopt, phase, &job);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_EQ(group.IT_Number, phase == 1 ? 167 : 225);  // the structure is still the phase's own
        EXPECT_EQ(job.Title, "TWO PHASE JOB");
        ASSERT_EQ(job.Num_Phases, 2);
        EXPECT_EQ(job.Phase_Name[0], " Corundum");
        EXPECT_EQ(job.Phase_Name[1], " Periclase");
        ASSERT_EQ(job.Num_Patterns, 2);
        EXPECT_EQ(job.Pattern_Kind[0], "NEUT_2THE");
        // The second wavelength is written as 0 and takes the value of the first; the second
        // pattern gives both and keeps them.
        EXPECT_EQ(job.Wavelengths[0], (std::array<float, 2>{1.594f, 1.594f}));
        EXPECT_EQ(job.Two_Theta_Range[0], (std::array<float, 2>{5.0f, 160.0f}));
        // With 2theta 160 and 5 the half angles are 80 and 2.5 degrees: 0.797 / sin 80 = 0.8093
        // and 0.797 / sin 2.5 = 18.27.
        EXPECT_NEAR(job.D_Range[0][0], 0.5 * 1.594 / std::sin(80 * deg), 1e-5);
        EXPECT_NEAR(job.D_Range[0][1], 0.5 * 1.594 / std::sin(2.5 * deg), 1e-4);
        EXPECT_EQ(job.Pattern_Kind[1], "XRAY_2THE");
        EXPECT_EQ(job.Wavelengths[1], (std::array<float, 2>{1.5406f, 1.5444f}));
        EXPECT_FLOAT_EQ(job.Wavelength_Ratio[1], 0.5f);
        EXPECT_EQ(job.Two_Theta_Range[1], (std::array<float, 2>{10.0f, 120.0f}));
        // Again the second wavelength sets the upper limit: sin 60 / 1.5444 = 0.5608, against
        // 0.5621 with the first. The tolerance of 1e-6 tells them apart.
        EXPECT_NEAR(job.Stl_Range[1][1], std::sin(60 * deg) / 1.5444, 1e-6);
    }
}

TEST_F(Lmk, symm_lines_give_the_complete_operator_list) {
    const Lines lines = fixture_lines("symm_ops.lmk");
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    Read_LMK_Phase(lines, count(lines), cell, group, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(group.Multiplicity, 2);
    ASSERT_EQ(atoms.N_Atoms, 2);
    EXPECT_EQ(atoms.Atom[0].Multiplicity, 2);
    EXPECT_EQ(atoms.Atom[1].Multiplicity, 1);   // on the two-fold axis
    // One of the two general positions falls on the axis, so the occupancy that was not given
    // becomes 1/2.
    EXPECT_FLOAT_EQ(atoms.Atom[1].Occ, 0.5f);
}

TEST_F(Lmk, phase_group_choice_and_its_failures) {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    // SPGR wins over GEN lines; GEN lines over SYMM lines.
    Read_LMK_Phase(Lines{"CELL 5 5 5 90 90 90", "GEN -x,-y,-z", "SPGR P 1", "ATOM A O 0 0 0"}, 4, cell, group, atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // The inversion on the GEN line would have doubled the group; a multiplicity of 1 shows it was
    // left out.
    EXPECT_EQ(group.Multiplicity, 1);
    Read_LMK_Phase(Lines{"CELL 5 5 5 90 90 90", "SYMM x,y,z", "GEN  -X,-Y,-Z", "ATOM A O 0.1 0.1 0.1"}, 4, cell, group,
                   atoms);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // The identity on the SYMM line alone would give 1. The 2 comes from the GEN line, whose extra
    // blank and capital letters must not matter.
    EXPECT_EQ(group.Multiplicity, 2);
    EXPECT_EQ(group.Centric_Code, 2);
    // A group from GEN lines and no atom: the group is built and no error stays.
    Read_LMK_Phase(Lines{"CELL 5 5 5 90 90 90", "GEN -x,-y,-z"}, 2, cell, group, atoms);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(group.Multiplicity, 2);
    EXPECT_EQ(atoms.N_Atoms, 0);

    struct Case {
        Lines lines;
        std::string message;
    };
    // Group failures first: no group line, an unknown symbol, a number above the 230 space groups,
    // and a generator with one component of three. Where a group was given but could not be built,
    // an arrow and the reason follow. In the last case the bad atom stands between two good ones
    // and none of the three may be kept.
    const std::vector<Case> cases = {
        {{"CELL 5 5 5 90 90 90", "ATOM A O 0 0 0"}, " Problems reading the Space Group symbol/number"},
        {{"CELL 5 5 5 90 90 90", "SPGR Q 99 z", "ATOM A O 0 0 0"}, " Problems reading the Space Group symbol/number -> "},
        {{"CELL 5 5 5 90 90 90", "SPGR 231", "ATOM A O 0 0 0"}, " Problems reading the Space Group symbol/number -> "},
        {{"CELL 5 5 5 90 90 90", "GEN x+y", "ATOM A O 0 0 0"}, " Problems reading the Space Group symbol/number -> "},
        {{"SPGR P 1", "ATOM A O 0 0 0"}, " Bad Cell Parameters..."},
        {{"CELL 5 5 5 90 90 90", "SPGR P 1", "ATOM A O 0 0 0", "ATOM B O 0 0", "ATOM C O 0 0 0"},
         "Error reading Coordinates of atom:B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines[1]);
        Read_LMK_Phase(c.lines, count(c.lines), cell, group, atoms);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_TRUE(Structure_File_Error_Message.starts_with(c.message)) << Structure_File_Error_Message;
        EXPECT_EQ(atoms.N_Atoms, 0);
        // On failure the vector itself is emptied along with the count, so code that walks over
        // the vector finds no old atoms either.
        EXPECT_TRUE(atoms.Atom.empty());
    }
}

TEST_F(Lmk, phase_table_is_bounded) {
    Cell_Type cell;
    Symmetry_Group_Type group;
    Site_Atom_List_Type atoms;
    Lines lines;
    // Phase k gets the first cell length 3 + k, so the length tells which phase was read: 23 for
    // phase 20.
    for (int k = 1; k <= 21; ++k) {
        lines.push_back("phase_" + std::to_string(k));
        lines.push_back("CELL " + std::to_string(3 + k) + " 5 5 90 90 90");
        lines.push_back("SPGR P 1");
        lines.push_back("ATOM A O 0 0 0");
    }
    Read_LMK_Phase(lines, count(lines), cell, group, atoms, std::nullopt, 20);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FLOAT_EQ(cell.Lengths[0], 23.0f);
    // Phase 21 is refused although its line stands in the file, because the limit is on the number
    // asked for and not on what the file holds. The message repeats the number as given, sign
    // included.
    for (const int phase : {0, 21, -3}) {
        Read_LMK_Phase(lines, count(lines), cell, group, atoms, std::nullopt, phase);
        EXPECT_EQ(Structure_File_Error_Message, " Phase number " + std::to_string(phase) + " outside 1 to 20");
    }
    // This is the 22nd phase_ line. With 21 the reader still worked; now it refuses the file even
    // though the first phase is wanted, since the table of phase starts is filled before one is
    // chosen.
    lines.push_back("PHASE_22");
    Read_LMK_Phase(lines, count(lines), cell, group, atoms);
    EXPECT_EQ(Structure_File_Error_Message, " More than 21 phase_ lines (at most 20 phases)");

    // The operator table holds 192 texts.
    Lines ops = {"CELL 5 5 5 90 90 90"};
    // One line more than the table holds. The operators are identical, so the limit must be on the
    // lines and not on the different operators among them.
    for (int k = 0; k < 193; ++k) ops.push_back("SYMM x,y,z");
    Read_LMK_Phase(ops, count(ops), cell, group, atoms);
    EXPECT_EQ(Structure_File_Error_Message, " More than 192 SYMM lines in the phase");
}

}  // namespace

namespace {

// Malformed input: each case gives a clear message and no crash, read as the structure entry
// hands lines over (cut at 132) and, for the atom and job readers, uncut.
TEST_F(Lmk, bad_input_table) {
    const std::string good_head = "CELL 5 5 5 90 90 90\nSPGR P 1\n";
    std::string junk;
    // An odd step passes through all 256 byte values before it repeats, so 600 bytes hold each of
    // them at least twice, line ends and zero bytes included.
    for (int k = 0; k < 600; ++k) junk.push_back(char((k * 37 + 11) % 256));
    struct Case {
        std::string name;
        std::string text;
        std::string message;  // start of the message of Read_LMK_Phase
    };
    const std::vector<Case> cases = {
        {"empty", "", " Bad Cell Parameters..."},
        {"blank lines", "\n\n   \n", " Bad Cell Parameters..."},
        {"truncated cell", "CELL 5.43 5.4", " Bad Cell Parameters..."},
        {"truncated atom", good_head + "ATOM O1 O2- 0.26", "Error reading Coordinates of atom:O1"},
        {"truncated aniso", good_head + "ATOM O1 O 0 0 0\nU_IJ 0.01 0.0", "  Error reading the anisotropic"},
        {"long line", good_head + "ATOM O1 O 0 0 0 " + std::string(10000, '7'), "Value not finite"},
        {"long words", good_head + "ATOM " + std::string(10000, 'x'), "Error reading parameters of atom:xxxxx"},
        {"long cell", "CELL " + std::string(10000, '5'), " Bad Cell Parameters..."},
        {"junk", junk, " Bad Cell Parameters..."},
        {"junk atoms", good_head + "ATOM " + junk, "Error reading"},
        {"dotted number", good_head + "ATOM O1 O 1.2.3 0 0", "Error reading parameters of atom:O1"},
        {"open parenthesis", good_head + "ATOM O1 O 0 0 5(", "Error reading Coordinates of atom:O1"},
        {"dotted cell", "CELL 5.4.3 5 5 90 90 90\nSPGR P 1", " Bad Cell Parameters..."},
        {"nan", good_head + "ATOM O1 O NaN 0 0", "Error reading parameters of atom:O1"},
        {"inf", good_head + "ATOM O1 O 0 0 Inf", "Error reading Coordinates of atom:O1"},
        {"overflow", good_head + "ATOM O1 O 0 0 1e39", "Value not finite in the parameters of atom:O1"},
        {"nan cell", "CELL nan nan nan 90 90 90\nSPGR P 1", " Bad Cell Parameters..."},
        {"inf cell", "CELL 1e39 5 5 90 90 90\nSPGR P 1", " Bad Cell Parameters..."},
        {"group junk", "CELL 5 5 5 90 90 90\nSPGR " + junk.substr(0, 60), " Problems reading the Space Group"},
        {"gen junk", "CELL 5 5 5 90 90 90\nGEN 1.2.3,5(,nan", " Problems reading the Space Group"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines uncut;
        std::size_t start = 0;
        // A text that ends in '\n' gets a last empty line, so the blank-lines case gives four
        // lines, while the empty text gives none and the readers see the range 1 to 0.
        while (start <= c.text.size() && !c.text.empty()) {
            const auto end = c.text.find('\n', start);
            uncut.push_back(c.text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        Lines cut = uncut;
        for (auto& l : cut) l = l.substr(0, std::min<std::size_t>(l.size(), Working_Line_Length));

        Cell_Type cell;
        Symmetry_Group_Type group;
        Site_Atom_List_Type atoms;
        Lmk_Job_Record job;
        Clear_Structure_File_Error();
        Read_LMK_Phase(cut, count(cut), cell, group, atoms, std::nullopt, std::nullopt, &job);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_TRUE(Structure_File_Error_Message.starts_with(c.message)) << Structure_File_Error_Message;
        EXPECT_EQ(atoms.N_Atoms, 0);
        // Even when the phase fails, the job record has its one default phase, so code that reads
        // the first phase name finds an entry.
        EXPECT_EQ(job.Num_Phases, 1);

        // The atom and job readers on the uncut lines: no crash, a list that failed is empty.
        Site_Atom_List_Type list;
        LTMD_Atom_Lists::Allocate_Atom_List(4, list);
        Read_LMK_Atoms(uncut, 1, count(uncut), list);
        // Not each text is wrong for this reader: one without an ATOM line has nothing it could
        // refuse. The rule checked is that an error and a partly filled list do not occur
        // together.
        if (Structure_File_Error) {
            EXPECT_EQ(list.N_Atoms, 0);
        }
        Read_Lmk_Job_Block(uncut, 1, count(uncut), job);
        // The default pattern is there when no PATT_ line is, so the count does not fall to 0 on
        // damaged input.
        EXPECT_GE(job.Num_Patterns, 1);
    }
}

}  // namespace
