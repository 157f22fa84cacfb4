// The STIDY output and crystal-faces readers: the lines each takes, the cell read by crystal
// system, the atom's multiplicity, species and occupancy, the end markers, and files that are
// short, empty or not what the readers expect.
#include "calculator/readers/tidy_faces.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Report_Test;
using Calculator_Test::Write_File;

class Tidy_Reader : public Report_Test {
  protected:
    std::vector<std::string> Read(const std::string& text) {
        Write_File(Folder() / "stidy.out", text);
        EXPECT_TRUE(runtime::Open(TIDY_INPUT_UNIT, "stidy.out").ok());
        READ_TIDY_OUT_INPUT_FILE("stidy.out");
        (void)runtime::Close(TIDY_INPUT_UNIT);
        return Texts();
    }
};

TEST_F(Tidy_Reader, Space_Group_Cell_And_Atom_Up_To_The_End_Marker) {
    Shared_State().ATOM_LIST_DATA.atom_count = 5;
    Shared_State().ATOM_LIST_DATA.ATOM_BISO[0] = 3.0f;  // left by an earlier structure
    (void)Read(
        "  STIDY standardisation\n"
        "(14) P 1 21/c 1 - monoclinic setting\n"
        "CELL 5.1 6.2 7.3 95.0\n"
        "ATOM Cu1    4(e) 0.1 0.2 0.3 abcd\n"
        "END OF STIDY\n"
        "ATOM O9    4(e) 0.5 0.5 0.5 abcd\n");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 1 21/C 1");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.MAIN_TITLE, " TIDY output in P 1 21/C 1");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_SG);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.Z_unit, 4.0f);
    const std::array<float, 6> cell{5.1f, 6.2f, 7.3f, 90.0f, 95.0f, 90.0f};
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, cell);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(A.atom_count, 1);
    EXPECT_EQ(A.ATOM_LABEL[0], "CU1");
    EXPECT_EQ(A.ATOM_TYP[0], "CU");
    EXPECT_EQ(A.ATOM_MULT[0], 4);
    EXPECT_FLOAT_EQ(A.ATOM_OCC[0], 1.0f);
    EXPECT_FLOAT_EQ(A.ATOM_BISO[0], 0.0f);
    EXPECT_FLOAT_EQ(A.ATOM_OCC_PERC[0], 1.0f);
}

// The numbers each crystal system reads, and what it derives from them.
TEST_F(Tidy_Reader, Cell_By_Crystal_System) {
    struct Case {
        const char* group_line;
        const char* cell_line;
        std::array<float, 6> cell;
    };
    const Case cases[] = {
        {"(1) P 1 - x", "CELL 5 6 7 80 85 95", {5, 6, 7, 80, 85, 95}},
        {"(62) P n m a - x", "CELL 5 6 7", {5, 6, 7, 90, 90, 90}},
        {"(123) P 4/m m m - x", "CELL 4.0 9.0", {4, 4, 9, 90, 90, 90}},
        {"(160) R 3 m:R - x", "CELL 6 50", {6, 6, 6, 50, 50, 50}},
        {"(160) R 3 m - x", "CELL 6 17", {6, 6, 17, 90, 90, 120}},
        {"(194) P 63/m m c - x", "CELL 3 5", {3, 3, 5, 90, 90, 120}},
        {"(196) F 2 3 - x", "CELL 5.64", {5.64f, 5.64f, 5.64f, 90, 90, 90}},
        // Symbols with a bar: the bar is part of the symbol, the separator comes after it.
        {"(2) P -1 - triclinic", "CELL 5 6 7 80 85 95", {5, 6, 7, 80, 85, 95}},
        {"(167) R -3 C - x", "CELL 4.9 13.9", {4.9f, 4.9f, 13.9f, 90, 90, 120}},
        {"(221) P M -3 M-cubic", "CELL 4.1", {4.1f, 4.1f, 4.1f, 90, 90, 90}},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh folder and state for each case
        SetUp();
        // The uncertainties of an earlier cell do not go with the standardised one.
        Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD = {0.001f, 0.001f, 0.002f, 0.0f, 0.01f, 0.0f};
        Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN = true;
        (void)Read(std::string(c.group_line) + "\n" + c.cell_line + "\nEND OF STIDY\n");
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, c.cell) << c.group_line << " / " << Shared_State().SYMMETRY_DATA.SPG.Crystal_System;
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD, (std::array<float, 6>{})) << c.group_line;
        EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.CELL_ESD_KNOWN) << c.group_line;
    }
}

