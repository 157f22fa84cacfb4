// Tests of the reference-rotation table, the rotation classes, the look-ups and listing line,
// and the crystal system from rotations.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "library/maths/text_utilities.hpp"
#include "library/maths/vector_geometry.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/units.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;

// The error state and Current_Hexagonal_Axes belong to the library, not to the fixture, so a value
// set in one test would reach the next test run in the same process. Tests here start with no
// error and with the hexagonal flag off. Some switch the flag on halfway, which is why it is also
// reset afterwards.
class RotationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Space_Group_Error();
        Current_Hexagonal_Axes = false;
    }
    void TearDown() override { Current_Hexagonal_Axes = false; }
};

// Row i of the result holds the coefficients of x, y and z in the i-th part of the text:
// "-y,x-y,z" gives (0,-1,0), (1,-1,0), (0,0,1). The error state is not looked at here, so callers
// pass texts that can be read.
Mat3<int> rot(const char* text) {
    Mat3<int> r;
    Read_Operator_Text(text, 1, r, nullptr, false);
    return r;
}

Mat3<int> product(const Mat3<int>& a, const Mat3<int>& b) {
    Mat3<int> c{};
    // The sums accumulate into c, which therefore has to start zeroed. The result is the operator
    // that applies b first and then a.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// The argument is taken by value, so the caller's matrix, often a table entry, stays as it was. In
// three dimensions negation changes the sign of the determinant, which turns a proper rotation
// into its improper partner.
Mat3<int> negated(Mat3<int> r) {
    for (auto& row : r)
        for (int& e : row) e = -e;
    return r;
}

// Rotation type read from a symbol's order: "  2 (...)" 2, " 3+ ..." 3, "  m ..." -2, "-4- ..." -4.
int order_of_symbol(std::string_view s) {
    // The symbol must hold a non-blank character, and a minus must be followed by the digit. A
    // mirror carries no digit and counts as -2, being a two-fold rotation times the inversion.
    const std::size_t p = s.find_first_not_of(' ');
    if (s[p] == 'm') return -2;
    if (s[p] == '-') return -(s[p + 1] - '0');
    return s[p] - '0';
}

// The rotations of the table as operator texts, typed independently of the table.
const char* const Rotation_Texts[36] = {
    "x,y,z",   "-x,-y,z",   "-x,y,-z",   "x,-y,-z",  "z,x,y",      "z,-x,-y",   "-z,-x,y",  "-z,x,-y",
    "y,z,x",   "-y,z,-x",   "y,-z,-x",   "-y,-z,x",  "y,x,-z",     "-y,-x,-z",  "y,-x,z",   "-y,x,z",
    "x,z,-y",  "-x,z,y",    "-x,-z,-y",  "x,-z,y",   "z,y,-x",     "z,-y,x",    "-z,y,x",   "-z,-y,-x",
    "x,y,z",   "-y,x-y,z",  "-x+y,-x,z", "-x,-y,z",  "y,-x+y,z",   "x-y,x,z",   "y,x,-z",   "x-y,-y,-z",
    "-x,-x+y,-z", "-y,-x,-z", "-x+y,y,-z", "x,x-y,-z"};

TEST_F(RotationTest, TableInvariants) {
    for (int part = 0; part < 2; ++part) {
        // Entries 1-24 are the cubic rotations and 25-36 the hexagonal ones. The parts overlap
        // ("x,y,z" is both 1 and 25), so each is checked by itself with its own set of codes.
        // Entry numbers start at 1, hence the n - 1 in the indexing.
        const int first = part == 0 ? 1 : 25, last = part == 0 ? 24 : 36;
        std::set<std::string> codes;
        for (int n = first; n <= last; ++n) {
            const Reference_Rotation_Type& e = Reference_Rotations[std::size_t(n - 1)];
            EXPECT_EQ(e.Rotation, rot(Rotation_Texts[n - 1])) << n;
            EXPECT_EQ(LTMD_Vector_Geometry::Determinant_3x3_Integer(e.Rotation), 1) << n;
            EXPECT_EQ(Rotation_Type_From_Matrix(e.Rotation), order_of_symbol(e.Symbol)) << n;
            EXPECT_EQ(Rotation_Type_From_Matrix(negated(e.Rotation)), order_of_symbol(e.Negative_Symbol)) << n;
            // The bracket form spells the rotation.
            std::string text;
            Operator_Text_From_Matrix(e.Rotation, {0, 0, 0}, text);
            // Without blanks, "(  -y, x-y, z)" becomes "(-y,x-y,z)"; dropping the first and last
            // character leaves "-y,x-y,z", which can be compared with the operator text.
            const std::string b = LTMD_Text_Utilities::Remove_Blanks(e.Bracket);
            EXPECT_EQ(b.substr(1, b.size() - 2), text) << n;
            EXPECT_EQ(e.Bracket.size(), part == 0 ? 10u : 14u) << n;
            EXPECT_LE(e.Symbol.size(), 14u);
            codes.insert(std::string(e.Code));
            codes.insert(std::string(e.Negative_Code));
            // Each part is a group: products stay in it.
            for (int k = first; k <= last; ++k) {
                const Mat3<int> p = product(e.Rotation, Reference_Rotations[std::size_t(k - 1)].Rotation);
                int index = 0;
                Reference_Rotation_Index(p, first, last, index);
                // A negative index would mean minus an entry. Two rotations of determinant 1 have
                // a product of determinant 1, so only a positive index is right.
                EXPECT_GT(index, 0) << n << " x " << k;
            }
        }
        // The set drops duplicates, so reaching the full count of 48 or 24 proves that no two
        // operators of a part share a code.
        EXPECT_EQ(codes.size(), std::size_t(2 * (last - first + 1)));  // h1 .. h48 or h1 .. h24
    }
}

TEST_F(RotationTest, RotationTypes) {
    // Determinant and trace fix the type: "x-y,x,z" has determinant 1 and trace 2, a six-fold
    // rotation. The last three texts expect 0 because no crystallographic rotation has their
    // determinants, which are 2, 0 and 0.
    const std::pair<const char*, int> cases[] = {
        {"x,y,z", 1},    {"-x,-y,-z", -1}, {"-x,-y,z", 2},  {"x,y,-z", -2}, {"z,x,y", 3},
        {"-z,-x,-y", -3}, {"-y,x,z", 4},   {"y,-x,-z", -4}, {"x-y,x,z", 6}, {"-x+y,-x,-z", -6},
        {"2x,y,z", 0},   {"x,x,z", 0},     {"-x,-y,x", 0}};
    for (const auto& [text, type] : cases) EXPECT_EQ(Rotation_Type_From_Matrix(rot(text)), type) << text;
}

TEST_F(RotationTest, IndexLookups) {
    // The start value 99 is no valid index, so the first check also shows that the look-up wrote
    // its result.
    int index = 99;
    Reference_Rotation_Index(rot("-x,-y,-z"), 1, 24, index);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(Space_Group_Error);
    Reference_Rotation_Index(rot("-y,x-y,z"), 25, 36, index);
    EXPECT_EQ(index, 26);
    // "y,x,z" is minus "-y,-x,-z", which is entry 34, hence -34.
    Reference_Rotation_Index(rot("y,x,z"), 25, 36, index);
    EXPECT_EQ(index, -34);

    const struct {
        int first, last;
        const char* tail;
    } misses[] = {{1, 24, " identical to a S.O. of the space group P m -3 m"},
                  {25, 36, " identical to a S.O. of the space group P 6/m m m"},
                  {1, 36, " identical to a S.O. of the space group P m -3 m or P 6/m m m"}};
    for (const auto& m : misses) {
        // Each range gets a matrix that it lacks: the cubic mirror "x,z,y" for the hexagonal part,
        // the three-fold "-y,x-y,z" for the cubic part, and "2x,y,z", which is in neither, for the
        // whole table.
        const Mat3<int> r = m.first == 25 ? rot("x,z,y") : rot("-y,x-y,z");
        Reference_Rotation_Index(m.first == 1 && m.last == 36 ? rot("2x,y,z") : r, m.first, m.last, index);
        EXPECT_EQ(index, 0);
        EXPECT_TRUE(Space_Group_Error);
        EXPECT_EQ(Space_Group_Error_Message,
                  std::string(" Try to re-write your S.O. using a rotational part") + m.tail);
    }
}

TEST_F(RotationTest, SymbolsAndCodesByAxes) {
    EXPECT_EQ(Reference_Rotation_Symbol(rot("-x,-y,z")), "  2 ( 0, 0, z) ->  h4");
    EXPECT_EQ(Reference_Rotation_Element_Symbol(rot("x,y,-z")), "  m ( x, y, 0)");
    EXPECT_EQ(Reference_Rotation_Symbol(rot("-x,-y,-z")), " -1            -> h25");
    EXPECT_EQ(Reference_Rotation_Element_Symbol(rot("x-y,x,z")), "");
    EXPECT_TRUE(Space_Group_Error);

    // The same matrix can have another code under the other axes: the inversion follows the 24
    // cubic rotations as h25 but the 12 hexagonal ones as h13.
    Current_Hexagonal_Axes = true;
    EXPECT_EQ(Reference_Rotation_Symbol(rot("-x,-y,z")), "  2 ( 0, 0, z) ->  h4");
    // The failed look-up above left the error set and the test does not clear it, so this holds
    // only if a successful look-up resets it.
    EXPECT_FALSE(Space_Group_Error);
    EXPECT_EQ(Reference_Rotation_Symbol(rot("-x,-y,-z")), " -1            -> h13");
    EXPECT_EQ(Reference_Rotation_Element_Symbol(rot("-x+y,y,z")), "  m ( x,2x, z)");
    EXPECT_EQ(Reference_Rotation_Symbol(rot("x-y,x,z")), " 6+ ( 0, 0, z) ->  h2");
}

TEST_F(RotationTest, MomentTexts) {
    // The signs are those of the operator itself, with no determinant factor for an axial vector:
    // the inversion gives (-Mx,-My,-Mz). Hexagonal rotations are found here although the hexagonal
    // flag is off.
    const std::pair<const char*, const char*> cubic[] = {
        {"x,y,z", "( Mx, My, Mz)"}, {"-x,-y,-z", "(-Mx,-My,-Mz)"}, {"-y,x-y,z", "(   -My, Mx-My, Mz)"},
        {"y,-x+y,-z", "(    My,-Mx+My,-Mz)"}, {"-x+y,-x,z", "(-Mx+My,-Mx   , Mz)"}};
    for (const auto& [text, moment] : cubic) EXPECT_EQ(Reference_Rotation_Table_Text(rot(text)), moment) << text;
    Current_Hexagonal_Axes = true;
    EXPECT_EQ(Reference_Rotation_Table_Text(rot("-z,-y,-x")), "(-Mz,-My,-Mx)");
    EXPECT_EQ(Reference_Rotation_Table_Text(rot("x,x,z")), "");
    EXPECT_EQ(Space_Group_Error_Message, " Try to re-write your S.O. using a rotational part identical to a S.O. of "
                                         "the space group P m -3 m or P 6/m m m");
}

// The negated bracket form of every entry spells minus its rotation; the Seitz translation
// piece takes the first listed value within 2e-4 of the magnitude.
TEST_F(RotationTest, NegatedBracketsAndSeitzPieces) {
    for (int n = 1; n <= Num_Reference_Rotations; ++n) {
        const Reference_Rotation_Type& e = Reference_Rotations[std::size_t(n - 1)];
        const std::string minus = Negated_Bracket_Form(e.Bracket);
        EXPECT_EQ(minus.size(), e.Bracket.size()) << n;
        std::string text;
        Operator_Text_From_Matrix(negated(e.Rotation), {0, 0, 0}, text);
        const std::string b = LTMD_Text_Utilities::Remove_Blanks(minus);
        EXPECT_EQ(b.substr(1, b.size() - 2), text) << n;
        // Negating twice must give back the exact text, blanks included, so the column layout has
        // to survive the change of signs.
        EXPECT_EQ(Negated_Bracket_Form(minus), e.Bracket) << n;
    }
    EXPECT_EQ(Negated_Bracket_Form("(  -y, x-y, z)"), "(   y,-x+y,-z)");

    // Pieces are four characters wide with the sign in front. An offset of 1.5e-4 from 1/3 is
    // still accepted, 3e-4 from 1/2 is not, and values without a listed match, such as 1/12 or 5,
    // give an empty text.
    const std::pair<float, const char*> pieces[] = {
        {0.0f, "  0 "},   {0.5f, " 1/2"},           {-0.25f, "-1/4"},  {1.0f / 3.0f + 1.5e-4f, " 1/3"},
        {0.875f, " 7/8"}, {1.0f, " 1  "},           {-4.0f, "-4  "},   {0.1f, ""},
        {0.5f + 3e-4f, ""}, {1.0f / 12.0f, ""},     {5.0f, ""}};
    for (const auto& [t, piece] : pieces) EXPECT_EQ(Seitz_Translation_Text(t), piece) << t;
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

TEST_F(RotationTest, ListingLines) {
    const std::string path = ::testing::TempDir() + "sgcore_rotation_lines.txt";
    const int unit = runtime::Free_Unit();
    ASSERT_TRUE(runtime::Open(unit, path, {runtime::Status::Replace, runtime::Access::Write}).ok());
    // The last argument adds a second line with the moment and the phase, so the three calls write
    // 2 + 1 + 2 = 5 lines.
    Write_Reference_Operator_Line(unit, 2, rot("-x,-y,z"), {0, 0, 0.5f}, 0.25f, true);
    Write_Reference_Operator_Line(unit, 13, rot("x,y,z"), {0, 0, 0}, 0.0f, false);
    Current_Hexagonal_Axes = true;
    Write_Reference_Operator_Line(unit, 3, rot("-y,x-y,z"), {0, 0, 1.0f / 3}, -1.5f, true);
    // The unit is closed before the file is read back, so that everything written is on disk. The
    // file is removed before the assertions, since a failing ASSERT leaves the test at once.
    runtime::Close(unit);
    const std::vector<std::string> lines = lines_of(path);
    std::remove(path.c_str());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "   2 ::   2 ( 0, 0, z) ::  h4 :: -x,-y,z+1/2 :: {-x,-y, z|  0   0  1/2}");
    EXPECT_EQ(lines[1], "      ( 2): (-Mx,-My, Mz)       MPhas:       0.2500");
    EXPECT_EQ(lines[2], "  13 ::   1 ::  h1 :: x,y,z :: { x, y, z|  0   0   0 }");
    EXPECT_EQ(lines[3], "   3 ::  3+ ( 0, 0, z) ::  h3 :: -y,x-y,z+1/3 :: {  -y, x-y, z|  0   0  1/3}");
    EXPECT_EQ(lines[4], "      ( 3): (   -My, Mx-My, Mz) MPhas:      -1.5000");
}

TEST_F(RotationTest, CrystalSystems) {
    const auto rotations_of = [](std::initializer_list<const char*> texts) {
        std::vector<Mat3<int>> r;
        for (const char* t : texts) r.push_back(rot(t));
        return r;
    };
    struct Case {
        std::vector<Mat3<int>> rotations;
        int code;
        char letter;
    };
    std::vector<Mat3<int>> cube, hexagonal;
    for (int n = 1; n <= 24; ++n) cube.push_back(Reference_Rotations[std::size_t(n - 1)].Rotation);
    for (int n = 25; n <= 36; ++n) hexagonal.push_back(Reference_Rotations[std::size_t(n - 1)].Rotation);
    std::vector<Mat3<int>> full_hexagonal = hexagonal;
    for (const Mat3<int>& r : hexagonal) full_hexagonal.push_back(negated(r));
    // Codes 5 and 6 share the letter h, so only the code separates trigonal from hexagonal. A
    // single mirror counts as monoclinic just like a single two-fold axis, and an empty list as
    // triclinic.
    const Case cases[] = {
        {hexagonal, 6, 'h'},
        {cube, 7, 'c'},
        {rotations_of({"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "-x,y,-z", "x,-y,-z", "y,x,-z", "-y,-x,-z"}), 4, 't'},
        {rotations_of({"x,y,z", "-y,x-y,z", "-x+y,-x,z", "y,x,-z", "x-y,-y,-z", "-x,-x+y,-z"}), 5, 'h'},
        {rotations_of({"x,y,z"}), 1, 'a'},
        {rotations_of({"x,y,z", "-x,-y,-z"}), 1, 'a'},
        {rotations_of({"x,y,z", "-x,y,-z"}), 2, 'm'},
        {rotations_of({"x,y,z", "x,-y,z"}), 2, 'm'},
        {rotations_of({"x,y,z", "-x,-y,z", "-x,y,-z", "x,-y,-z"}), 3, 'o'},
        {rotations_of({"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"}), 4, 't'},
        {full_hexagonal, 6, 'h'},  // a full centrosymmetric list counts as its reduced list
        {{}, 1, 'a'},
    };
    for (const Case& c : cases) {
        int code = 0;
        char letter = ' ';
        Clear_Space_Group_Error();
        Crystal_System_From_Rotations(int(c.rotations.size()), c.rotations, code, letter);
        EXPECT_FALSE(Space_Group_Error);
        EXPECT_EQ(code, c.code) << c.rotations.size();
        EXPECT_EQ(letter, c.letter) << c.rotations.size();
    }
    // Valid start values, unlike the 0 and blank used above, show that a failed classification
    // leaves both outputs untouched.
    int code = 3;
    char letter = 'o';
    const std::vector<Mat3<int>> wrong = rotations_of({"x,y,z", "2x,y,z"});
    Crystal_System_From_Rotations(2, wrong, code, letter);
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, " Axes rotation wrong");
    EXPECT_EQ(code, 3);
    EXPECT_EQ(letter, 'o');
}

TEST_F(RotationTest, CrystalSystemFromTexts) {
    // The translations 1/3 and 2/3 must not matter: the rotations alone, one three-fold axis, give
    // code 5.
    const std::vector<std::string> texts = {"x,y,z", "-y,x-y,z+1/3", "-x+y,-x,z+2/3"};
    int code = 0;
    char letter = ' ';
    Crystal_System_From_Operator_Texts(3, texts, code, letter);
    EXPECT_FALSE(Space_Group_Error);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(letter, 'h');
    // What an unreadable text left is classified: its partial rotation is of no type.
    const std::vector<std::string> bad = {"-x,-y,z", "x,y,w", "x,y,z"};
    Crystal_System_From_Operator_Texts(3, bad, code, letter);
    EXPECT_TRUE(Space_Group_Error);
    EXPECT_EQ(Space_Group_Error_Message, " Axes rotation wrong");
    // This 5 is left over from the first call; the failed one did not overwrite it.
    EXPECT_EQ(code, 5);
}

}  // namespace
