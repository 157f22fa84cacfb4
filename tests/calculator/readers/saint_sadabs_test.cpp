#include "calculator/readers/saint_sadabs.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/readers/cell_readers_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Write_File;

class SaintSadabs : public Calculator_Test::Cell_Reader_Test {};

// A SAINT parameter file as the integration leaves it; records after REF05 are not read.
const std::string Sample_P4P =
    "FILEID SAINT  V8.34A  sample :  MOF12 27-Feb-2014\n"
    "SITEID Unknown\n"
    "TITLE   Integration of MOF12 in P1\n"
    "CHEM    C12 H8 N2 O4\n"
    "CELL      7.1234    9.2345   10.3456   90.000  101.234   90.000   667.89\n"
    "CELLSD    0.0012    0.0015    0.0018    0.000    0.012    0.000     0.21\n"
    "ORT1  -0.1234567  0.0123456  0.0456789\n"
    "ORT2   0.0345678 -0.0987654  0.0234567\n"
    "ORT3   0.0567890  0.0456789 -0.0765432\n"
    "ZEROS     0.0000    0.0000    0.0000    0.0000    0.0000    0.0000\n"
    "SOURCE  MO      0.71073   0.70930   0.71359   0.00000   50.00   30.00\n"
    "\n"
    "MORPH   block\n"
    "CCOLOR  colourless\n"
    "CSIZE   0.10 0.30 0.20\n"
    "BRAVAIS Monoclinic   P\n"
    "FACE   1  0  0  0.05\n"
    "FACE  -1  0  0  0.05\n"
    "SAINGL  9876  2.345  27.456\n"
    "REF05\n"
    "CELL 1 2 3 90 90 90 6\n"
    "MORPH needle\n";

TEST_F(SaintSadabs, ReadsEveryRecordOfAP4PFile) {
    Write_File("sample_0M.P4P", Sample_P4P);
    READ_P4P_FILE("sample_0M.P4P");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.FILE_READ_OK);
    const auto& c = Shared_State().CELL_AND_BEAM_DATA;
    EXPECT_EQ(c.PARAM, (std::array<float, 6>{7.1234f, 9.2345f, 10.3456f, 90.0f, 101.234f, 90.0f}));
    // The volume is computed from the parameters, abc sin(beta), as a CELL line's is; the
    // record's 667.89 is 0.06 % off and is not taken.
    EXPECT_NEAR(c.CELL_VOLUME, 7.1234 * 9.2345 * 10.3456 * std::sin(101.234 * 3.14159265358979 / 180), 2e-3);
    EXPECT_EQ(c.PARAM_ESD, (std::array<float, 6>{0.0012f, 0.0015f, 0.0018f, 0.0f, 0.012f, 0.0f}));
    EXPECT_FLOAT_EQ(c.CELL_VOLUME_ESD, 0.21f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN);
    const std::array<float, 3> ub_diagonal = {-0.1234567f, -0.0987654f, -0.0765432f};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(c.UB_MATRIX[i][i], ub_diagonal[i]) << i;
    EXPECT_TRUE(c.UB_MATRIX_GIVEN);
    EXPECT_FLOAT_EQ(c.wavelength, 0.71073f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    EXPECT_EQ(c.SIZE, (std::array<float, 3>{0.10f, 0.30f, 0.20f}));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    EXPECT_FLOAT_EQ(c.CRYSTAL_SIZE_MIN, 0.10f);
    EXPECT_FLOAT_EQ(c.CRYSTAL_SIZE_MID, 0.20f);
    EXPECT_FLOAT_EQ(c.CRYSTAL_SIZE_MAX, 0.30f);
    const std::vector<std::pair<const std::string*, std::string>> texts = {
        {&Shared_State().CRYSTAL.description, "block"},
        {&Shared_State().CRYSTAL.colour, "colourless"},
        {&Shared_State().CONTENT_DATA.MOLECULE.formula, "C12 H8 N2 O4"},
        {&Shared_State().CONTENT_DATA.MOLECULE.common_name, "MOF12"},
        {&Shared_State().CIF_PARAMETER.sample_ID, "MOF12"},
        {&c.CELL_CRYSTAL_SYSTEM, "monoclinic"},
        {&c.P4P_LATTICE, "P"},
        {&Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT, "P2"},
    };
    for (const auto& [field, expected] : texts) EXPECT_EQ(*field, expected);
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_FACES, 2);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.FACE_LINE[0], "  1  0  0  0.05");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.FACE_LINE[1], " -1  0  0  0.05");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.reflns_used, 9876);
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_min, 2.345f);
    EXPECT_FLOAT_EQ(Shared_State().CIF_CELL_MEASUREMENT.theta_max, 27.456f);
    // The file's cell is computed and in force; read again, the file lists its faces once.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    READ_P4P_FILE("sample_0M.P4P");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_FACES, 2);
}

