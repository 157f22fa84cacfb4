// Azimuthal rotations: the azimuth of a setting and back, azimuth scans, and the setting that
// keeps a lattice row horizontal.
#include "library/diffractometer/diffractometer_angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/geometry/rotations.hpp"

namespace {

using namespace LTMD_Diffractometer_Angles;

// Plain matrix times column vector. With a UB matrix and Miller indices it gives the reflection's
// vector in the phi frame, which the angle routines below take as v.
Vec3<float> Times(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Size of the difference after wrapping it into the half-turn range, so angles on either side of
// the seam compare as neighbours: 179 and -181 differ by 0, not 360.
float Angle_Difference(float a, float b) { return std::abs(Angle_Into_180(a - b)); }

// Orientation matrix U times the cell's BL_M, for a monoclinic cell with beta 103.5. The oblique
// angle keeps a* and c* from being perpendicular, so a routine that assumed orthogonal axes would
// not pass by luck.
Mat3<float> Monoclinic_UB(const Vec3<float>& euler) {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.1f, 7.3f, 9.2f}, {90, 103.5f, 90}, cell);
    const Mat3<float> u = LTMD_Distance_Geometry::Euler_Matrix_From_Angles(euler[0], euler[1], euler[2], "D");
    // Must start at zero, because the loops below accumulate with +=.
    Mat3<float> ub{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) ub[i][k] += u[i][j] * cell.BL_M[j][k];
    return ub;
}

// None of these lies along c*, the direction that needs another reference vector; that case is
// covered in ReferenceVectors. The count of six enters the total checked at the end of the next
// test.
const Vec3<float> Reflections[] = {{1, 2, 3}, {-2, 1, 4}, {3, -1, -2}, {2, 2, 0}, {1, 1, 1}, {0, -3, 2}};

TEST(Azimuth, AnglesForAzimuthAndBack) {
    int done = 0;
    for (const Vec3<float>& e : {Vec3<float>{0, 0, 0}, Vec3<float>{30, 50, 70}}) {
        const Mat3<float> ub = Monoclinic_UB(e);
        for (const Vec3<float>& h : Reflections) {
            const Vec3<float> v = Times(ub, h);
            float tth = 0, omega0 = 0, chi0 = 0, phi0 = 0;
            // Neither success nor a refusal tested here uses -9, so a call that forgets to write
            // the status fails the assertion.
            int status = -9;
            Bisecting_Angles_From_Vector(0.8f, v, tth, omega0, chi0, phi0, status);
            ASSERT_EQ(status, 0);
            Vec3<float> lab0;
            // Where the bisecting setting puts the reflection in the laboratory. Turning about the
            // scattering vector must leave this vector unchanged, so it is the yardstick for every
            // azimuth below.
            Phi_Frame_To_Lab(v, omega0, chi0, phi0, lab0);
            float psi0 = 0;
            Azimuth_From_Angles(h, v, omega0, chi0, phi0, ub, psi0, status);
            ASSERT_EQ(status, 0);
            for (float psi : {-150.0f, -60.0f, 0.0f, 35.0f, 120.0f, 179.0f}) {
                // The call overwrites the setting it is given, so each azimuth starts from a fresh
                // copy of the bisecting one and errors cannot build up from one psi to the next.
                float omega = omega0, chi = chi0, phi = phi0;
                Angles_For_Azimuth(h, v, psi, ub, omega, chi, phi, status);
                ASSERT_EQ(status, 0);
                // Still in diffraction position, at the azimuth asked for.
                Vec3<float> lab;
                Phi_Frame_To_Lab(v, omega, chi, phi, lab);
                for (int i = 0; i < 3; ++i) EXPECT_NEAR(lab[i], lab0[i], 1e-5);
                float back = 0;
                Azimuth_From_Angles(h, v, omega, chi, phi, ub, back, status);
                EXPECT_LT(Angle_Difference(back, psi), 2e-3) << psi;
                ++done;
            }
            // At the starting azimuth the starting setting comes back (chi inside 0..180).
            if (chi0 > 0.0f && chi0 < 180.0f) {
                // At chi 0 or 180 the omega and phi axes are parallel and only a combination of
                // the two angles is fixed, so a different pair could be equally right; hence the
                // condition above.
                float omega = omega0, chi = chi0, phi = phi0;
                Angles_For_Azimuth(h, v, psi0, ub, omega, chi, phi, status);
                EXPECT_NEAR(omega, omega0, 2e-3);
                EXPECT_NEAR(chi, chi0, 2e-3);
                EXPECT_LT(Angle_Difference(phi, phi0), 2e-3);
            }
        }
    }
    // Two orientations, six reflections and six azimuths make 72 passes, which shows that no loop
    // was skipped.
    EXPECT_EQ(done, 2 * 6 * 6);
}

