// Indices and coordinates under the current matrix, TRANSLATION and INSIDE; the coordinate
// block against lines written by gfortran (data/transf_lines.f90).
#include "calculator/symmetry/transf_indices.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/symmetry/transf_test_support.hpp"

namespace {

using namespace Calculator;
using Transf_Test::Fixture;

// Checks what the current matrix, a translation and the reduction into the unit cell do to indices
// and atoms, both in the logged text and in the shared atom list. Two_Atoms supplies the
// coordinates; ATOM_COORD holds those in force and NEW_ATOM_COORD the result of TRANSF_COORD. Runs
// may overwrite ATOM_COORD, so a test calls Two_Atoms again before it relies on the starting
// values. Most checks follow one coordinate of O1, such as its z of 1.25.
struct Transf_Indices : Transf_Test::Transf_Fixture {
    void Two_Atoms() {
        Set_Atom(0, "O1", "O", {0.125f, -0.5f, 1.25f});
        Set_Atom(1, "Fe12", "Fe", {0.3333333f, 0.75f, 0.0f});
    }
};

TEST_F(Transf_Indices, DoubledCellHalvesCoordinatesIntoNewCoordinatesOnlyWhenNotUpdating) {
    Two_Atoms();
    Shared_State().KEYWORD_FLAGS.MAT = {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}};
    for (bool update : {false, true}) {
        SCOPED_TRACE(update);
        // The round with update on replaces the coordinates in force, so every round starts from
        // fresh ones. The printed text is the same in both rounds.
        Two_Atoms();
        Shared_State().SETTINGS_DATA.Update_parameters = update;
        EXPECT_EQ(Logged(TRANSF_COORD), Fixture("transf_coord_double.txt"));
        // Coordinates go against the axes: with c doubled, z = 1.25 becomes 0.625. This result is
        // stored whatever the setting; only the copy into ATOM_COORD depends on it.
        EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.NEW_ATOM_COORD[0][2], 0.625f);
        EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][2], update ? 0.625f : 1.25f);
    }
    // While a listing keeps the cell the coordinates stay too.
    Two_Atoms();
    Shared_State().SETTINGS_DATA.Update_parameters = true;
    // Update is on here, so the listing flag alone holds the coordinates back.
    Shared_State().KEYWORD_FLAGS.KEYWORD_TRICLINIC = true;
    (void)Logged(TRANSF_COORD);
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][2], 1.25f);
}

TEST_F(Transf_Indices, NoAtomsStillPrintsTheCoordinateMatrix) {
    Shared_State().KEYWORD_FLAGS.MAT = {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}};
    // The matrix is the doubling used with the two atoms, so the head of that fixture serves here;
    // the output has to stop before any atom lines.
    auto expected = Fixture("transf_coord_double.txt");
    expected.resize(10);  // up to the equations and their blank line
    EXPECT_EQ(Logged(TRANSF_COORD), expected);
}

TEST_F(Transf_Indices, SingularMatrixMovesNoAtom) {
    Two_Atoms();
    Shared_State().KEYWORD_FLAGS.MAT = {{{2, 0, 0}, {0, 2, 0}, {0, 0, 2}}};
    (void)Logged(TRANSF_COORD);  // leaves an inverse behind
    Two_Atoms();
    // The zero second row makes the determinant 0. The inverse from the run before is still
    // stored, and using it would give 0.625 for z instead of the 1.25 expected below.
    Shared_State().KEYWORD_FLAGS.MAT = {{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
    const auto lines = Logged(TRANSF_COORD);
    EXPECT_EQ(lines, (std::vector<std::string>{"   ", "    !!! matrix determinant equal to zero !!!"}));
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][2], 1.25f);
}

TEST_F(Transf_Indices, GivenIndicesUnderPToC) {
    Shared_State().KEYWORD_FLAGS.NB_HKL = 1;
    Shared_State().KEYWORD_FLAGS.H[0] = {1, 0, 0};
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[15];  // entry 16, P to C
    const auto lines = Logged(TRANSF_HKL);
    ASSERT_EQ(lines.size(), 2u);
    // Indices 1 0 0 pick out the first column of the matrix, 1 1 0.
    EXPECT_EQ(lines[0], "    h1 k1 l1 :   1.00  0.00  0.00            h2 k2 l2 :   1.00  1.00  0.00");
    EXPECT_EQ(lines[1], "   ");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.H[0][0], 1.0f);
}

TEST_F(Transf_Indices, TranslationAndInversion) {
    Two_Atoms();
    // The fourth element is a factor on the coordinates, here -1 with no shift: 0.125 -0.5 1.25
    // becomes -0.125 0.5 -1.25.
    Shared_State().KEYWORD_FLAGS.TRANSL_VECTOR = {0, 0, 0, -1};
    Shared_State().SETTINGS_DATA.Update_parameters = true;
    const auto lines = Logged(TRANSL_COORD);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], "    Unit cell translation:   0.000000   0.000000   0.000000      -1");
    EXPECT_EQ(lines[3], "    ... new coordinates :");
    EXPECT_EQ(lines[5], "    ATOM     O1     O  -0.125000   0.500000  -1.250000");
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[1][1], -0.75f);

    // A shift with the settings off prints but moves nothing.
    Two_Atoms();
    Shared_State().SETTINGS_DATA.Update_parameters = false;
    Shared_State().KEYWORD_FLAGS.TRANSL_VECTOR = {0.5f, 0, 0, 1};
    (void)Logged(TRANSL_COORD);
    // The shift would have given 0.125 + 0.5 = 0.625.
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][0], 0.125f);

    // No translation accepted yet: nothing moves and nothing is printed.
    Shared_State().SETTINGS_DATA.Update_parameters = true;
    // A factor of 0 marks a vector not yet set. Applied as it stands, it would put every atom at
    // the origin, even with update on as here.
    Shared_State().KEYWORD_FLAGS.TRANSL_VECTOR = {0, 0, 0, 0};
    EXPECT_TRUE(Logged(TRANSL_COORD).empty());
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][0], 0.125f);
}

TEST_F(Transf_Indices, InsideBringsEveryCoordinateIntoTheCell) {
    struct Case {
        float x, expected;
    };
    // The range is 0 up to but not including 1, so 1.0 goes to 0 and -1.5 to 0.5. For -1e-9,
    // adding 1 in single precision rounds to exactly 1, which also has to end as 0.
    const Case cases[] = {{0.0f, 0.0f}, {1.0f, 0.0f},  {1.25f, 0.25f}, {-0.25f, 0.75f},
                          {-1.5f, 0.5f}, {2.5f, 0.5f}, {-1e-9f, 0.0f}, {0.999f, 0.999f}};
    for (const Case& c : cases) {
        std::array<float, 3> x = {c.x, c.x, c.x};
        INSIDE_COORD(x);
        EXPECT_FLOAT_EQ(x[0], c.expected) << c.x;
        // EXPECT_FLOAT_EQ takes -0 and 0 as equal, so the sign is checked apart; a negative zero
        // would print with a minus.
        EXPECT_FALSE(std::signbit(x[2])) << c.x;
    }
    Two_Atoms();
    const auto lines = Logged(INSIDE_UNIT_CELL);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "   > List of atoms with atomic coordinates inside the unit cell");
    EXPECT_EQ(lines[2], "   " + std::string(61, '-'));
    EXPECT_EQ(lines[4], "    ATOM     O1     O  0.125000  0.500000  0.250000");
    // The reduced values replace the coordinates in force: y of O1 goes from -0.5 to 0.5.
    EXPECT_FLOAT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_COORD[0][1], 0.5f);
}

}  // namespace