TEST_F(SaintSadabs, BravaisRecordGivesSystemLatticeAndGroupText) {
    struct Case {
        std::string line, system, lattice, group;
    };
    const std::vector<Case> cases = {
        {"BRAVAIS Monoclinic   P", "monoclinic", "P", "P2"},
        {"BRAVAIS Hexagonal RO  R", "hexagonal", "R", "R3"},
        {"BRAVAIS Hexagonal     P", "hexagonal", "P", "P6"},
        {"BRAVAIS Cubic        f", "cubic", "F", "F23"},
        {"BRAVAIS Orthorhombic (a b c) C", "orthorhombic", "C", "C222"},
        {"BRAVAIS Trigonal     R", "trigonal", "R", "R3"},
        {"BRAVAIS Tetragonal   I", "tetragonal", "I", "I4"},
        {"BRAVAIS Triclinic    P", "triclinic", "P", "P1"},
        {"BRAVAIS Unusual      P", "unusual", "P", "?"},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT = "?";
        Write_File("b.p4p", "CELL 5 6 7 90 90 90 210\n" + c.line + "\n");
        READ_P4P_FILE("b.p4p");
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.CELL_CRYSTAL_SYSTEM, c.system) << c.line;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.P4P_LATTICE, c.lattice) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT, c.group) << c.line;
    }
}

// Records that leave earlier values alone or stop the reading.
TEST_F(SaintSadabs, RecordsThatKeepEarlierValues) {
    Shared_State().CELL_AND_BEAM_DATA.SIZE = {0.5f, 0.6f, 0.7f};
    Shared_State().CONTENT_DATA.MOLECULE.common_name = "before";
    Write_File("keep.p4p",
               "CSIZE   ?  ?  ?\n"
               "TITLE   Data of MOF12\n"
               "ORT3   0.1 0.2 0.3\n"
               "ORT1   0.1 0.2 0.3\n"
               "ORT2   0.1 0.2 0.3\n"
               "CELL   5.0 6.0 7.0 90.0 90.0 90.0 210.0\n"
               "CELL   5.0 5.0\n"
               "DATA   follows\n"
               "MORPH  plate\n");
    READ_P4P_FILE("keep.p4p");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.FILE_READ_OK);
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.SIZE, (std::array<float, 3>{0.5f, 0.6f, 0.7f}));
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE);
    EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.common_name, "before");
    EXPECT_FALSE(Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX_GIVEN);  // ORT3 came before the other rows
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM,
              (std::array<float, 6>{5, 6, 7, 90, 90, 90}));  // a short CELL record is ignored
    EXPECT_EQ(Shared_State().CRYSTAL.description, "?");             // after DATA nothing is read
}

// A file without a CELL record of seven numbers before its reflections holds no cell: it is
// refused with its name, and nothing of it is taken (its other records included).
TEST_F(SaintSadabs, MalformedFilesNeverCrashAndKeepTheState) {
    const std::string faces = [] {
        std::string text;
        for (int i = 0; i < 120; ++i) text += "FACE 1 0 0 0.1\n";
        return text;
    }();
    struct Case {
        std::string name, text;
    };
    const std::vector<Case> cases = {
        {"empty.p4p", ""},
        {"junk.p4p", std::string("\x01\x02 CELL \xff\xfe garbage ,,, / \"\n", 28) + "CELL a b c d e f g\n"},
        {"text.p4p", "CELL abc def\nSOURCE MO 0.71073\n"},
        {"truncated.p4p", "CELL   7.1 8.2"},
        {"oversized.p4p", "CELL " + std::string(5000, '9') + "\nFACE " + std::string(3000, 'x') + "\n"},
        {"faces.p4p", faces},
        {"after_data.p4p", "DATA\nCELL 5 5 5 90 90 90 125\n"},
    };
    for (const Case& c : cases) {
        VERNADIN_INIT();
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {4, 4, 4, 90, 90, 90};
        Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.5406f;
        Write_File(c.name, c.text);
        const auto screen = Screen([&] { READ_P4P_FILE(c.name); });
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.FILE_READ_OK) << c.name;
        EXPECT_EQ(screen, (std::vector<std::string>{
                              "   ", "   >>> " + c.name + ": no CELL record with the six cell parameters and the volume !",
                              "   "}))
            << c.name;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, (std::array<float, 6>{4, 4, 4, 90, 90, 90})) << c.name;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 1.5406f) << c.name;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_FACES, 0) << c.name;
    }
    // With its cell, a file of many faces keeps the first 100.
    VERNADIN_INIT();
    Write_File("faces.p4p", "CELL 5 5 5 90 90 90 125\n" + faces);
    (void)Screen([] { READ_P4P_FILE("faces.p4p"); });
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.FILE_READ_OK);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_FACES, 100);

    VERNADIN_INIT();
    const auto screen = Screen([] { READ_P4P_FILE("missing.p4p"); });
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.FILE_READ_OK);
    EXPECT_EQ(screen, (std::vector<std::string>{"   ", "   >>> missing.p4p does not exist !", "   "}));
}

