// Diffractometer angles: hkl -> angles -> hkl round trips for the four-circle, normal-beam and
// Laue geometries, and the fixed points of the conventions.
#include "library/diffractometer/diffractometer_angles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/geometry/rotations.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/numor_records.hpp"

namespace {

using namespace LTMD_Diffractometer_Angles;

constexpr double Pi = 3.14159265358979323846;

// ub takes indices hkl to a Cartesian vector in the phi frame, and ub_inv takes such a vector back
// to indices for the round-trip checks.
struct Orientation {
    Mat3<float> ub;
    Mat3<double> ub_inv;  // in double precision, so the check adds no error of its own
};

// Inverse by cofactors over the determinant, widened to double before any product is formed. The
// determinant is not tested for zero, so the matrix must be regular.
Mat3<double> Inverse(const Mat3<float>& m) {
    Mat3<double> a{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) a[i][j] = m[i][j];
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Mat3<double> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices supply the cofactor's sign, and taking rows from j and columns
            // from i supplies the transpose. For i = 0, j = 1 this gives a[2][1] * a[0][2] -
            // a[2][2] * a[0][1], already with the right sign.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            r[i][j] = (a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1]) / det;
        }
    return r;
}

// Undoes Times(o.ub, h), so a faultless round trip returns the indices that went in.
Vec3<double> Indices(const Orientation& o, const Vec3<float>& v) {
    Vec3<double> h{};
    for (int i = 0; i < 3; ++i) h[i] = o.ub_inv[i][0] * v[0] + o.ub_inv[i][1] * v[1] + o.ub_inv[i][2] * v[2];
    return h;
}

Vec3<float> Times(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> r{};
    for (int i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// UB = U B for three cells and three crystal orientations each.
std::vector<Orientation> Orientations() {
    const Vec3<float> cells[][2] = {{{4, 4, 4}, {90, 90, 90}},
                                    {{5.1f, 7.3f, 9.2f}, {90, 103.5f, 90}},
                                    {{6.0f, 7.0f, 8.0f}, {75, 85, 95}}};
    const Vec3<float> eulers[] = {{0, 0, 0}, {30, 50, 70}, {-120, 100, 15}};
    // The order is cell first, then Euler angles: entry 3 * cell + euler. Entry 4 is the cell with
    // beta 103.5 turned by (30, 50, 70), which a later test picks by that number.
    std::vector<Orientation> out;
    for (const auto& c : cells) {
        LTMD_Unit_Cell::Cell_Type cell;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(c[0], c[1], cell);
        const Mat3<float> b = B_Matrix_From_Cell(cell);
        for (const auto& e : eulers) {
            const Mat3<float> u = LTMD_Distance_Geometry::Euler_Matrix_From_Angles(e[0], e[1], e[2], "D");
            Orientation o;
            // The loop below only adds to the elements, so they have to start from zero.
            o.ub = {};
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k)
                    for (int j = 0; j < 3; ++j) o.ub[i][k] += u[i][j] * b[j][k];
            o.ub_inv = Inverse(o.ub);
            out.push_back(o);
        }
    }
    return out;
}

// Axial, negative and mixed indices. The last index of (2, 2, 0) and the like is zero, so an
// exchange of axes also shows.
const Vec3<float> Reflections[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},  {1, 2, 3},  {-2, 1, 4},
                                   {3, -1, -2}, {2, 2, 0}, {1, 1, 1}, {0, -3, 2}, {-1, -1, 2}};

// A macro, so that a failure is reported at the line of the calling test. The argument what is
// pasted after <<, which lets callers chain further values into it. The loop declares its own i,
// so no argument may use an i of the caller.
#define EXPECT_HKL(o, v, h, what)                                 \
    do {                                                          \
        const Vec3<double> back_ = Indices(o, v);                 \
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back_[i], (h)[i], 1e-5) << what; \
    } while (0)