TEST(Azimuth, ReferenceVectors) {
    const Mat3<float> ub = Monoclinic_UB({30, 50, 70});
    Vec3<float> crystal{}, lab{};
    int status = -9;
    Azimuth_Reference_Vectors({1, 2, 3}, ub, crystal, lab, status);
    EXPECT_EQ(status, 0);
    // Exact equality is intended: multiplying by (0, 0, 1) picks out the third column of UB, so
    // the reference is c* itself, not scaled to unit length.
    EXPECT_EQ(crystal, Times(ub, Vec3<float>{0, 0, 1}));
    EXPECT_EQ(lab, (Vec3<float>{0, 0, 1}));
    // Along c*: b* is the reference.
    Azimuth_Reference_Vectors({0, 0, 2}, ub, crystal, lab, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(crystal, Times(ub, Vec3<float>{0, 1, 0}));
    // A null reflection has no azimuth.
    Azimuth_Reference_Vectors({0, 0, 0}, ub, crystal, lab, status);
    EXPECT_EQ(status, -1);
    // A value the routine would not produce by chance, to show that a refusal leaves psi
    // untouched.
    float psi = 7;
    Azimuth_From_Angles({0, 0, 0}, {0.1f, 0, 0}, 0, 0, 0, ub, psi, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(psi, 7.0f);
    float omega = 1, chi = 2, phi = 3;
    // The indices are valid here and only the vector is null, so the refusal has to come from the
    // vector.
    Angles_For_Azimuth({1, 0, 0}, {0, 0, 0}, 10.0f, ub, omega, chi, phi, status);  // null vector
    EXPECT_EQ(status, -1);
    EXPECT_EQ(omega, 1.0f);
}

TEST(Azimuth, ScanAlongARangeOfAzimuths) {
    const Mat3<float> ub = Monoclinic_UB({30, 50, 70});
    const Vec3<float> v = Times(ub, Vec3<float>{1, 2, 3});
    const float q = 25.0f;
    // Unit vector in the y-z plane, q degrees from z towards y: about (0, 0.423, 0.906) for 25
    // degrees.
    const Vec3<float> d = {0, std::sin(q * 3.14159265f / 180), std::cos(q * 3.14159265f / 180)};
    Azimuth_Scan_Settings settings;
    // The names are bound by reference, so they show the results of each later call that refills
    // settings.
    auto& [psi, omega, chi, phi, ok] = settings;
    int status = -9;
    Mat3<float> start{};
    const std::array<Vec3<float>, 2> open = {Vec3<float>{-180, -180, -180}, Vec3<float>{180, 180, 180}};
    Azimuth_Scan_Angles(v, q, {-90.0f, 90.0f, 7, open}, settings, status, &start);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(psi.size(), 7u);
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The start matrix turns v onto d.
    const Vec3<float> turned = Times(start, v);
    // A rotation keeps lengths, so the unit vector d is scaled by the length of v before
    // comparing.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(turned[i], length * d[i], 1e-5);
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(ok[i]) << i;
        // Seven points include both ends, so the step is 180 / 6 = 30: -90, -60 and so on up to
        // 90.
        EXPECT_FLOAT_EQ(psi[i], -90.0f + 30.0f * float(i));
        // Every setting of the scan keeps the reflection along d.
        Vec3<float> lab;
        Phi_Frame_To_Lab(v, omega[i], chi[i], phi[i], lab);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(lab[k], length * d[k], 2e-5) << i;
    }

    // Limits that neither solution meets: angles kept, psi 0, flag false.
    const std::array<Vec3<float>, 2> shut = {Vec3<float>{0, 0, 0}, Vec3<float>{0.001f, 0.001f, 0.001f}};
    Azimuth_Scan_Angles(v, q, {-90.0f, 90.0f, 7, shut}, settings, status);
    const std::vector<float>&omega2 = settings.omega, &chi2 = settings.chi, &phi2 = settings.phi;
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(ok[i]);
        EXPECT_EQ(psi[i], 0.0f);
        EXPECT_FALSE(omega2[i] == 0.0f && chi2[i] == 0.0f && phi2[i] == 0.0f);
    }

    // Fewer than two points: no step to take.
    for (int n : {1, 0, -3}) {
        Azimuth_Scan_Angles(v, q, {0.0f, 10.0f, n, open}, settings, status);
        EXPECT_EQ(status, -1) << n;
        // A negative count gives empty arrays, while n = 1 still gives one entry, whose flag must
        // be false.
        EXPECT_EQ(psi.size(), std::size_t(std::max(n, 0)));
        for (bool flag : ok) EXPECT_FALSE(flag);
    }
}

