// The operator listing against lines written by gfortran (data/symm_layouts.f90), the kind of
// each operator, and the CIF space-group block it asks for.
#include "calculator/symmetry/symm_listing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/symmetry/symm_parse.hpp"
#include "tests/calculator/symmetry/symm_test_support.hpp"

namespace {

using namespace Calculator;

std::vector<std::string> cif_keys;
// Stands in for the CIF writer: it notes the key asked for and writes no file.
void Record_Cif_Key(std::string_view key) { cif_keys.emplace_back(key); }

class Symm_Listing : public Symm_Test::Symm_Fixture {
  protected:
    void SetUp() override {
        Symm_Fixture::SetUp();
        cif_keys.clear();
        Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif_Key;
    }
    // The service is left unset, so that no later listing in the same process adds to cif_keys.
    void TearDown() override {
        Shared_State().SERVICES.WRITE_CIF_FILE = nullptr;
        Symm_Fixture::TearDown();
    }
};

// Takes an operator text through the reader and the classifier together. The rows go into a local
// Text_Row because the reader rewrites them in place. The determinant stays behind in SYMM_OP_DET.
std::string Kind(const char* a, const char* b, const char* c) {
    Text_Row<3> text{a, b, c};
    Mat3<float> rot{};
    Vec3<float> trans{};
    GET_OP_ROT_TRANS(text, rot, trans);
    std::string kind;
    GET_OPERATION(kind, rot, trans);
    return kind;
}

TEST_F(Symm_Listing, Kinds_Of_Operators) {
    // The kind depends on the translation left after repeating the operator, not on the constants
    // as written. Twice x,-y,z+1/2 gives z+1, so half a cell lies along the plane: a glide. Twice
    // -x+1/2,y,-z gives x again, so the 1/2 only moves the axis off the origin: a rotation. Six
    // times x-y,x,z+1/6 gives z+1: a screw.
    struct Case {
        const char *a, *b, *c, *kind;
    } cases[] = {
        {"x", "y", "z", "Identity"},
        {"-x", "-y", "-z", "Inversion"},
        {"-x+1/2", "-y+1/2", "-z+1/2", "Inversion"},  // the centre at 1/4, 1/4, 1/4
        {"-x+1/2", "-y-1/2", "-z", "Inversion"},
        {"-x", "y+1/2", "-z", "Screw axis"},
        {"x", "-y", "z+1/2", "Glide plane"},
        {"x+1/2", "y+1/2", "z", "Pure translation"},
        {"-x", "y", "z", "Rotoinversion"},
        {"y", "x", "z", "Rotoinversion"},
        {"-x+1/2", "y", "-z", "Pure rotation"},
        {"x-1/2", "y", "z", "Pure translation"},
        {"x", "-y", "z-1/2", "Glide plane"},           // a glide whatever the sign of its part
        {"y+1/2", "x+1/2", "z", "Glide plane"},        // diagonal glide: no diagonal element kept
        {"-x", "-y", "z+1", "Pure rotation"},          // a whole lattice vector along the axis
        {"x-y", "x", "z+1/6", "Screw axis"},
        {"z+1/4", "-x+3/4", "y+1/4", "Rotoinversion"},  // -3 has no screw part
        {"-y", "x-y", "z", "Pure rotation"},
    };
    for (const Case& c : cases) EXPECT_EQ(Kind(c.a, c.b, c.c), c.kind) << c.a << "," << c.b << "," << c.c;
    // Belongs to the last case, -y,x-y,z, with determinant 1; the case before it has -1, so the
    // value is not a leftover.
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SYMM_OP_DET, 1.0f);
    EXPECT_TRUE(Log().empty());
}

// The kind of every operator of sixteen groups (and of each with a lattice translation taken
// off) against cctbx.sgtbx's rotation type and intrinsic translation (data/cctbx_operator_kinds.py).
TEST_F(Symm_Listing, Kinds_Agree_With_Cctbx) {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "cctbx_operator_kinds.txt");
    int rows = 0;
    for (std::string line; std::getline(in, line);) {
        const std::size_t bar1 = line.find('|'), bar2 = line.rfind('|');
        // Equal positions mean one bar or none (both npos), so a malformed row stops the test
        // before the substr calls use them.
        ASSERT_NE(bar1, bar2) << line;
        // In a row such as G|x,-y,z|Rotoinversion the bars are at 1 and 8, so the operator is the
        // 6 characters from 2 and the expected kind starts at 9. Its commas, at 1 and 4, then give
        // x, -y and z.
        const std::string op = line.substr(bar1 + 1, bar2 - bar1 - 1), expected = line.substr(bar2 + 1);
        const std::size_t c1 = op.find(','), c2 = op.rfind(',');
        EXPECT_EQ(Kind(op.substr(0, c1).c_str(), op.substr(c1 + 1, c2 - c1 - 1).c_str(), op.substr(c2 + 1).c_str()),
                  expected)
            << line;
        ++rows;
    }
    // A file that cannot be opened gives no lines and would otherwise pass without a single
    // comparison.
    EXPECT_GT(rows, 0);
}

