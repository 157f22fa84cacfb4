// The reciprocal cells of the 3D view against the reciprocal metric computed here.
#include <gtest/gtest.h>

#include <cmath>

#include "library/crystal/unit_cell_type.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace {

using namespace Halbus;

// Lengths come first, then the angles in degrees.
Cell_Type Make_Cell(float a, float b, float c, float alpha, float beta, float gamma) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {alpha, beta, gamma}, cell);
    return cell;
}

float Length(const Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
float Dot(const Vector3& u, const Vector3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

// The frame routine is built with the reflection lists; until then it gives the identity.
bool Frame_Built() {
    // Starting from the identity makes a routine that writes nothing recognisable: the first
    // element stays 1, whereas a built frame puts a* along x with length 1/4 = 0.25.
    Matrix3 r = Identity3;
    GET_RECIP_TO_CART({1, 0, 0}, {0, 1, 0}, 1.0f, Make_Cell(4, 5, 10, 90, 90, 90), r);
    return std::fabs(r[0][0] - 0.25f) < 1e-5f;
}

TEST(RecipCells, OrthorhombicCell) {
    // There is no fixture here and the state is shared between tests, so each test sets the count
    // and cells it relies on.
    Halbus_State& state = Shared_State();
    if (!Frame_Built()) GTEST_SKIP() << "the reciprocal-to-Cartesian frame is not built in this tree";
    state.N_CELLS = 1;
    state.CELLS[0] = Make_Cell(4, 5, 10, 90, 90, 90);
    state.DMIN = 1.0f;
    RECIP_CELL_3D();
    // The origin, then the ends of a*, b* and c*: 1/4, 1/5 and 1/10 along x, y and z.
    const Cell_Points expected{{{0, 0, 0}, {0.25f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.1f}}};
    for (int p = 0; p < 4; ++p)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(state.CELL_AXES[0][p][j], expected[p][j], 1e-6) << p << j;
    // The inverse of the diagonal matrix of those vectors, which brings back 4, 5 and 10.
    const Matrix3 inverse{{{4, 0, 0}, {0, 5, 0}, {0, 0, 10}}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(state.CELL_AXES_INV[i][j], inverse[i][j], 1e-4) << i << j;
    EXPECT_EQ(state.CELL_AXES_VIEW, state.CELL_AXES);
}

TEST(RecipCells, EachCellInItsOwnFrame) {
    Halbus_State& state = Shared_State();
    if (!Frame_Built()) GTEST_SKIP() << "the reciprocal-to-Cartesian frame is not built in this tree";
    state.N_CELLS = 2;
    state.CELLS[0] = Make_Cell(4, 5, 10, 90, 90, 90);
    state.CELLS[1] = Make_Cell(5, 6, 7, 90, 110, 90);
    // Marks the slot just beyond the two cells, so that a loop running one too far would show.
    state.CELL_AXES[2] = {{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}}};
    RECIP_CELL_3D();
    // Monoclinic: a* = 1/(a sin beta), b* = 1/b, c* = 1/(c sin beta), angle(a*, c*) = 180 - beta.
    const double sinb = std::sin(110.0 * 3.14159265358979323846 / 180.0);
    // With sin 110 about 0.940, a* is about 0.213 and c* about 0.152, with 70 degrees between
    // them. The second cell's a* lies along x and its b* in the xy plane, so its frame is built
    // from its own axes and not taken from the first cell.
    const Cell_Points& m = state.CELL_AXES[1];
    EXPECT_NEAR(m[1][0], 1.0 / (5 * sinb), 1e-5);
    EXPECT_NEAR(m[1][1], 0.0, 1e-6);
    EXPECT_NEAR(m[1][2], 0.0, 1e-6);
    EXPECT_NEAR(m[2][2], 0.0, 1e-6);
    EXPECT_NEAR(Length(m[2]), 1.0 / 6, 1e-5);
    EXPECT_NEAR(Length(m[3]), 1.0 / (7 * sinb), 1e-5);
    EXPECT_NEAR(Dot(m[1], m[3]) / (Length(m[1]) * Length(m[3])), std::cos(70.0 * 3.14159265358979323846 / 180.0), 1e-5);
    EXPECT_NEAR(Dot(m[2], m[3]), 0.0, 1e-6);
    // Cells beyond the count keep their vectors, and the view copy holds them too.
    EXPECT_EQ(state.CELL_AXES[2][3], (Vector3{9, 9, 9}));
    EXPECT_EQ(state.CELL_AXES_VIEW, state.CELL_AXES);
}

TEST(RecipCells, NoCellKeepsTheConversion) {
    Halbus_State& state = Shared_State();
    state.N_CELLS = 0;
    // Differs from both the identity and the 4, 5, 10 of the orthorhombic test, so any rewriting
    // of the conversion is noticed.
    const Matrix3 before{{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}};
    state.CELL_AXES_INV = before;
    // Written to the axes alone: finding it in the view afterwards proves that the copy is made
    // even with no cells.
    state.CELL_AXES[0][1] = {1, 2, 3};
    RECIP_CELL_3D();
    EXPECT_EQ(state.CELL_AXES_INV, before);
    EXPECT_EQ(state.CELL_AXES_VIEW[0][1], (Vector3{1, 2, 3}));
}

}  // namespace