TEST(Diffractometer_Angles, FourCircleRoundTripsEveryMode) {
    int done = 0;
    for (const Orientation& o : Orientations())
        for (const Vec3<float>& h : Reflections)
            for (int mode = 1; mode <= 4; ++mode) {
                float tth = 0, om = 0, chi = 0, phi = 0;
                // -9 is none of the codes expected here, so a status that is never written fails
                // the assertion.
                int status = -9;
                // Wavelength, UB and mode are all passed, so the setting does not depend on the
                // current instrument, which has to be set when they are left out.
                Setting_Angles_For_Reflection(h, tth, om, chi, phi, status, 0.7f, o.ub, mode);
                ASSERT_EQ(status, 0);
                Vec3<float> v;
                Vector_From_Four_Circle_Angles(0.7f, tth, om, chi, phi, v);
                EXPECT_HKL(o, v, h, "mode " << mode << " h " << h[0] << h[1] << h[2]);
                // The bisecting routine gives the mode-1 setting from the vector itself.
                if (mode == 1) {
                    float t2 = 0, o2 = 0, c2 = 0, p2 = 0;
                    // Takes the Cartesian vector instead of the indices, so the product with UB is
                    // formed here and not in the routine.
                    Bisecting_Angles_From_Vector(0.7f, Times(o.ub, h), t2, o2, c2, p2, status);
                    EXPECT_EQ(status, 0);
                    EXPECT_NEAR(t2, tth, 1e-4);
                    EXPECT_NEAR(c2, chi, 1e-4);
                    EXPECT_NEAR(p2, phi, 1e-4);
                }
                ++done;
            }
    // 360 combinations: none may be skipped, and an empty loop cannot pass.
    EXPECT_EQ(done, 9 * 10 * 4);
}

TEST(Diffractometer_Angles, NormalBeamRoundTrips) {
    int done = 0;
    for (const Orientation& o : Orientations())
        for (const Vec3<float>& h : Reflections) {
            // An in-out argument: the call below turns 0 into 1, and the later call with offsets
            // reuses that value.
            int sense = 0;
            std::array<float, 4> a{};
            int status = -9;
            Normal_Beam_Angles_For_Reflection(0.9f, o.ub, h, sense, a, status);
            EXPECT_EQ(sense, 1);  // 0 is written back as 1
            // Near the vertical axis (2) or too high for the lifting detector (3): no setting.
            if (status == 2 || status == 3) continue;
            ASSERT_EQ(status, 0) << h[0] << h[1] << h[2];
            Vec3<float> v;
            // The arguments after the wavelength are chi, phi, gamma, omega, nu, not in the order
            // of the name. The array a holds gamma, omega, nu and theta, so its first three
            // elements fit as they stand.
            Vector_From_Gamma_Nu_Omega_Chi_Phi(0.9f, 0.0f, 0.0f, a[0], a[1], a[2], v);
            EXPECT_HKL(o, v, h, "normal beam h " << h[0] << h[1] << h[2]);
            const Vec3<float> hv = Times(o.ub, h);
            // Bragg's law with the vector's length 1/d: sin(theta) = lambda * |hv| / 2, and 0.9 /
            // 2 = 0.45.
            EXPECT_NEAR(a[3], std::asin(0.45 * std::sqrt(hv[0] * hv[0] + hv[1] * hv[1] + hv[2] * hv[2])) * 180 / Pi,
                        1e-3);

            // The mirror-image instrument negates gamma, omega and theta, not nu.
            int mirror = -1;
            // A second array keeps the first result in a for comparison.
            std::array<float, 4> m{};
            Normal_Beam_Angles_For_Reflection(0.9f, o.ub, h, mirror, m, status);
            ASSERT_EQ(status, 0);
            EXPECT_FLOAT_EQ(m[0], -a[0]);
            EXPECT_FLOAT_EQ(m[1], -a[1]);
            EXPECT_FLOAT_EQ(m[2], a[2]);
            EXPECT_FLOAT_EQ(m[3], -a[3]);

            // Offsets are added to gamma, omega and nu.
            std::array<float, 4> f{};
            // The three offsets differ, so one added to the wrong angle would show.
            Normal_Beam_Angles_For_Reflection(0.9f, o.ub, h, sense, f, status, Vec3<float>{1, 2, 3});
            EXPECT_FLOAT_EQ(f[0], a[0] + 1);
            EXPECT_FLOAT_EQ(f[2], a[2] + 3);
            ++done;
        }
    // Out of 90 combinations at most 10 may be without a setting; without this bound a routine
    // that refused everything would pass through the continue above.
    EXPECT_GE(done, 80);
}