TEST_F(Symm_Listing, Identity_And_Inversion_Within_Tolerance) {
    // Both start as true, so the false expected for inversion must have been written by the call.
    bool identity = true, inversion = true;
    Mat3<float> rot{{{1.00009f, 0, 0}, {0, 1, 0.00009f}, {0, 0, 1}}};
    MATRICE_IDENTITY(rot, identity, inversion);
    EXPECT_TRUE(identity);
    EXPECT_FALSE(inversion);
    // An element off by 0.00009 passed above and one off by 0.0002 must not, which brackets the
    // tolerance; off-diagonal elements count as well.
    rot[2][1] = 0.0002f;
    MATRICE_IDENTITY(rot, identity, inversion);
    EXPECT_FALSE(identity);
    MATRICE_IDENTITY(Mat3<float>{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, identity, inversion);
    EXPECT_FALSE(identity);
    EXPECT_TRUE(inversion);
}

// -x,y+1/2,-z as text, then the rotation (2 0 0), (0 1 0), (0 0 1), in P 21.
TEST_F(Symm_Listing, Listing_Matches_The_Fortran_Lines) {
    Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    s.SPG_symbol = "P 21";
    // The operators go straight into the list here, not through Add_Text_Operator, so the flags
    // the listing reads are set by hand.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    Shared_State().KEYWORD_FLAGS.SYMM_TEXT_FORM = true;
    s.SYMM_OP_count = 2;
    s.SYMM_OP_STRING[0] = Text_Row<3>{"-x", "y+1/2", "-z"};
    Text_Row<3> copy = s.SYMM_OP_STRING[0];
    GET_OP_ROT_TRANS(copy, s.SYMM_OP_ROT[0], s.SYMM_OP_TRANS[0]);
    s.SYMM_OP_STRING[1] = Text_Row<3>{"+2x", "+y", "+z"};
    s.SYMM_OP_ROT[1] = Mat3<float>{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    WRITE_SYMM_OP_MAT();
    EXPECT_EQ(Log(), Symm_Test::Expected_Log("operator_listing.txt"));
    // The determinant of the operator listed last, 2 * 1 * 1; the first one has 1.
    EXPECT_FLOAT_EQ(Shared_State().KEYWORD_FLAGS.SYMM_OP_DET, 2.0f);
    EXPECT_TRUE(cif_keys.empty());
}

TEST_F(Symm_Listing, Empty_List_Headers_And_Matrix_Form) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    WRITE_SYMM_OP_MAT();
    // The heading is written even with no operators, and the CIF block is still asked for, once.
    EXPECT_EQ(Log(), (std::vector<std::string>{"", "", "    >>> SYMMETRY OPERATORS: <<<", "        ------------------", ""}));
    EXPECT_EQ(cif_keys, std::vector<std::string>{"SPACE_GROUP"});

    // The most recent SYMM line as twelve numbers: no entry carries the "(r+t)" line.
    Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    s.SYMM_OP_count = 1;
    // WRITE_SYMM_OP_MAT is called without the driver, so nothing converts between the forms: text
    // and matrix must both be filled in and agree.
    s.SYMM_OP_STRING[0] = Text_Row<3>{"+x", "+y", "+z"};
    s.SYMM_OP_ROT[0] = Mat3<float>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    WRITE_SYMM_OP_MAT();
    const std::vector<std::string> lines = Log();
    for (const std::string& line : lines) EXPECT_EQ(line.find("Matrix (r+t)"), std::string::npos);
    ASSERT_GT(lines.size(), 6u);
    // Index 6 counts from the start of the second listing, as the first Log() call already took
    // the lines of the first. Each row text fills a field of 12 characters.
    EXPECT_EQ(lines[6], "     . SYMM #  1:    +x          +y          +z                 ==> Identity");
}

// A row longer than 12 characters is shown whole, its neighbours after it.
TEST_F(Symm_Listing, Long_Row_Texts_Are_Shown_Whole) {
    Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    s.SYMM_OP_count = 1;
    // The first row has 13 characters, one more than its field, so +y follows with no blank
    // between, while +y itself is still padded to 12.
    s.SYMM_OP_STRING[0] = Text_Row<3>{"-2x+2y-2z-1/2", "+y", "+z"};
    s.SYMM_OP_ROT[0] = Mat3<float>{{{-2, 2, -2}, {0, 1, 0}, {0, 0, 1}}};
    WRITE_SYMM_OP_MAT();
    const std::vector<std::string> lines = Log();
    bool found = false;
    for (const std::string& line : lines)
        found = found || line.find("-2x+2y-2z-1/2+y          +z") != std::string::npos;
    EXPECT_TRUE(found);
}

}  // namespace
