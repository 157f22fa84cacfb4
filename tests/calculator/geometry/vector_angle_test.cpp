// The vector-angle listing against lines written by gfortran, which takes its lengths from the
// metric tensor rather than from the orthogonalisation matrix (data/geometry_g1_lines.f90).
#include "calculator/geometry/vector_angle.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "tests/calculator/geometry/geometry_test_support.hpp"

namespace {

using namespace Calculator;
using Geometry_Test::Fixture;

// Fixture for the listing, with a helper that supplies the cell matrices directly. A test that
// does not call it works without a cell.
struct Vector_Angle : Geometry_Test::Listing {
    // The hexagonal cell a = b = 5, c = 8 and its reciprocal a* = b* = 1/(5 sin 120), c* = 1/8,
    // gamma* = 60, as the cell calculation leaves them.
    static void Set_Hexagonal_Matrices() {
        Cell_Matrices& m = Shared_State().CELL_MATRICES;
        // Each space needs its own orthogonalisation matrix and metric tensor, so both kinds are
        // filled for the direct and the reciprocal cell.
        ORTHOG({5, 5, 8}, {90, 90, 120}, m.ORTH_MATRIX);
        METRIC({5, 5, 8}, {90, 90, 120}, m.METRIC_TENSOR);
        ORTHOG({0.2309401f, 0.2309401f, 0.125f}, {90, 90, 60}, m.REC_ORTH_MATRIX);
        METRIC({0.2309401f, 0.2309401f, 0.125f}, {90, 90, 60}, m.REC_METRIC_TENSOR);
    }
};

TEST_F(Vector_Angle, DirectAndReciprocalPairs) {
    Set_Hexagonal_Matrices();
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    // The pair counts say how many slots of the U1 and U2 arrays are in use; direct and reciprocal
    // pairs have separate arrays.
    f.NB_DIR_ANG = 3;
    f.U1_DA[0] = {1, 0, 0}, f.U2_DA[0] = {0, 1, 0};
    // Opposite vectors have a cosine of -1, the very end of the arccosine's range, where a small
    // rounding error could otherwise leave no valid angle.
    f.U1_DA[1] = {0, 0, 1}, f.U2_DA[1] = {0, 0, -1};
    f.U1_DA[2] = {1, 2, 3}, f.U2_DA[2] = {-2, 0.5f, 1};
    f.NB_REC_ANG = 2;
    f.U1_RA[0] = {1, 0, 0}, f.U2_RA[0] = {0, 1, 0};
    f.U1_RA[1] = {1, 2, 3}, f.U2_RA[1] = {-2, 0.5f, 1};
    const auto lines = Logged([] {
        CALCUL_VECTOR_ANGLE("direct");
        CALCUL_VECTOR_ANGLE("reciprocal");
    });
    EXPECT_EQ(lines, Fixture("vector_angles_hex.txt"));
}

TEST_F(Vector_Angle, ZeroVectorOrNoCellGivesNoAngle) {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.NB_DIR_ANG = 1;
    f.U1_DA[0] = {1, 0, 0}, f.U2_DA[0] = {0, 1, 0};
    // Without a cell both lengths come out as 0.0000, so a non-zero vector is also reported as
    // having no defined angle.
    const std::vector<std::string> no_cell{
        "   ", "     >> Calculation of angle between two vectors of the direct space:", "   ",
        "   -> Vector 1:   1.0000  0.0000  0.0000 Length:   0.0000 A",
        "   -> Vector 2:   0.0000  1.0000  0.0000 Length:   0.0000 A",
        "   -> Angle between them: not defined (vector of zero length)"};
    EXPECT_EQ(Logged([] { CALCUL_VECTOR_ANGLE("direct"); }), no_cell);
    Set_Hexagonal_Matrices();
    // Now the cell is present and only the second vector is zero, which must still lead to the
    // same closing line.
    f.U2_DA[0] = {0, 0, 0};
    const auto lines = Logged([] { CALCUL_VECTOR_ANGLE("direct"); });
    // The size is asserted first because lines[5] is read next. Only that last line is compared,
    // since the length of the first vector is no longer zero.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5], no_cell[5]);
}

}  // namespace
