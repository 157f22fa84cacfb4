// Rotation matrices and Euler angles against Rodrigues' formula written here, and round trips
// matrix -> angles -> matrix over grids of angles that include the gimbal-lock cases.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <numbers>
#include <random>
#include <string>

#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/rotations.hpp"

using namespace LTMD_Distance_Geometry;

namespace {

// References are computed in double, while the functions under test work in float, so the
// reference's own rounding is far below the tolerances used here.
constexpr double pi = std::numbers::pi;
// Multiplying by this turns degrees into radians, and dividing by it turns radians back into
// degrees, as the arc-cosine check in RotationBetweenVectors does.
constexpr double deg = pi / 180.0;
using M3 = std::array<std::array<double, 3>, 3>;

// Right-handed rotation by angle (radians) about the unit vector n: c I + (1 - c) n n^T + s [n]x.
M3 rodrigues(std::array<double, 3> n, double angle) {
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // n is a by-value copy, so scaling it leaves the caller's axis alone. The axis may have any
    // length except zero, which would divide by zero and fill the matrix with NaN.
    for (double& x : n) x /= l;
    const double c = std::cos(angle), s = std::sin(angle);
    // Multiplying this matrix by a vector v gives the cross product n x v. For n along z and 90
    // degrees, c = 0 and s = 1, which gives r[0][1] = -1, r[1][0] = 1 and r[2][2] = 1.
    const double k[3][3] = {{0, -n[2], n[1]}, {n[2], 0, -n[0]}, {-n[1], n[0], 0}};
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0.0) + (1 - c) * n[i] * n[j] + s * k[i][j];
    return r;
}
// Product for column vectors: mul(a, b) applies b first and then a. The sums accumulate with +=,
// so r has to start from zero.
M3 mul(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}
M3 rx(double t) { return rodrigues({1, 0, 0}, t); }
M3 ry(double t) { return rodrigues({0, 1, 0}, t); }
M3 rz(double t) { return rodrigues({0, 0, 1}, t); }
// Rounds a double reference to single precision as the last step, so an input built this way is
// off the exact rotation by little more than one float rounding per element.
Mat3<float> narrow(const M3& a) {
    Mat3<float> r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = float(a[i][j]);
    return r;
}
// Uses the non-fatal EXPECT_NEAR, so a wrong matrix reports each bad element with its row and
// column, and the calling test goes on.
void expect_matrix(const Mat3<float>& got, const M3& want, double tol, const std::string& what) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], tol) << what << " (" << i << "," << j << ")";
}
// Difference of two angles in degrees, modulo 360.
double angle_diff(double a, double b) { return std::remainder(a - b, 360.0); }

// The error flag and message live outside the tests and are shared by them. Clearing both before
// and after a test keeps a refusal provoked in one test from being read as a failure in the next.
class Rotations : public ::testing::Test {
protected:
    void SetUp() override { Clear_Distance_Geometry_Error(); }
    void TearDown() override { Clear_Distance_Geometry_Error(); }
};

}  // namespace