TEST_F(SaintSadabs, ChoosingTheP4PFile) {
    // A name given: no listing; a file that is missing leaves the CELL flag down.
    auto screen = Screen([] { READ_P4P("absent.p4p"); });
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME, "absent.p4p");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    EXPECT_EQ(screen.at(4), "   !! Problem reading .P4P file !!");
    // No file in the folder.
    screen = Screen([] { READ_P4P(""); });
    EXPECT_EQ(screen, (std::vector<std::string>{"   ", "    !! No .P4P file in the current folder !!", "   "}));
    // One file: taken without a question; the CELL flag is raised once it is read. Its CHEM
    // record is the cell content, for which the file gives no Z.
    Write_File("one.P4P", Sample_P4P);
    screen = Screen([] { READ_P4P(" "); });
    EXPECT_EQ(screen, (std::vector<std::string>{
                          "   ", "    . P4P file: one.P4P", "   ",
                          "    >> one.P4P: the formula of its CHEM record, C12 H8 N2 O4, is the cell content.",
                          "       The file gives no Z: Z = 1 is assumed (give ZUNIT).", "   "}));
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME, "one.P4P");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    // Two files: a numbered list and a question asked again until the answer is in range.
    Write_File("two.p4p", "CELL 3 4 5 90 90 90 60\n");
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    {
        Calculator_Test::Scripted_Input input("x\n0\n3\n2\n");
        screen = Screen([] { READ_P4P(""); });
    }
    EXPECT_EQ(screen.at(1), "      1: one.P4P");
    EXPECT_EQ(screen.at(2), "      2: two.p4p");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME, "two.p4p");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM[0], 3.0f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    // The end of input ends the question: nothing read, nothing changed.
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    {
        Calculator_Test::Scripted_Input input("5\n");
        screen = Screen([] { READ_P4P(""); });
    }
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME, "two.p4p");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    // 101 files: refused.
    for (int i = 0; i < 100; ++i) Write_File("f" + std::to_string(i) + ".p4p", "");
    screen = Screen([] { READ_P4P(""); });
    EXPECT_EQ(screen.at(1), "    !! Number of .P4P file in the current folder is too large !!");
}

TEST_F(SaintSadabs, SadabsListingOfTheP4PFile) {
    const std::string abs_text =
        "SADABS-2016/2 - Bruker AXS area detector scaling and absorption correction\n"
        "   Linear absorption coefficient set to 0.123 mm-1\n"
        "   Estimated minimum and maximum transmission: 0.6543 0.7456\n"
        "   Ratio of minimum to maximum apparent transmission: 0.877543\n";
    // Only a name ending in _0M.P4P has a listing.
    Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "sample_0m.p4p";
    Write_File("sample.abs", abs_text);
    READ_SADABS_FILE();
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_ABSORPTION_COEFF, "?");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SADABS_FILE_NAME, "");
    // <base>.abs: the coefficient and the transmission line, then the file's name.
    Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "sample_0M.P4P";
    auto screen = Screen([] { READ_SADABS_FILE(); });
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_ABSORPTION_COEFF, " 0.123 ");
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_LINE_TMIN_TMAX, "Estimated minimum and maximum transmission: 0.6543 0.7456");
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_LINE_RATIO, "?");
    EXPECT_EQ(screen, (std::vector<std::string>{"   ", "    . SADABS output file: sample.abs"}));
    // <base>m.abs comes first and gives the ratio line only, quietly.
    Write_File("samplem.abs", abs_text);
    screen = Screen([] { READ_SADABS_FILE(); });
    EXPECT_TRUE(screen.empty());
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.SADABS_FILE_NAME, "samplem.abs");
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_LINE_RATIO, "Ratio of minimum to maximum apparent transmission: 0.877543");
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_ABSORPTION_COEFF, "?");
    // Neither file: the missing .abs is reported and the texts stay "?".
    Shared_State().KEYWORD_FLAGS.P4P_FILE_NAME = "other_0M.P4P";
    screen = Screen([] { READ_SADABS_FILE(); });
    EXPECT_EQ(screen.at(1), "   >>> other.abs does not exist !");
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_LINE_RATIO, "?");
    EXPECT_EQ(Shared_State().CIF_DATA.SADABS_LINE_TMIN_TMAX, "?");
}

}  // namespace