TEST(Diffractometer_Angles, NormalBeamFromOmegaFrameVector) {
    int done = 0;
    for (const Orientation& o : Orientations())
        for (const Vec3<float>& h : Reflections) {
            const Vec3<float> v = Times(o.ub, h);
            float gamma = 0, omega = 0, nu = 0;
            int status = -9;
            Normal_Beam_Angles_From_Vector(0.9f, v, gamma, omega, nu, status);
            // Vectors the geometry cannot reach are passed over here, and the count at the end
            // limits how many.
            if (status != 0) continue;
            Vec3<float> back;
            Omega_Frame_Vector_From_Gamma_Omega_Nu(0.9f, gamma, omega, nu, back);
            EXPECT_HKL(o, back, h, "omega frame h " << h[0] << h[1] << h[2]);
            // Through fixed chi and phi: the vector in the omega frame of that setting.
            Normal_Beam_Angles_At_Chi_Phi(0.9f, v, 20.0f, -35.0f, gamma, omega, nu, status);
            ASSERT_EQ(status, 0);
            Vector_From_Gamma_Nu_Omega_Chi_Phi(0.9f, 20.0f, -35.0f, gamma, omega, nu, back);
            EXPECT_HKL(o, back, h, "chi phi h " << h[0] << h[1] << h[2]);
            ++done;
        }
    // At least 60 of the 90 combinations must have been checked.
    EXPECT_GE(done, 60);
}

TEST(Diffractometer_Angles, LaueRoundTrips) {
    // Each setting is omega, chi, phi, the order in which Phi_Frame_To_Lab takes them.
    const Vec3<float> settings[] = {{0, 0, 0}, {35, -20, 110}, {-80, 60, -45}, {150, 10, 20}};
    int done = 0;
    for (const Orientation& o : Orientations())
        for (const Vec3<float>& h : Reflections)
            for (const Vec3<float>& s : settings) {
                Vec3<float> lab;
                Phi_Frame_To_Lab(Times(o.ub, h), s[0], s[1], s[2], lab);
                float lambda = 0, gamma = 0, nu = 0;
                // Starts at 0 and not at -9, because the Laue routine leaves the status alone on
                // success.
                int status = 0;
                Laue_Wavelength_Gamma_Nu(lab, lambda, gamma, nu, status);
                // The beam runs along +y, so the diffracted wave vector (0, 1/lambda, 0) + v has
                // length 1/lambda only if lambda = -2 * v[1] / |v|^2. That is positive only for a
                // negative y component; at 0 or above there is no wavelength.
                if (lab[1] >= 0) {
                    EXPECT_EQ(status, 1);  // a vector towards the source never diffracts
                    EXPECT_EQ(lambda, 0.0f);
                    continue;
                }
                ASSERT_EQ(status, 0);
                Vec3<float> back, phi_frame;
                // The way back runs in reverse order: first the lab vector from wavelength and
                // detector angles, then out of the lab with the same three angles.
                Lab_Vector_From_Gamma_Nu(lambda, gamma, nu, back);
                Lab_To_Phi_Frame(back, s[0], s[1], s[2], phi_frame);
                EXPECT_HKL(o, phi_frame, h, "Laue h " << h[0] << h[1] << h[2] << " setting " << s[0]);
                ++done;
            }
    // Many of the 360 combinations point towards the source and are skipped; the bound makes sure
    // that enough of them really diffract.
    EXPECT_GE(done, 100);

    // The Laue cases of the conventions: a vector at 45 degrees up or down diffracts straight up
    // or down at lambda 1.
    struct Case {
        Vec3<float> v;
        float lambda, gamma, nu;
    };
    // For (0, -1, -1) the wavelength is 2 * 1 / 2 = 1, and (0, 1, 0) + (0, -1, -1) = (0, 0, -1)
    // points straight down, hence nu = -90.
    for (const Case& c : {Case{{0, -1, -1}, 1, 0, -90}, Case{{0, -1, 1}, 1, 0, 90}}) {
        // gamma starts at 5 so that the expected 0 has to be written by the routine.
        float lambda = 0, gamma = 5, nu = 0;
        int status = 7;
        Laue_Wavelength_Gamma_Nu(c.v, lambda, gamma, nu, status);
        EXPECT_EQ(status, 7);  // not written on success
        EXPECT_FLOAT_EQ(lambda, c.lambda);
        EXPECT_FLOAT_EQ(gamma, c.gamma);
        EXPECT_FLOAT_EQ(nu, c.nu);
    }
    float lambda = 1, gamma = 1, nu = 1;
    int status = 0;
    // The null vector has no direction to diffract in and gets the same status as a vector towards
    // the source.
    Laue_Wavelength_Gamma_Nu({0, 0, 0}, lambda, gamma, nu, status);
    EXPECT_EQ(status, 1);
}