TEST_F(Rotations, AxisRotationsAgreeWithRodrigues) {
    for (double a : {-270.0, -180.0, -45.0, 0.0, 13.7, 90.0, 123.4, 359.0}) {
        // The codes "D", "deg" and "d" are all expected to select degrees. The reference takes a
        // in double while the function gets float(a), so values such as 13.7 differ slightly on
        // input. That adds to the error, and the tolerance is wider than in the radian checks
        // below.
        expect_matrix(Rotation_Matrix_X(float(a), "D"), rx(a * deg), 6e-7, "x " + std::to_string(a));
        expect_matrix(Rotation_Matrix_Y(float(a), "deg"), ry(a * deg), 6e-7, "y " + std::to_string(a));
        expect_matrix(Rotation_Matrix_Z(float(a), "d"), rz(a * deg), 6e-7, "z " + std::to_string(a));
        // Without a code, or with any other, the angle is in radians.
        const float r = float(a * deg);
        // The reference is built from the same float r that the function receives, so the rounding
        // of the angle cancels out and 2e-7 is enough.
        expect_matrix(Rotation_Matrix_Z(r), rz(r), 2e-7, "z rad " + std::to_string(a));
        expect_matrix(Rotation_Matrix_X(r, "R"), rx(r), 2e-7, "x rad " + std::to_string(a));
    }
    // The same number 90 is tried with and without the degree code. In degrees the cosine is 0 and
    // the sine 1; read as radians they are about -0.448 and 0.894, so mixing up the units cannot
    // pass.
    const Mat3<float> z90 = Rotation_Matrix_Z(90, "D");
    expect_matrix(z90, M3{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, 1e-7, "Rz(90)");
    expect_matrix(Rotation_Matrix_Z(90), rz(90.0), 1e-6, "Rz(90 rad)");
}

TEST_F(Rotations, EulerAndXyzMatricesAreTheirProducts) {
    // The product is Rz(30) Ry(40) Rz(50). Its corner element is cos 40 = 0.766044, the last
    // column starts with cos 30 sin 40 = 0.556670, and the last row starts with -sin 40 cos 50 =
    // -0.413176.
    const Mat3<float> e = Euler_Matrix_From_Angles(30, 40, 50, "D");
    expect_matrix(e, M3{{{0.043412, -0.829598, 0.556670}, {0.909616, 0.263258, 0.321394}, {-0.413176, 0.492404, 0.766044}}},
                  1e-6, "Euler(30,40,50)");
    Mat3<float> m;
    // Here the order is Rx(10) Ry(20) Rz(30), with angles in degrees and no unit code. The first
    // row does not depend on the x angle: cos 20 cos 30 = 0.813798, -cos 20 sin 30 = -0.469846 and
    // sin 20 = 0.342020.
    Rotation_Matrix_XYZ({10, 20, 30}, m);
    EXPECT_NEAR(m[0][0], 0.813798, 1e-6);
    EXPECT_NEAR(m[0][1], -0.469846, 1e-6);
    EXPECT_NEAR(m[0][2], 0.342020, 1e-6);
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> a(-360, 360);
    for (int n = 0; n < 200; ++n) {
        // The angles are drawn in double but the functions take float, so the references below go
        // through double(float(...)) to see the same angle. Near 360 a float is off by up to
        // 1.5e-5 degrees, or 2.7e-7 radians, which would use up a good part of the 1e-6 tolerance.
        const double p = a(rng), t = a(rng), c = a(rng);
        expect_matrix(Euler_Matrix_From_Angles(float(p), float(t), float(c), "D"),
                      mul(rz(double(float(p)) * deg), mul(ry(double(float(t)) * deg), rz(double(float(c)) * deg))), 1e-6,
                      "Euler");
        expect_matrix(Euler_Matrix_From_Angles(float(p * deg), float(t * deg), float(c * deg)),
                      mul(rz(double(float(p * deg))), mul(ry(double(float(t * deg))), rz(double(float(c * deg))))), 1e-6,
                      "Euler rad");
        Rotation_Matrix_XYZ({float(p), float(t), float(c)}, m);
        expect_matrix(m, mul(rx(double(float(p)) * deg), mul(ry(double(float(t)) * deg), rz(double(float(c)) * deg))), 1e-6,
                      "XYZ");
    }
}

// The phi and chi loops start at -165 because -180 is the same rotation as 180. That leaves 24 x
// 13 x 24 triples, with theta = 0 and 180 as the two degenerate layers.
TEST_F(Rotations, PhiThetaChiRoundTripOverAGrid) {
    float phi = 0, theta = 0, chi = 0;
    Get_PhiTheChi(Euler_Matrix_From_Angles(30, 40, 50, "D"), phi, theta, chi, "D");
    EXPECT_NEAR(phi, 30, 1e-3);
    EXPECT_NEAR(theta, 40, 1e-3);
    EXPECT_NEAR(chi, 50, 1e-3);
    for (int p = -165; p <= 180; p += 15)
        for (int t = 0; t <= 180; t += 15)
            for (int c = -165; c <= 180; c += 15) {
                const M3 m = mul(rz(p * deg), mul(ry(t * deg), rz(c * deg)));
                // The starting value exposes an output that was not written. Even modulo 360 it
                // shows up: -999 is equivalent to 81, which is no multiple of 15 and so matches no
                // grid angle.
                float ph = -999, th = -999, ch = -999;
                Get_PhiTheChi(narrow(m), ph, th, ch, "D");
                ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
                if (t == 0) {
                    // Gimbal lock: one signed rotation about z by phi + chi.
                    EXPECT_EQ(ph, 0.0f);
                    EXPECT_EQ(th, 0.0f);
                    // With theta = 0 just the sum is fixed by the matrix: phi = 30 and chi = 45
                    // come back as 0, 0, 75. Sums can run past 180, for example 180 + 180 = 360,
                    // so the comparison has to be modulo 360.
                    EXPECT_NEAR(angle_diff(ch, p + c), 0, 2e-3) << p << " " << c;
                } else if (t == 180) {
                    // Rz(phi) Ry(180) Rz(chi) = Ry(180) Rz(chi - phi).
                    EXPECT_EQ(ph, 0.0f);
                    EXPECT_NEAR(th, 180.0f, 1e-4);
                    // With theta = 180 the difference is what survives: phi = 30 and chi = 75 come
                    // back as 0, 180, 45.
                    EXPECT_NEAR(angle_diff(ch, c - p), 0, 2e-3) << p << " " << c;
                } else {
                    EXPECT_NEAR(angle_diff(ph, p), 0, 2e-3) << p << " " << t << " " << c;
                    EXPECT_NEAR(th, t, 2e-3) << p << " " << t << " " << c;
                    EXPECT_NEAR(angle_diff(ch, c), 0, 2e-3) << p << " " << t << " " << c;
                    // The angles are in (-180, 180].
                    EXPECT_GT(ph, -180.0f);
                    // The grid's phi = 180 has to come back as +180 and not -180, hence the strict
                    // lower bound. The small excess allowed here leaves room for rounding in the
                    // conversion from radians.
                    EXPECT_LE(ph, 180.0f + 1e-4f);
                }
                // In radians the same angles, converted.
                float pr, tr, cr;
                Get_PhiTheChi(narrow(m), pr, tr, cr);
                EXPECT_NEAR(tr, th * deg, 1e-5);
            }
    // A pure rotation about z by -30 degrees gives chi = -30, not its arc-cosine +30.
    Get_PhiTheChi(Rotation_Matrix_Z(-30, "D"), phi, theta, chi, "D");
    EXPECT_EQ(phi, 0.0f);
    EXPECT_EQ(theta, 0.0f);
    EXPECT_NEAR(chi, -30.0f, 1e-4f);
}

// Matrices of scipy.spatial.transform.Rotation (scripts/tests/euler_scipy_fixture.py), gimbal-lock angles
// included: the Euler and diffractometer matrices equal scipy's, and the angles read back from
// scipy's matrix rebuild it.
TEST_F(Rotations, AnglesOfScipyMatricesRebuildThem) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/euler_scipy.txt");
    // A missing data file stops the test here; otherwise the loop would read nothing and compare
    // nothing.
    ASSERT_TRUE(in.good());
    std::string text;
    int rows = 0;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        char kind = 0;
        float a1 = 0, a2 = 0, a3 = 0;
        M3 want{};
        // A data row holds a kind letter, three angles in degrees and the nine matrix elements,
        // row by row.
        words >> kind >> a1 >> a2 >> a3;
        for (auto& row : want)
            for (double& e : row) words >> e;
        const Mat3<float> scipy = narrow(want);
        float r1 = -999, r2 = -999, r3 = -999;
        Mat3<float> built{}, back{};
        if (kind == 'E') {
            // Two directions are tested: built goes from the file's angles to a matrix, and back
            // goes from scipy's matrix to angles and then to a matrix again. The recovered angles
            // are not compared with the file's, because at gimbal lock many triples describe the
            // same matrix.
            built = Euler_Matrix_From_Angles(a1, a2, a3, "D");
            Get_PhiTheChi(scipy, r1, r2, r3, "D");
            back = Euler_Matrix_From_Angles(r1, r2, r3, "D");
        } else {
            // Builds Rz(-omega) Ry(chi) Rz(-phi), the convention that Get_OmegaChiPhi inverts. The
            // first and last angles enter with reversed sign. A row whose kind letter is not 'E'
            // is handled this way.
            const auto diffractometer = [](float o, float c, float p) {
                const Mat3<float> a = Rotation_Matrix_Z(-o, "D"), b = Rotation_Matrix_Y(c, "D"), d = Rotation_Matrix_Z(-p, "D");
                Mat3<float> ab{}, r{};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int k = 0; k < 3; ++k) ab[i][j] += a[i][k] * b[k][j];
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int k = 0; k < 3; ++k) r[i][j] += ab[i][k] * d[k][j];
                return r;
            };
            built = diffractometer(a1, a2, a3);
            Get_OmegaChiPhi(scipy, r1, r2, r3, "D");
            back = diffractometer(r1, r2, r3);
        }
        ASSERT_FALSE(Distance_Geometry_Error) << text;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(built[i][j], want[i][j], 1e-6) << text;
                // Within 1e-5 of m33 = +-1 the tilt is left out: up to sqrt(2e-5) in m13, m23.
                EXPECT_NEAR(back[i][j], want[i][j], 2e-5) << text << " gives " << r1 << " " << r2 << " " << r3;
            }
        ++rows;
    }
    // A file holding just comments and blank lines would pass the loop without a single
    // comparison, so at least one data row is required.
    EXPECT_GT(rows, 0);
}