TEST_F(Tidy_Reader, Lines_Taken_And_Lines_Passed_Over) {
    // A longer line beginning with TRANS does not end the file.
    (void)Read("(2) P -1 - triclinic\nTRANSFORMED\nATOM O1 no brackets here\nATOM CU1 4(E) 0.1 0.2 0.3 abcd\nTRANS\n"
               "ATOM X1 2(A) 0 0 0 abcd\n");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P -1");
    const Atom_List_Data& A = Shared_State().ATOM_LIST_DATA;
    ASSERT_EQ(A.atom_count, 2);
    EXPECT_EQ(A.ATOM_LABEL[0], "O1");
    EXPECT_EQ(A.ATOM_MULT[0], 0);
    // The three characters before "(" are "1 4": the multiplicity read is 1.
    EXPECT_EQ(A.ATOM_MULT[1], 1);
}

TEST_F(Tidy_Reader, Malformed_Files) {
    std::string many;
    for (int i = 0; i < Max_Atoms + 5; ++i) many += "ATOM C" + std::to_string(i) + " 4(E) 0.1 0.2 0.3 abcd\n";
    struct Case {
        const char* name;
        std::string text;
        int atoms;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"truncated atom line", "ATOM", 1},
        {"atom with its bracket first", "ATOM (E) 0.1\nATOM 4(", 2},
        {"junk", std::string("(\x01)-\nCELL abc\n)\xff(\nATOM \x02 4(E)\n"), 1},
        {"no dash after the group", "(14) P 1 21/c 1\n", 0},
        {"oversized atom list", many, Max_Atoms},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh folder and state for each case
        SetUp();
        Shared_State().ATOM_LIST_DATA.atom_count = 9;
        (void)Read(c.text);
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, c.atoms) << c.name;
    }
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "ZZZ");
    // No file on the unit: an empty atom list, nothing else changed.
    Shared_State().ATOM_LIST_DATA.atom_count = 4;
    READ_TIDY_OUT_INPUT_FILE("missing.out");
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.atom_count, 0);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
}

class Faces_Reader : public Report_Test {
  protected:
    std::vector<std::string> Read(const std::string& text) {
        Write_File(Folder() / "absorb.ins", text);
        READ_FACES_FILE("absorb.ins  ");
        (void)runtime::Close(FACES_INPUT_UNIT);
        return Texts();
    }
};

TEST_F(Faces_Reader, Cell_And_Faces) {
    Shared_State().KEYWORD_FLAGS.NB_FACES = 7;
    const std::vector<std::string> log =
        Read("# crystal faces\n  CELL 10 11 12 90 90 90\nFACE 1 0 0 0.1\nface 0 1 0 0.2\nFACE 1.5 0 0 0.3\n"
             "FACE 0 0 -1 0.25\n");
    const std::array<float, 6> cell{10, 11, 12, 90, 90, 90};
    EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.PARAM, cell);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    ASSERT_EQ(Shared_State().KEYWORD_FLAGS.NB_FACES, 2);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.FACE_INDEX[0], (std::array<int, 3>{1, 0, 0}));
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.FACE_DIM[0], 0.1f);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.FACE_INDEX[1], (std::array<int, 3>{0, 0, -1}));
    // An empty line, then each FACE line echoed behind five blanks, the unreadable one too.
    const std::vector<std::string> expected = {"", "     FACE 1 0 0 0.1", "     FACE 1.5 0 0 0.3",
                                               "     FACE 0 0 -1 0.25"};
    EXPECT_EQ(log, expected);
}

TEST_F(Faces_Reader, Malformed_Files) {
    std::string many;
    for (int i = 0; i < 105; ++i) many += "FACE 1 0 0 0.1\n";
    struct Case {
        const char* name;
        std::string text;
        int faces;
        bool cell;
    };
    const Case cases[] = {
        {"empty", "", 0, false},
        {"truncated cell and face", "CELL 10 11 12\nFACE 1 0", 0, false},
        {"junk", std::string("\x01\xff\nCELL a b c d e f\nFACE x y z w\n"), 0, false},
        {"oversized face list", many, 100, false},
    };
    for (const Case& c : cases) {
        TearDown();  // a fresh folder and state for each case
        SetUp();
        (void)Read(c.text);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_FACES, c.faces) << c.name;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL, c.cell) << c.name;
    }
    // A missing file changes nothing.
    Shared_State().KEYWORD_FLAGS.NB_FACES = 3;
    READ_FACES_FILE("no_such_faces.def");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NB_FACES, 3);
}

}  // namespace
