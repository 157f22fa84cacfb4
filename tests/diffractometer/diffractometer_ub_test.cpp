// UB matrices: the B matrix, U from two reflections, a reflection and a plane, and the cells and
// report of a UB matrix.
#include "library/diffractometer/diffractometer_angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
#include "library/geometry/rotations.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Diffractometer_Angles;
using LTMD_Unit_Cell::Cell_Type;

// Each test builds a UB matrix whose orientation is known from elsewhere, gives the function under
// test only its inputs, and compares the two within float tolerances. Cell fills a unit cell whose
// BL_M serves as the reference B, while Product and Times do the matrix arithmetic apart from the
// tested code. The table of three cells drives the loops, so a formula that holds for right angles
// alone fails on the oblique ones. Outputs are preset to values that the expected outcome would
// change, or must leave alone, which shows what a call wrote. Refusals are tested beside the
// successes.
constexpr double Pi = 3.14159265358979323846;

// SET_CRYSTAL_CELL derives the rest of the cell from lengths and angles; the tests then read BL_M,
// GR, RLengths and RAngles from it as reference values.
Cell_Type Cell(const Vec3<float>& lengths, const Vec3<float>& angles) {
    Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, cell);
    return cell;
}

// The factors do not commute: callers pass the rotation first and B second, so that indices go
// through B before they are turned. The sum accumulates into c, which therefore has to start at
// zero.
Mat3<float> Product(const Mat3<float>& a, const Mat3<float>& b) {
    Mat3<float> c{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) c[i][k] += a[i][j] * b[j][k];
    return c;
}

// Treats v as a column and the first index of m as the row, the same layout Product uses. With a
// UB matrix it takes Miller indices to a vector in the diffractometer frame.
Vec3<float> Times(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// EXPECT rather than ASSERT lets one run report every element that differs, which helps to tell a
// transposed matrix from a wrong one.
void Expect_Matrix_Near(const Mat3<float>& a, const Mat3<float>& b, double tolerance, const std::string& what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(a[i][j], b[i][j], tolerance) << what << " (" << i << "," << j << ")";
}

// Lengths, then angles, of a cubic, a monoclinic and a triclinic cell. Other tests pick rows by
// index, so new cells belong at the end.
const Vec3<float> Cells[][2] = {{{4, 4, 4}, {90, 90, 90}},
                                {{5.1f, 7.3f, 9.2f}, {90, 103.5f, 90}},
                                {{6.0f, 7.0f, 8.0f}, {75, 85, 95}}};

TEST(UB_Matrix, BMatrixIsTheBusingLevyMatrixOfTheCell) {
    for (const auto& c : Cells) {
        const Cell_Type cell = Cell(c[0], c[1]);
        const Mat3<float> b = B_Matrix_From_Cell(cell);
        Expect_Matrix_Near(b, cell.BL_M, 1e-6, "B against the cell module");
        // B^T B is the reciprocal metric.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // Summed in double so that rounding here stays well below the tolerance. For the
                // cubic cell the diagonal is 0.25 * 0.25 = 0.0625 and the other elements are 0.
                double g = 0;
                for (int k = 0; k < 3; ++k) g += double(b[k][i]) * b[k][j];
                EXPECT_NEAR(g, cell.GR[i][j], 1e-6);
            }
    }
}