TEST_F(Rotations, OmegaChiPhiRebuildTheirMatrixOverAGrid) {
    float omega = 0, chi = 0, phi = 0;
    // The matrix is composed with -10 and -30, yet the expected angles are +10 and +30: omega and
    // phi turn in the opposite sense to the matrix rotations about z.
    Get_OmegaChiPhi(narrow(mul(rz(-10 * deg), mul(ry(20 * deg), rz(-30 * deg)))), omega, chi, phi, "D");
    EXPECT_NEAR(omega, 10, 1e-3);
    EXPECT_NEAR(chi, 20, 1e-3);
    EXPECT_NEAR(phi, 30, 1e-3);
    for (int o = -165; o <= 180; o += 15)
        for (int c = 0; c <= 180; c += 15)
            for (int p = -165; p <= 180; p += 15) {
                const M3 m = mul(rz(-o * deg), mul(ry(c * deg), rz(-p * deg)));
                float om = -999, ch = -999, ph = -999;
                Get_OmegaChiPhi(narrow(m), om, ch, ph, "D");
                ASSERT_FALSE(Distance_Geometry_Error);
                // Whatever the branch, the angles give the matrix back.
                expect_matrix(narrow(mul(rz(-om * deg), mul(ry(ch * deg), rz(-ph * deg)))), m, 5e-5,
                              std::to_string(o) + " " + std::to_string(c) + " " + std::to_string(p));
                if (c > 0 && c < 180) {
                    EXPECT_NEAR(angle_diff(om, o), 0, 2e-3);
                    EXPECT_NEAR(ch, c, 2e-3);
                    EXPECT_NEAR(angle_diff(ph, p), 0, 2e-3);
                } else {
                    // At chi = 0 or 180 omega is reported as zero and phi carries the whole turn.
                    // For omega = 30 and phi = 45 that means phi = 75 at chi = 0 and phi = 15 at
                    // chi = 180. The rebuilt matrix above is what checks this phi.
                    EXPECT_EQ(om, 0.0f);
                    EXPECT_NEAR(ch, float(c), 1e-4);
                }
            }
}