TEST(Diffractometer_Angles, FourCircleVectorDiffractsAtTheBisectingPosition) {
    // Wavelength, 2theta, omega, chi, phi. In the second row omega is not half of 2theta: the lab
    // vector must come out the same way, because it depends only on wavelength and 2theta.
    const float cases[][5] = {{0.8f, 40, 20, 30, 60}, {1.3f, 95, -10, -75, 170}, {0.5f, 12, 6, 120, -100}};
    for (const auto& c : cases) {
        Vec3<float> v, lab;
        Vector_From_Four_Circle_Angles(c[0], c[1], c[2], c[3], c[4], v);
        Phi_Frame_To_Lab(v, c[2], c[3], c[4], lab);
        // For 0.8 and 2theta = 40 the length is 2 * sin(20) / 0.8 = 0.855, so the lab vector is
        // (0.803, -0.292, 0): in the horizontal plane and tilted by theta against the beam.
        const double theta = c[1] / 2 * Pi / 180, length = 2 * std::sin(theta) / c[0];
        EXPECT_NEAR(lab[0], length * std::cos(theta), 1e-6);
        EXPECT_NEAR(lab[1], -length * std::sin(theta), 1e-6);
        EXPECT_NEAR(lab[2], 0.0, 1e-6);
        // The detector in the horizontal plane at 2theta with nu = 0 sees the same vector.
        Vec3<float> w;
        Vector_From_Gamma_Omega_Chi_Phi(c[0], c[1], c[2], c[3], c[4], w);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(w[i], v[i], 1e-6);
    }
}

TEST(Diffractometer_Angles, LiftedDetectorAndConversionsRoundTrip) {
    // One oblique orientation, neither cubic nor unrotated, so that the axes cannot be exchanged
    // unnoticed.
    const Orientation o = Orientations()[4];
    int done = 0;
    for (const Vec3<float>& h : Reflections)
        for (float nu : {0.0f, 5.0f, -8.0f}) {
            const Vec3<float> v = Times(o.ub, h);
            float chi = 0, phi = 0, gamma = 0, omega = 0;
            int status = -9;
            // Here nu is given and the other four angles are found, the reverse of the normal-beam
            // case, where chi and phi are fixed.
            Lifted_Detector_Angles(0.7f, v, nu, chi, phi, gamma, omega, status);
            if (status != 0) continue;
            Vec3<float> back;
            Vector_From_Gamma_Nu_Omega_Chi_Phi(0.7f, chi, phi, gamma, omega, nu, back);
            EXPECT_HKL(o, back, h, "lifted nu " << nu << " h " << h[0] << h[1] << h[2]);
            ++done;
        }
    // Ten reflections at three detector heights make 30 attempts, of which at least 20 must have a
    // setting.
    EXPECT_GE(done, 20);

    // Four-circle to normal beam and back.
    const float settings[][4] = {{40, 20, 30, 60}, {70, 35, -25, -120}, {25, 12.5f, 10, 5}};
    // Each row is 2theta, omega, chi, phi with omega at half of 2theta.
    for (const auto& s : settings) {
        float gamma = 0, omega_nb = 0, nu = 0;
        int status = -9;
        Four_Circle_To_Normal_Beam(s[0], s[1], s[2], s[3], gamma, omega_nb, nu, status);
        ASSERT_EQ(status, 0);
        float tth = 0, om = 0, chi = 0, phi = 0;
        Normal_Beam_To_Four_Circle(gamma, omega_nb, nu, tth, om, chi, phi);
        EXPECT_NEAR(tth, s[0], 1e-3);
        // The way back returns the bisecting setting, so omega is compared with half of 2theta. A
        // row with another omega would not come back as it went in.
        EXPECT_NEAR(om, s[0] / 2, 1e-3);
        EXPECT_NEAR(chi, s[2], 1e-3);
        EXPECT_NEAR(phi, s[3], 1e-3);
    }
}