TEST(Azimuth, RowKeptHorizontal) {
    const Mat3<float> ub = Monoclinic_UB({30, 50, 70});
    const float lambda = 1.1f;
    struct Case {
        Vec3<float> h, row;
        bool negated;
    };
    // Rows with a positive product with the reflection, and their opposites.
    const Case cases[] = {{{1, 2, 3}, {1, 0, 0}, false}, {{1, 2, 3}, {-1, 0, 0}, true},
                          {{2, 2, 0}, {0, 1, 0}, false}, {{-2, 1, 4}, {0, 0, -1}, true}};
    for (const Case& k : cases) {
        const Vec3<float> v = Times(ub, k.h);
        // A copy, because the call may reverse the row in place. For (1, 2, 3) and row (-1, 0, 0)
        // the product is -1, so the row comes back as (1, 0, 0).
        Vec3<float> row = k.row;
        Row_Axis_Setting setting;
        const auto& [psi, chi, phi, gamma, omega, nu] = setting;
        int status = -9;
        Row_Axis_Setting_Angles(lambda, v, ub, row, setting, status);
        ASSERT_EQ(status, 0) << k.h[0] << k.h[1] << k.h[2];
        // Negating a zero index gives -0, which compares equal to 0, so the zero components pass
        // as well.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(row[i], k.negated ? -k.row[i] : k.row[i]);
        // The reflection diffracts into the detector at (gamma, nu).
        Vec3<float> lab, detector;
        Phi_Frame_To_Lab(v, omega, chi, phi, lab);
        Lab_Vector_From_Gamma_Nu(lambda, gamma, nu, detector);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(lab[i], detector[i], 2e-5);
        // The row lies horizontal along (cos gamma, -sin gamma, 0).
        Vec3<float> n{};
        {
            // Solve UB^T n = row by the cofactors in double precision.
            double a[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) a[i][j] = ub[j][i];
            const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
            for (int i = 0; i < 3; ++i) {
                double m[3][3];
                // Cramer's rule: column i of the matrix is replaced by the row indices, and the
                // determinant of the result over det is component i.
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c) m[r][c] = c == i ? row[r] : a[r][c];
                n[i] = float((m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                              m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                              m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])) /
                             det);
            }
        }
        Vec3<float> row_lab;
        Phi_Frame_To_Lab(n, omega, chi, phi, row_lab);
        // Only the direction is predicted, so the row's length, which depends on the cell, is
        // divided out.
        const float len = std::sqrt(row_lab[0] * row_lab[0] + row_lab[1] * row_lab[1] + row_lab[2] * row_lab[2]);
        const float g = gamma * 3.14159265f / 180;
        EXPECT_NEAR(row_lab[0] / len, std::cos(g), 1e-5);
        EXPECT_NEAR(row_lab[1] / len, -std::sin(g), 1e-5);
        EXPECT_NEAR(row_lab[2] / len, 0.0, 1e-5);
    }

    // A null row, a null reflection and one beyond the sphere are refused with all angles 0.
    struct Bad {
        Vec3<float> v, row;
        int status;
    };
    // The last vector has length 3, beyond the largest reachable 2 / lambda = 2 / 1.1, about 1.82.
    // Each cause has its own status.
    for (const Bad& b : {Bad{Times(ub, Vec3<float>{1, 2, 3}), {0, 0, 0}, -1}, Bad{{0, 0, 0}, {1, 0, 0}, 1},
                         Bad{{3, 0, 0}, {1, 0, 0}, 2}}) {
        Vec3<float> row = b.row;
        // Filled with ones so that the zeros found afterwards must have been written by the call.
        Row_Axis_Setting setting{1, 1, 1, 1, 1, 1};
        int status = 0;
        Row_Axis_Setting_Angles(lambda, b.v, ub, row, setting, status);
        const auto& [psi, chi, phi, gamma, omega, nu] = setting;
        EXPECT_EQ(status, b.status);
        EXPECT_EQ(psi, 0.0f);
        EXPECT_EQ(gamma, 0.0f);
        EXPECT_EQ(nu, 0.0f);
    }
}

}  // namespace