TEST(UB_Matrix, TwoObservedVectorsReproduceTheOrientation) {
    const Vec3<float> eulers[] = {{0, 0, 0}, {30, 50, 70}, {-120, 100, 15}, {200, 35, -80}};
    // The two reflections of a pair need not be perpendicular, only not parallel: in the cubic
    // cell (1,2,3) and (-2,1,0) are at right angles, (0,0,2) and (3,-1,1) are not.
    const Vec3<float> pairs[][2] = {{{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-2, 1, 0}}, {{0, 0, 2}, {3, -1, 1}}};
    for (const auto& c : Cells) {
        const Cell_Type cell = Cell(c[0], c[1]);
        for (const auto& e : eulers) {
            // The known answer: a rotation times B. The observed vectors are computed from it, so
            // the function has to find this same matrix again.
            const Mat3<float> ub0 =
                Product(LTMD_Distance_Geometry::Euler_Matrix_From_Angles(e[0], e[1], e[2], "D"), cell.BL_M);
            for (const auto& p : pairs) {
                // Only the directions of the observed vectors count.
                Vec3<float> u1 = Times(ub0, p[0]), u2 = Times(ub0, p[1]);
                // Stretching u1 alone spoils the ratio of the two lengths, so a result that took
                // its scale from the observed vectors instead of B would miss ub0.
                for (float& x : u1) x *= 3.0f;
                Mat3<float> ub{};
                // The value -9 is neither of the outcomes tested here, 0 and -1, so a call that
                // forgot to set the status would be noticed.
                int status = -9;
                UB_From_Observed_Vectors(cell.BL_M, p[0], p[1], u1, u2, ub, status);
                ASSERT_EQ(status, 0);
                Expect_Matrix_Near(ub, ub0, 2e-6, "observed vectors");
            }
        }
    }
    // Parallel reflections: no triplet, UB zero.
    Mat3<float> ub = {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
    int status = 0;
    // The observed vectors are perpendicular here, so the refusal has to come from the indices,
    // (2,0,0) being twice (1,0,0). The matrix of ones must come back as zeros, whereas
    // UB_From_Two_Reflections leaves its matrix as it was.
    UB_From_Observed_Vectors(Cell(Cells[0][0], Cells[0][1]).BL_M, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}, ub,
                             status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(ub, Mat3<float>{});
}

// The vectors are both input and output. (2,0,0) is scaled to (1,0,0); taking its direction out of
// (1,3,0) leaves (0,3,0), which is scaled to (0,1,0); the third axis is their cross product
// (0,0,1). The numbers are simple enough for exact comparison.
TEST(UB_Matrix, OrthonormalTriplet) {
    Vec3<float> e1 = {2, 0, 0}, e2 = {1, 3, 0};
    Mat3<float> t{};
    int status = -9;
    Orthonormal_Triplet(e1, e2, t, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(e1, (Vec3<float>{1, 0, 0}));
    EXPECT_EQ(e2, (Vec3<float>{0, 1, 0}));
    EXPECT_EQ(t, (Mat3<float>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
    // Two ways to have no triplet: a zero vector has no direction, and (-2,-2,0) is -2 times
    // (1,1,0), so opposite vectors count as parallel too.
    for (const auto& [a, b] : {std::pair{Vec3<float>{0, 0, 0}, Vec3<float>{1, 0, 0}},
                               std::pair{Vec3<float>{1, 1, 0}, Vec3<float>{-2, -2, 0}}}) {
        // Copies, because the function takes vectors it may change and the loop's pairs are const.
        Vec3<float> x = a, y = b;
        Mat3<float> untouched = {{{7, 7, 7}, {7, 7, 7}, {7, 7, 7}}};
        Orthonormal_Triplet(x, y, untouched, status);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(untouched[0][0], 7.0f);  // not written
    }
}

// The equatorial orientation in which h2 diffracts at omega and h1 lies the angle between
// the two further on, built here from its geometric description.
Mat3<float> Equatorial_Orientation(const Cell_Type& cell, const Vec3<float>& h1, const Vec3<float>& h2, float lambda,
                                   float omega) {
    // Both reflections in the Cartesian frame of the crystal, before any rotation.
    const Vec3<float> c1 = Times(cell.BL_M, h1), c2 = Times(cell.BL_M, h2);
    const double n2 = std::sqrt(double(c2[0]) * c2[0] + double(c2[1]) * c2[1] + double(c2[2]) * c2[2]);
    // Bragg's law with n2 = 1/d. In the first case below n2 = 0.25 and lambda = 1, so sin(theta) =
    // 0.125 and theta is about 7.18 degrees. The argument must not exceed 1, or the result is NaN.
    const double theta2 = std::asin(0.5 * lambda * n2) * 180 / Pi;
    // The direction of h2 in the equatorial plane: with omega = 20 in that first case, alpha is
    // about 12.82 degrees.
    const double alpha = (omega - theta2) * Pi / 180;
    // Frame x' along c2, z' along c2 x c1, y' = z' x x'.
    double x[3], z[3], y[3];
    for (int i = 0; i < 3; ++i) x[i] = c2[i] / n2;
    // The order c2 x c1 puts h1 on the positive y' side, that is, further on than h2; c1 x c2
    // would put it behind. Parallel reflections would give a zero vector and a division by zero
    // below, so callers pass independent ones.
    z[0] = c2[1] * c1[2] - c2[2] * c1[1];
    z[1] = c2[2] * c1[0] - c2[0] * c1[2];
    z[2] = c2[0] * c1[1] - c2[1] * c1[0];
    const double nz = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& v : z) v /= nz;
    // Needs z already normalised: the cross product of two perpendicular unit vectors has length
    // 1, so y takes no scaling of its own.
    y[0] = z[1] * x[2] - z[2] * x[1];
    y[1] = z[2] * x[0] - z[0] * x[2];
    y[2] = z[0] * x[1] - z[1] * x[0];
    // U sends x' to (cos alpha, sin alpha, 0), y' to (-sin alpha, cos alpha, 0), z' to z.
    const double ca = std::cos(alpha), sa = std::sin(alpha);
    Mat3<float> u{};
    for (int j = 0; j < 3; ++j) {
        // The rows of the rotation by alpha times the matrix whose rows are x, y and z. Applied to
        // c2, whose components in that frame are (n2, 0, 0), it gives n2 * (cos alpha, sin alpha,
        // 0).
        u[0][j] = float(ca * x[j] - sa * y[j]);
        u[1][j] = float(sa * x[j] + ca * y[j]);
        u[2][j] = float(z[j]);
    }
    return Product(u, cell.BL_M);
}

TEST(UB_Matrix, TwoEquatorialReflectionsReproduceAKnownOrientation) {
    struct Case {
        // Index of the row in Cells.
        int cell;
        Vec3<float> h1, h2;
        float lambda, omega;
    };
    const Case cases[] = {{0, {1, 0, 0}, {0, 1, 0}, 1.0f, 20.0f},
                          {1, {1, 2, 0}, {0, 1, 3}, 0.8f, -35.0f},
                          {2, {2, -1, 1}, {1, 1, 0}, 0.7f, 100.0f},
                          {2, {0, 0, 1}, {1, 0, 0}, 1.2f, 0.0f}};
    for (const Case& k : cases) {
        const Cell_Type cell = Cell(Cells[k.cell][0], Cells[k.cell][1]);
        Mat3<float> ub{};
        bool ok = false;
        // Starts non-empty so that the check below shows a success clears an earlier message.
        std::string message = "old";
        UB_From_Two_Reflections(k.lambda, cell, k.h1, k.h2, k.omega, ub, ok, message);
        ASSERT_TRUE(ok) << message;
        EXPECT_EQ(message, "");
        Expect_Matrix_Near(ub, Equatorial_Orientation(cell, k.h1, k.h2, k.lambda, k.omega), 2e-6, "equatorial");
        // Both reflections lie in the equatorial plane; h2 diffracts at omega with chi = phi = 0.
        const Vec3<float> v1 = Times(ub, k.h1), v2 = Times(ub, k.h2);
        EXPECT_NEAR(v1[2], 0.0, 1e-6);
        EXPECT_NEAR(v2[2], 0.0, 1e-6);
        float tth = 0, om = 0, chi = 0, phi = 0;
        int status = -9;
        // A second check that does not use Equatorial_Orientation: the setting angles computed
        // from v2 must lead back to the omega that was asked for.
        Bisecting_Angles_From_Vector(k.lambda, v2, tth, om, chi, phi, status);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(Wrap_Into_180(om + phi), Wrap_Into_180(k.omega), 1e-3);  // at chi 0, omega + phi turn together
        EXPECT_NEAR(chi, 0.0f, 1e-4);
    }

    // Colinear reflections: refused, UB untouched.
    const Cell_Type cubic = Cell(Cells[0][0], Cells[0][1]);
    Mat3<float> ub = {{{9, 0, 0}, {0, 9, 0}, {0, 0, 9}}};
    bool ok = true;
    std::string message;
    // (-2,-2,0) is the opposite of (1,1,0) doubled, so colinear covers both senses. The diagonal
    // of nines shows that the refusal writes nothing.
    UB_From_Two_Reflections(1.0f, cubic, {1, 1, 0}, {-2, -2, 0}, 10.0f, ub, ok, message);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, "The two provided reflections are co-linear, no UB-matrix can be calculated");
    EXPECT_EQ(ub[0][0], 9.0f);
}

// The reflection measured at omega must be able to diffract: (20,0,0) of this cell has
// sin(theta) = 1.48 at 0.71 A and was taken at theta = 90 with ok = true, as were a negative
// and a zero wavelength. Refused, UB untouched; the plane variant likewise.
TEST(UB_Matrix, ReflectionThatCannotDiffractIsRefused) {
    const Cell_Type cell = Cell({5.1f, 6.2f, 7.3f}, {80, 95, 110});
    struct Case {
        const char* what;
        float lambda;
        Vec3<float> h2;
    };
    const Case cases[] = {{"sin theta 1.48", 0.71f, {20, 0, 0}},
                          {"lambda -1", -1.0f, {2, 0, 0}},
                          {"lambda 0", 0.0f, {2, 0, 0}},
                          {"lambda inf", std::numeric_limits<float>::infinity(), {2, 0, 0}}};
    for (const Case& k : cases) {
        Mat3<float> ub = {{{9, 0, 0}, {0, 9, 0}, {0, 0, 9}}};
        bool ok = true;
        std::string message;
        // (0,1,0) is not parallel to any h2 of the table, so colinearity cannot be the cause of
        // the refusal.
        UB_From_Two_Reflections(k.lambda, cell, {0, 1, 0}, k.h2, 10.0f, ub, ok, message);
        EXPECT_FALSE(ok) << k.what;
        EXPECT_NE(message.find("cannot diffract"), std::string::npos) << k.what << ": " << message;
        EXPECT_EQ(ub[0][0], 9.0f) << k.what;
        Reflection_Plane_Record plane;
        // The normal (0,0,1) is perpendicular to each h2 here, so the plane variant cannot refuse
        // for the other reason, a reflection outside the plane.
        plane.Plane_Normal = {0, 0, 1};
        // The refusal above left this false; without the reset the next check would pass even if
        // the call did not set it.
        ok = true;
        UB_From_Reflection_And_Plane(k.lambda, cell, plane, k.h2, 10.0f, ub, ok, message);
        EXPECT_FALSE(ok) << k.what << " with a plane";
        EXPECT_EQ(ub[0][0], 9.0f) << k.what;
    }
    // The same cell and wavelength with (2,0,0), sin(theta) = 0.148, is fine.
    Mat3<float> ub{};
    bool ok = false;
    std::string message;
    UB_From_Two_Reflections(0.71f, cell, {0, 1, 0}, {2, 0, 0}, 10.0f, ub, ok, message);
    EXPECT_TRUE(ok) << message;
}

TEST(UB_Matrix, ReflectionAndPlane) {
    const Cell_Type cell = Cell(Cells[1][0], Cells[1][1]);
    Reflection_Plane_Record plane;
    plane.Plane_Normal = {0, 0, 1};
    Mat3<float> ub{};
    bool ok = false;
    std::string message;
    // The product of the indices with the normal is 0.005, not exactly zero, so the call has to
    // allow a small deviation. The -0.5 further down is beyond it.
    UB_From_Reflection_And_Plane(0.9f, cell, plane, {2, 1, 0.005f}, 15.0f, ub, ok, message);
    ASSERT_TRUE(ok) << message;
    // A zero vector would pass the height check below whatever ub holds, so it is ruled out first.
    EXPECT_NE(plane.Plane_Vector_1, (Vec3<int>{0, 0, 0}));
    // The plane's vectors and the reflection lie in the equatorial plane.
    const Vec3<float> p1 = {float(plane.Plane_Vector_1[0]), float(plane.Plane_Vector_1[1]),
                            float(plane.Plane_Vector_1[2])};
    EXPECT_NEAR(Times(ub, p1)[2], 0.0, 1e-5);
    EXPECT_NEAR(Times(ub, Vec3<float>{2, 1, 0.005f})[2], 0.0, 1e-6);
    // The reflection diffracts at omega.
    float tth = 0, om = 0, chi = 0, phi = 0;
    int status = -9;
    Bisecting_Angles_From_Vector(0.9f, Times(ub, Vec3<float>{2, 1, 0.005f}), tth, om, chi, phi, status);
    EXPECT_NEAR(Wrap_Into_180(om + phi), 15.0f, 0.05f);

    // Cleared of the successful result, so that zeros after the refusal show that no partial
    // matrix was written.
    ub = {};
    UB_From_Reflection_And_Plane(0.9f, cell, plane, {1, 0, -0.5f}, 15.0f, ub, ok, message);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message,
              "The given reflection:    1.000   0.000  -0.500 is not perpendicular to:    0.000   0.000   1.000");
    EXPECT_EQ(ub, Mat3<float>{});
}

// A rotation drops out of the metric, since (UB)^T UB = B^T B; the turned and the unturned matrix
// must therefore both give back the cell they were made from.
TEST(UB_Matrix, CellsFromUB) {
    for (const auto& c : Cells) {
        const Cell_Type cell = Cell(c[0], c[1]);
        for (const Vec3<float>& e : {Vec3<float>{0, 0, 0}, Vec3<float>{40, 70, -20}}) {
            const Mat3<float> ub =
                Product(LTMD_Distance_Geometry::Euler_Matrix_From_Angles(e[0], e[1], e[2], "D"), cell.BL_M);
            // Three lengths followed by three angles in each array.
            std::array<float, 6> direct{}, reciprocal{};
            Write_UB_Matrix_Cell_Report(ub, std::nullopt, &direct, &reciprocal);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(direct[i], c[0][i], 2e-4);
                EXPECT_NEAR(direct[3 + i], c[1][i], 2e-3);
                EXPECT_NEAR(reciprocal[i], cell.RLengths[i], 1e-6);
                EXPECT_NEAR(reciprocal[3 + i], cell.RAngles[i], 2e-3);
            }
        }
    }
    // A singular UB gives a zero direct metric.
    std::array<float, 6> direct{};
    // The determinant is zero, so there is no inverse to take direct lengths from; the call must
    // still return, with zero rather than NaN.
    Write_UB_Matrix_Cell_Report(Mat3<float>{{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, std::nullopt, &direct);
    EXPECT_EQ(direct[0], 0.0f);
}

TEST(UB_Matrix, ReportOfACubicCell) {
    // UB = B of a cubic 4 angstrom cell: every reciprocal axis along its diffractometer axis.
    const Mat3<float> ub = {{{0.25f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.25f}}};
    // The number given here must be the one passed to the report call, as the text is read back
    // through this object.
    test_support::Report_File file(71, "ub_report");
    ASSERT_TRUE(file.opened());
    Write_UB_Matrix_Cell_Report(ub, 71);
    const std::string expected =
        "\n"
        " => Parameters deduced from the UB matrix \n"
        " => Direct     cell dimensions:      4.00000     4.00000     4.00000      90.0000  90.0000  90.0000\n"
        " => Reciprocal cell dimensions:   0.25000000  0.25000000  0.25000000      90.0000  90.0000  90.0000\n"
        "\n"
        " =>  Inverse of UB-Matrix \n"
        "\n"
        "             X(PH=0,CH=0)  Y(PH=90,CH=0)    Z(CHI=90)\n"
        // The cofactors of the zero elements are negative zeros, printed with their sign.
        "          H    4.00000000   -0.00000000    0.00000000\n"
        "          K   -0.00000000    4.00000000   -0.00000000\n"
        "          L    0.00000000   -0.00000000    4.00000000\n"
        "\n"
        "    With all diffractometer angles set to 0, the angles between the \n"
        "    reciprocal (A*,B*,C*) and diffractometer (X,Y,Z) axes are ...\n"
        "    (A*-X  B*-X  C*-X)  (      0.0000     90.0000     90.0000)\n"
        "    (A*-Y  B*-Y  C*-Y)  (     90.0000      0.0000     90.0000)\n"
        "    (A*-Z  B*-Z  C*-Z)  (     90.0000     90.0000      0.0000)\n";
    // Compared as a whole, so column widths, blank lines and signs of zero are all fixed. The
    // inverse of 0.25 is 4 without rounding.
    EXPECT_EQ(file.Output(), expected);
}

}  // namespace