TEST(Diffractometer_Angles, BisectingAndDSpacingCases) {
    float tth = 1, om = 1, chi = 1, phi = 1;
    int status = -9;
    // Along the z axis phi is undetermined and is given as 0, while chi is +90 or -90 by the sign.
    // The length 0.2 at lambda 1 gives sin(theta) = 0.1, so theta is 5.74.
    Bisecting_Angles_From_Vector(1.0f, {0, 0, 0.2f}, tth, om, chi, phi, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(phi, 0.0f);
    EXPECT_FLOAT_EQ(chi, 90.0f);
    EXPECT_NEAR(om, std::asin(0.1) * 180 / Pi, 1e-5);
    EXPECT_NEAR(tth, 2 * std::asin(0.1) * 180 / Pi, 1e-5);
    Bisecting_Angles_From_Vector(1.0f, {0, 0, -0.2f}, tth, om, chi, phi, status);
    EXPECT_FLOAT_EQ(chi, -90.0f);
    // The null vector gives 1. A length of 3 at lambda 1 would need sin(theta) = 1.5 and gives 2.
    // In both cases the angles are set to zero instead of keeping the values of the last call.
    for (const auto& [v, code] : {std::pair{Vec3<float>{0, 0, 0}, 1}, std::pair{Vec3<float>{3, 0, 0}, 2}}) {
        Bisecting_Angles_From_Vector(1.0f, v, tth, om, chi, phi, status);
        EXPECT_EQ(status, code);
        EXPECT_EQ(tth, 0.0f);
        EXPECT_EQ(chi, 0.0f);
    }

    // Cubic 4 angstrom, (1,0,0): d = 4.
    float d = 0, theta = 0;
    status = 0;
    D_Spacing_From_Cell(1.0f, {1, 0, 0}, {4, 4, 4, 90, 90, 90}, d, theta, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(d, 4.0f);
    // sin(theta) = lambda / (2 d) = 1 / 8.
    EXPECT_NEAR(theta, std::asin(0.125) * 180 / Pi, 1e-5);
    D_Spacing_From_Cell(1.0f, {0, 0, 0}, {4, 4, 4, 90, 90, 90}, d, theta, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(d, 0.0f);
    status = 0;
    // sin(theta) would be 10 / 8, beyond what this wavelength can reach: the cell is good but
    // there is no angle.
    D_Spacing_From_Cell(10.0f, {1, 0, 0}, {4, 4, 4, 90, 90, 90}, d, theta, status);
    EXPECT_EQ(status, 2);
    status = 0;
    D_Spacing_From_Cell(1.0f, {1, 0, 0}, {4, 4, 4, 0, 0, 0}, d, theta, status);  // cos 0 = 1: no cell
    EXPECT_EQ(status, -1);

    // A triclinic cell against 1/sqrt(h GR h) of the cell module.
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({6, 7, 8}, {75, 85, 95}, cell);
    for (const Vec3<float>& h : Reflections) {
        status = 0;
        D_Spacing_From_Cell(0.7f, h, {6, 7, 8, 75, 85, 95}, d, theta, status);
        // h GR h is 1/d^2. For the cubic cell above it would be 1/16, which gives d = 4.
        double q = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) q += h[i] * cell.GR[i][j] * h[j];
        EXPECT_NEAR(d, 1 / std::sqrt(q), 1e-4);
        float d2 = 0, theta2 = 0;
        // BL_M turns the indices into a Cartesian vector of length 1/d. Only the length enters d
        // and theta, so no crystal orientation is needed.
        Vec3<float> v = Times(cell.BL_M, h);
        D_Theta_From_Vector(0.7f, v, d2, theta2, status);
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(d2, d, 1e-4);
        EXPECT_NEAR(theta2, theta, 1e-3);
    }
    D_Theta_From_Vector(1.0f, {0, 0, 0}, d, theta, status);
    EXPECT_EQ(status, 1);
    D_Theta_From_Vector(1.0f, {3, 0, 0}, d, theta, status);
    EXPECT_EQ(status, 2);
    // d is still given when the reflection is out of reach, since it does not depend on the
    // wavelength.
    EXPECT_FLOAT_EQ(d, 1.0f / 3.0f);
}

// Values outside their domain give no numbers: a negative or non-finite length, an angle not
// strictly between 0 and 180 (gamma 250 gave the d of gamma 110, a = -5.1 gave 2.039 where the
// cell of a = 5.1 has 1.696246, as cctbx computes), angles spanning no cell, and a wavelength
// that is 0, negative or NaN (2theta 0 or NaN came back with status 0).
TEST(Diffractometer_Angles, ValuesOutsideTheirDomainAreRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    float d = 0, theta = 0;
    int status = 0;
    // The good cell comes first, so the refusals below are due to the one value changed in each
    // row. It also leaves d non-zero for the check that a refusal clears it.
    D_Spacing_From_Cell(1.0f, {1, 2, 3}, {5.1f, 6.2f, 7.3f, 80, 95, 110}, d, theta, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(d, 1.6962458, 2e-5);  // cctbx unit_cell.d
    // 250 and -110 have the same cosine as 110, so the metric alone cannot tell them apart and the
    // angle itself has to be tested. In the last row each angle is in range, but 10 + 10 < 170
    // spans no cell.
    const std::array<float, 6> no_cells[] = {
        {-5.1f, 6.2f, 7.3f, 80, 95, 110}, {5.1f, -6.2f, 7.3f, 80, 95, 110}, {5.1f, 6.2f, inf, 80, 95, 110},
        {5.1f, 6.2f, nan, 80, 95, 110},  {5.1f, 6.2f, 7.3f, 80, 95, 250},  {5.1f, 6.2f, 7.3f, 80, 95, -110},
        {5.1f, 6.2f, 7.3f, 80, 95, 180}, {5.1f, 6.2f, 7.3f, nan, 95, 110}, {5.1f, 6.2f, 7.3f, 10, 10, 170},
    };
    for (const auto& cell : no_cells) {
        status = 0;
        D_Spacing_From_Cell(1.0f, {1, 2, 3}, cell, d, theta, status);
        EXPECT_EQ(status, -1) << cell[0] << " " << cell[1] << " " << cell[2] << " " << cell[3] << " " << cell[4]
                              << " " << cell[5];
        EXPECT_EQ(d, 0.0f);
    }
    const Mat3<float> ub{{{0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.2f}}};
    // The cell and the vectors are good in this loop, so the wavelength is the only reason to
    // refuse. The code depends on the routine: 1 from Setting_Angles_For_Reflection, 2 from the
    // others.
    for (const float lambda : {0.0f, -1.0f, nan, inf}) {
        status = 0;
        D_Spacing_From_Cell(lambda, {1, 2, 3}, {5.1f, 6.2f, 7.3f, 80, 95, 110}, d, theta, status);
        EXPECT_EQ(status, 2) << lambda;
        EXPECT_EQ(theta, 0.0f);
        D_Theta_From_Vector(lambda, {0.3f, 0, 0}, d, theta, status);
        EXPECT_EQ(status, 2) << lambda;
        EXPECT_EQ(theta, 0.0f);
        float tth = 0, om = 0, chi = 0, phi = 0;
        Setting_Angles_For_Reflection({1, 1, 1}, tth, om, chi, phi, status, lambda, ub, 1);
        EXPECT_EQ(status, 1) << lambda;
        Bisecting_Angles_From_Vector(lambda, {0.2f, 0.2f, 0.2f}, tth, om, chi, phi, status);
        EXPECT_EQ(status, 2) << lambda;
        EXPECT_EQ(tth, 0.0f);
    }
}

TEST(Diffractometer_Angles, AngleRanges) {
    struct Case {
        float x, into, wrap;
    };
    // The two functions differ only at the ends of the range: Angle_Into_180 keeps 180 and -180,
    // Wrap_Into_180 swaps them. 540 is 180 plus a full turn and follows the rule for 180.
    for (const Case& c : {Case{180, 180, -180}, Case{-180, -180, 180}, Case{190, -170, -170}, Case{-190, 170, 170},
                          Case{0, 0, 0}, Case{540, 180, -180}, Case{725, 5, 5}, Case{-370, -10, -10}}) {
        EXPECT_FLOAT_EQ(Angle_Into_180(c.x), c.into) << c.x;
        EXPECT_FLOAT_EQ(Wrap_Into_180(c.x), c.wrap) << c.x;
    }
    // A null vector cannot be normalized and gives -1; (3, 0, 4) has length 5, so its last
    // component becomes 4 / 5.
    Vec3<float> v{0, 0, 0};
    int status = 0;
    Normalize_Vector_Status(v, status);
    EXPECT_EQ(status, -1);
    v = {3, 0, 4};
    Normalize_Vector_Status(v, status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(v[2], 0.8f);
}

// The instrument, its orientation and the flag that one is set are globals shared by all tests in
// the process, so they are reset before each test here.
class Instrument_Settings : public ::testing::Test {
protected:
    void SetUp() override {
        LTMD_Instrument_Data::Current_Instrm = {};
        LTMD_Instrument_Data::Current_Orientation = {};
        LTMD_Instrument_Data::Current_Instrm_Set = false;
    }
    // Reset afterwards as well, so that no later test finds an instrument left behind.
    void TearDown() override { SetUp(); }
};

TEST_F(Instrument_Settings, NoInstrumentIsAnError) {
    float tth = 0, om = 0, chi = 0, phi = 0;
    int status = 0;
    Setting_Angles_For_Reflection({1, 0, 0}, tth, om, chi, phi, status);
    EXPECT_EQ(status, Status_No_Instrument);
    // With lambda and UB but no mode the instrument is still needed.
    Setting_Angles_For_Reflection({1, 0, 0}, tth, om, chi, phi, status, 1.0f, Mat3<float>{{{0.25f, 0, 0}, {0, 0.25f, 0}, {0, 0, 0.25f}}});
    EXPECT_EQ(status, Status_No_Instrument);
    // An instrument without an orientation has no wavelength and UB matrix to offer.
    LTMD_Instrument_Data::Current_Instrm_Set = true;
    // The flag alone is not enough: SetUp left the orientation empty, so this call ends with the
    // same status as having no instrument.
    Setting_Angles_For_Reflection({1, 0, 0}, tth, om, chi, phi, status);
    EXPECT_EQ(status, Status_No_Instrument);
}

TEST_F(Instrument_Settings, ChiBranchAndLimitsOfTheInstrument) {
    using namespace LTMD_Instrument_Data;
    // A vector 10 degrees below the equator: mode 2 gives chi = 190, i.e. -170.
    const Mat3<float> ub = {{{0.2f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.2f}}};
    // UB is 0.2 times the unit matrix, so the vector has the direction of h and the tangent of 10
    // degrees sets its angle below the equator.
    const float down = -std::tan(10 * float(Pi) / 180);
    const Vec3<float> h = {1, 0, down};
    float tth = 0, om = 0, chi = 0, phi = 0;
    int status = -9;
    // The same vector can be brought into position at chi = -10, phi = 0 or at chi = 180 + 10, phi
    // = 180. Mode 2 takes the second.
    Setting_Angles_For_Reflection(h, tth, om, chi, phi, status, 1.0f, ub, 2);  // chi limit 200
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(chi, 190.0f, 1e-4);
    EXPECT_NEAR(phi, 180.0f, 1e-4);  // 180 stays 180

    Current_Instrm_Set = true;
    // With the mode left out of the calls, igeom takes its place. Entry 0 of ang_limits holds the
    // range of 2theta and entry 2 that of chi.
    Current_Instrm.igeom = 2;
    Current_Instrm.ang_limits[0] = {0, 150};
    Current_Instrm.ang_limits[2] = {-170, 170};
    // Stores wavelength and UB together, so the calls below can leave out both.
    Set_Current_UB_Matrix(1.0f, ub);
    Setting_Angles_For_Reflection(h, tth, om, chi, phi, status);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(chi, -170.0f, 1e-4);  // limit 170: stays
    // With an upper limit of 200 chi = 190 is within reach and stays; under 170 it was brought to
    // 190 - 360 = -170.
    Current_Instrm.ang_limits[2][1] = 200;
    Setting_Angles_For_Reflection(h, tth, om, chi, phi, status);
    EXPECT_NEAR(chi, 190.0f, 1e-4);

    // 2theta outside the instrument's limits, or beyond the Ewald sphere.
    Current_Instrm.ang_limits[0] = {0, 10};
    Setting_Angles_For_Reflection(h, tth, om, chi, phi, status);
    EXPECT_EQ(status, 1);
    EXPECT_GT(tth, 10.0f);  // 2theta and omega keep what was computed
    // The full range is restored so that only the geometry can refuse: (20, 0, 0) has length 4 and
    // would need sin(theta) = 2.
    Current_Instrm.ang_limits[0] = {0, 180};
    Setting_Angles_For_Reflection({20, 0, 0}, tth, om, chi, phi, status);
    EXPECT_EQ(status, 1);
}

}  // namespace