TEST_F(Rotations, NonOrthogonalMatricesAreRefusedAndTheFlagIsClearedOnEntry) {
    // Squaring 1.0001 gives 1.0002, an error of 2e-4 in the product with the transpose. That is
    // about four times the bound of 5e-5 tested further down.
    Mat3<float> bad = {{{1.0001f, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    struct Case { bool omega; const char* message; };
    for (const Case& c : {Case{false, " Error in Get_PhiTheChi ... the input matrix is not orthogonal!"},
                          Case{true, " Error in Get_OmegaChiPhi ... the input matrix is not orthogonal!"}}) {
        // These values mark the outputs: a refused matrix must leave all three as they were.
        float a = 1, b = 2, d = 3;
        if (c.omega)
            Get_OmegaChiPhi(bad, a, b, d, "D");
        else
            Get_PhiTheChi(bad, a, b, d, "D");
        EXPECT_TRUE(Distance_Geometry_Error);
        EXPECT_EQ(Distance_Geometry_Error_Message, c.message);
        EXPECT_EQ(a, 1.0f);
        EXPECT_EQ(b, 2.0f);
        EXPECT_EQ(d, 3.0f);
        // A good matrix after a bad one succeeds and lowers the flag.
        if (c.omega)
            Get_OmegaChiPhi(Rotation_Matrix_Z(20, "D"), a, b, d, "D");
        else
            Get_PhiTheChi(Rotation_Matrix_Z(20, "D"), a, b, d, "D");
        // The flag was raised by the refused call just before, and the test does not clear it in
        // between, so a lowered flag proves that the function resets it itself.
        EXPECT_FALSE(Distance_Geometry_Error);
        EXPECT_TRUE(Distance_Geometry_Error_Message.empty());
    }
    // The bound of the test: a sum of errors just under 5e-5 passes, just over fails.
    float a, b, d;
    // A stretch of the diagonal counts twice because it is squared: (1 + 2.0e-5)^2 - 1 is about
    // 4.0e-5, below the bound, while 3.0e-5 gives about 6.0e-5, above it.
    Get_PhiTheChi({{{1.0f + 2.0e-5f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, a, b, d);  // e = 4.0e-5
    EXPECT_FALSE(Distance_Geometry_Error);
    Get_PhiTheChi({{{1.0f + 3.0e-5f, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, a, b, d);  // e = 6.0e-5
    EXPECT_TRUE(Distance_Geometry_Error);
    // A matrix holding a value that is no number is no rotation either: refused, angles kept.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Ordered comparisons with NaN are false, so a test of the form "error > bound" would accept
    // these matrices. The infinite element leads to NaN as well, since infinity times zero is NaN.
    const Mat3<float> not_numbers[] = {{{{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                       {{{1, 0, 0}, {0, 1, 0}, {0, nan, 1}}},
                                       {{{1, 0, 0}, {0, inf, 0}, {0, 0, 1}}}};
    for (const Mat3<float>& m : not_numbers)
        for (bool omega : {false, true}) {
            a = 1, b = 2, d = 3;
            if (omega)
                Get_OmegaChiPhi(m, a, b, d, "D");
            else
                Get_PhiTheChi(m, a, b, d, "D");
            EXPECT_TRUE(Distance_Geometry_Error) << omega;
            EXPECT_NE(Distance_Geometry_Error_Message.find("not orthogonal"), std::string::npos);
            EXPECT_EQ(a, 1.0f);
            EXPECT_EQ(b, 2.0f);
            EXPECT_EQ(d, 3.0f);
        }
}

TEST_F(Rotations, OrientationFromThreePoints) {
    const Mat3<float> unit = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    float phi, theta, chi;
    Mat3<float> f{};
    // With p3 at the origin, p1 - p3 lies along x and becomes the third column. The normal (1,0,0)
    // x (0,1,0) = (0,0,1) is the second column, and their product y x z = (0,1,0) is the first.
    Orientation_Angles_From_Three_Points({1, 0, 0}, {0, 1, 0}, {0, 0, 0}, unit, phi, theta, chi, &f, "D");
    expect_matrix(f, M3{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}, 1e-7, "frame");
    EXPECT_NEAR(phi, 0, 1e-4);
    EXPECT_NEAR(theta, 90, 1e-4);
    EXPECT_NEAR(chi, 90, 1e-4);

    // Random triangles in a monoclinic cell: an orthonormal right-handed frame, z along p1 - p3,
    // y normal to the plane, and the Euler matrix of the angles is the frame.
    const Mat3<float> a = {{{7.1f, 0, -1.2f}, {0, 9.3f, 0}, {0, 0, 11.3f}}};
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> x(0, 1);
    for (int n = 0; n < 100; ++n) {
        const Vec3<float> p1{x(rng), x(rng), x(rng)}, p2{x(rng), x(rng), x(rng)}, p3{x(rng), x(rng), x(rng)};
        Orientation_Angles_From_Three_Points(p1, p2, p3, a, phi, theta, chi, &f);
        ASSERT_FALSE(Distance_Geometry_Error);
        double d13[3], d23[3];
        for (int i = 0; i < 3; ++i) {
            d13[i] = d23[i] = 0;
            for (int j = 0; j < 3; ++j) {
                d13[i] += a[i][j] * (double(p1[j]) - p3[j]);
                d23[i] += a[i][j] * (double(p2[j]) - p3[j]);
            }
        }
        const double l13 = std::sqrt(d13[0] * d13[0] + d13[1] * d13[1] + d13[2] * d13[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(f[i][2], d13[i] / l13, 1e-5);
        // The second column is normal to p2 - p3 here. Being a column of a rotation whose third
        // column lies along p1 - p3, it is also normal to that edge, and so to the plane.
        EXPECT_NEAR(f[0][1] * d23[0] + f[1][1] * d23[1] + f[2][1] * d23[2], 0, 1e-4);
        // Both calls omit the unit code, so the angles pass between them in radians. An Euler
        // matrix is a proper rotation, so agreement also shows that the frame is orthonormal and
        // right-handed.
        expect_matrix(Euler_Matrix_From_Angles(phi, theta, chi), M3{{{f[0][0], f[0][1], f[0][2]},
                                                                     {f[1][0], f[1][1], f[1][2]},
                                                                     {f[2][0], f[2][1], f[2][2]}}},
                      2e-5, "frame from angles");
    }
    // Coincident or collinear points define no frame: the error pair says so, outputs stay.
    phi = theta = chi = 7;
    f = unit;
    // In the first triple p1 equals p3, so the z direction has zero length. In the second the
    // points lie on one line, so there is no normal to the plane.
    for (const auto& p : {std::array<Vec3<float>, 3>{{{0, 0, 0}, {0, 1, 0}, {0, 0, 0}}},
                          std::array<Vec3<float>, 3>{{{1, 1, 1}, {2, 2, 2}, {0, 0, 0}}}}) {
        // Without this the flag raised by the first triple could satisfy the check for the second.
        Clear_Distance_Geometry_Error();
        Orientation_Angles_From_Three_Points(p[0], p[1], p[2], unit, phi, theta, chi, &f, "D");
        EXPECT_TRUE(Distance_Geometry_Error);
        EXPECT_EQ(phi, 7.0f);
        EXPECT_EQ(f, unit);
    }
}

TEST_F(Rotations, RotationBetweenVectors) {
    struct Case { Vec3<float> u, v; M3 r; Vec3<float> axis; float angle; };
    const M3 unit{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 1}, 90},
        {{1, 0, 0}, {2, 0, 0}, unit, {0, 0, 0}, 0},
        // Opposite senses: the half turn about z = (1,0,0) x (0,1,0), not the inversion -I.
        {{1, 0, 0}, {-3, 0, 0}, {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0, 0, 1}, 180},
        {{1, 0, 0}, {0, 0, 0}, unit, {0, 0, 0}, 0},
        {{0, 0, 0}, {0, 2, 0}, unit, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Mat3<float> r;
        // The nines show that the outputs are really written: parallel or zero vectors must give a
        // zero axis and angle, not leave the old values.
        Vec3<float> axis{9, 9, 9};
        float angle = 9;
        Rotation_Matrix_Between_Vectors(c.u, c.v, r, &axis, &angle);
        expect_matrix(r, c.r, 1e-6, "between");
        EXPECT_EQ(axis, c.axis);
        EXPECT_NEAR(angle, c.angle, 1e-5);
        Rotation_Matrix_Between_Vectors(c.u, c.v, r);
        expect_matrix(r, c.r, 1e-6, "between, no axis");
    }
    // Vectors of opposite senses along and off the axes get a proper rotation (determinant +1)
    // that turns u onto v.
    for (const auto& [u, v] : {std::pair<Vec3<float>, Vec3<float>>{{0, 0, 2}, {0, 0, -1}},
                               {{0, -1, 0}, {0, 5, 0}}, {{1, 2, 3}, {-2, -4, -6}}, {{0.3f, -0.2f, 0.0f}, {-0.6f, 0.4f, 0.0f}}}) {
        Mat3<float> r;
        Rotation_Matrix_Between_Vectors(u, v, r);
        M3 d{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) d[i][j] = r[i][j];
        // The inversion -I would also turn u onto its opposite, but its determinant is -1. The
        // determinant therefore has to be checked along with the image of u.
        const double det = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) - d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                           d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
        EXPECT_NEAR(det, 1.0, 1e-5);
        const double lu = std::hypot(u[0], u[1], u[2]), lv = std::hypot(v[0], v[1], v[2]);
        // The vectors of a pair may differ in length, so directions are compared: (0,0,2) and
        // (0,0,-1) are both reduced to unit length first.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR((r[i][0] * u[0] + r[i][1] * u[1] + r[i][2] * u[2]) / lu, v[i] / lv, 1e-6);
    }
    // Random pairs: the rotation turns the direction of u onto that of v.
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> x(-2, 2);
    for (int n = 0; n < 200; ++n) {
        const Vec3<float> u{x(rng), x(rng), x(rng)}, v{x(rng), x(rng), x(rng)};
        Mat3<float> r;
        float angle;
        // The axis and angle are optional outputs, and a null axis can be combined with a
        // requested angle.
        Rotation_Matrix_Between_Vectors(u, v, r, nullptr, &angle);
        const double lu = std::hypot(u[0], u[1], u[2]), lv = std::hypot(v[0], v[1], v[2]);
        for (int i = 0; i < 3; ++i) {
            const double ru = (r[i][0] * u[0] + r[i][1] * u[1] + r[i][2] * u[2]) / lu;
            EXPECT_NEAR(ru, v[i] / lv, 2e-5) << n;
        }
        const double cosine = (double(u[0]) * v[0] + double(u[1]) * v[1] + double(u[2]) * v[2]) / lu / lv;
        // The arc-cosine is steep near +1 and -1, so rounding is magnified for nearly parallel or
        // opposite vectors, and the angle gets a wider tolerance than the matrix.
        EXPECT_NEAR(angle, std::acos(cosine) / deg, 5e-3);
    }
}

TEST_F(Rotations, AxisAndAngleOfRotation) {
    Vec3<float> axis;
    float angle;
    Axis_And_Angle_Of_Rotation(Rotation_Matrix_Z(30, "D"), axis, angle);
    EXPECT_NEAR(angle, 30, 1e-4);
    EXPECT_NEAR(axis[0], 0, 1e-7);
    EXPECT_NEAR(axis[1], 0, 1e-7);
    // The returned axis is not a unit vector, and it points against the right-handed one: its
    // value is -2 sin(angle) n, which for 30 degrees about z is -1.
    EXPECT_NEAR(axis[2], -1, 1e-6);
    struct Case { Mat3<float> m; Vec3<float> axis; };
    // For a half turn the sine is zero, so -2 sin(angle) n would vanish. The matrix is then 2 n
    // n^T - I, and the expected axis is sqrt(2) n, with squared components equal to the diagonal
    // plus 1. In the second case the diagonal 0, 0, -1 gives 1, 1, 0, and the element m12 = +1
    // gives x and y the same sign.
    const Case half_turns[] = {
        {{{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {1.4142135f, 0, 0}},
        {{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, {1, 1, 0}},
        {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 1.4142135f, 0}},
        // About (0, 1, -1): the axis lies normal to x, and its signs come from the y row.
        {{{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}}, {0, 1, -1}},
        {{{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}}, {0, 1, 1}},
    };
    for (const Case& c : half_turns) {
        Axis_And_Angle_Of_Rotation(c.m, axis, angle);
        EXPECT_NEAR(angle, 180, 1e-4);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(axis[i], c.axis[i], 1e-6) << i;
    }
    // A turn of 179.5 degrees is no half turn: its axis comes from the skew part. (Beyond about
    // 179.97 degrees the cosine rounds to -1 in single precision and the turn reads as a half turn.)
    Axis_And_Angle_Of_Rotation(narrow(rodrigues({0, 0.6, 0.8}, 179.5 * deg)), axis, angle);
    EXPECT_NEAR(angle, 179.5, 0.03);
    // The axis is very short here: 2 sin(179.5 degrees) is about 0.01745, so the y component is
    // about -0.01047 and the z component about -0.01396.
    EXPECT_NEAR(axis[1], -2 * std::sin(179.5 * deg) * 0.6, 2e-6);
    EXPECT_NEAR(axis[2], -2 * std::sin(179.5 * deg) * 0.8, 2e-6);
    // Random rotations: the angle, and an axis of -2 sin(angle) n; half turns about random axes
    // give an axis parallel to n.
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> x(-1, 1), t(1, 179);
    for (int n = 0; n < 300; ++n) {
        // One axis in three lies in the xy plane. The vector is not of unit length, so the
        // expected components are divided by l, whereas rodrigues scales its own copy.
        const std::array<double, 3> u{x(rng), x(rng), n % 3 == 0 ? 0.0 : x(rng)};
        const double l = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        const double a = t(rng);
        Axis_And_Angle_Of_Rotation(narrow(rodrigues(u, a * deg)), axis, angle);
        EXPECT_NEAR(angle, a, 2e-2);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(axis[i], -2 * std::sin(a * deg) * u[i] / l, 1e-5);
        // Half turn: the axis is parallel to u (either sense; a non-zero first component positive).
        const std::array<double, 3> w{n % 2 ? 0.0 : u[0], u[1], u[2]};
        const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        Axis_And_Angle_Of_Rotation(narrow(rodrigues(w, pi)), axis, angle);
        ASSERT_NEAR(angle, 180, 1e-3);
        const double la = std::hypot(axis[0], axis[1], axis[2]);
        double cosine = 0;
        for (int i = 0; i < 3; ++i) cosine += axis[i] * w[i] / (la * lw);
        // Turning by 180 degrees about n or -n is the same rotation, so the cosine between the
        // axes may be +1 or -1.
        EXPECT_NEAR(std::fabs(cosine), 1.0, 1e-5) << n;
        EXPECT_NEAR(la, std::sqrt(2.0), 1e-5);
        // Tiny first components are left out because single precision can lose them: for a unit
        // axis with x = 1e-4 the first diagonal element is -1 + 2e-8, which rounds to -1 and reads
        // as x = 0.
        if (std::fabs(w[0]) > 1e-3) {
            EXPECT_GT(axis[0], 0.0f);
        }
    }
}
