// The domains contributing to an averaged reflection, the bisecting angles of the angle test,
// and the twin records of .int and .rej.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/maths/vector_products.hpp"
#include "tests/tools/hklmerge/hklmerge_fixture.hpp"

namespace {

using namespace Hklmerge;

// Fills the shared run state by hand with a twin law, a symmetry group and reflections, calls one
// phase of hklmerge, and reads the outcome back from the same state, the console or the closed
// output files. The twin law has to be in place before Domain_Contributions runs, because that
// call turns the given indices into each domain's indices and leaves one flag per domain: 1
// contributes, 0 does not fit, -1 is forbidden. The angle tests compare Bisecting_Angles_From_UB
// with a separate double-precision calculation, then use its angles to decide about non-integral
// indices. The last test follows the flags into the records of .int and .rej.
class Hklmerge_Domains : public hklmerge_test::Run_Fixture {
protected:
    // Domain 1 as measured, domain 2 turned about c, domain 3 with half the c axis.
    static void Three_Domain_Law(int type) {
        State().Twin.Twin_Law_Type = type;
        State().Twin.Number_Of_Domains = 3;
        State().Twin.Domain_Matrix[0] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        State().Twin.Domain_Matrix[1] = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
        State().Twin.Domain_Matrix[2] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}}};
        // The inverses lead from a domain's indices back to domain 1 and are derived from the
        // matrices, so a changed matrix needs this loop again. For domain 3 the factor 0.5 on l
        // becomes 2.
        for (int n = 0; n < 3; ++n)
            State().Twin.Domain_Inverse[std::size_t(n)] = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(State().Twin.Domain_Matrix[std::size_t(n)]);
    }
};

TEST_F(Hklmerge_Domains, FlagsOfTypeOne) {
    Three_Domain_Law(1);
    Symmetry_Group_Type none;
    struct Case {
        Vec3<float> hkl;
        std::array<int, 3> flags;
    };
    // Traced through the matrices, (1 2 3) is (2 -1 3) in domain 2 but (1 2 1.5) in domain 3,
    // hence 1, 1, 0. With l = 4 domain 3 gets (1 2 2) and all three contribute. h = 1.5 stays
    // fractional in every domain.
    const std::vector<Case> cases = {{{1, 2, 3}, {1, 1, 0}}, {{1, 2, 4}, {1, 1, 1}}, {{1.5f, 2, 4}, {0, 0, 0}}};
    for (const Case& c : cases) {
        Domain_Contributions(c.hkl, {0, 0, 0, 0}, none);
        for (std::size_t n = 0; n < 3; ++n) EXPECT_EQ(State().Domains.Domain_Flag[n], c.flags[n]) << n;
    }
    // Still holds the indices of the last case, (1.5 2 4): domain 2 takes (k, -h, l).
    EXPECT_EQ(State().Domains.Domain_Hkl[1], (Vec3<float>{2, -1.5f, 4}));
    // Absences of the domains' group mark -1 (fractional indices too, by the phase rule).
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21 21 21", State().Domain_Space_Group);
    // The screw axis along c forbids 00l with odd l. Domain 3 sees l = 0.5, which is marked -1
    // rather than 0: the absence outranks the failed integer test.
    Domain_Contributions({0, 0, 1}, {0, 0, 0, 0}, State().Domain_Space_Group);
    EXPECT_EQ(State().Domains.Domain_Flag, (std::array<int, Max_Domains>{-1, -1, -1}));
    // h00 with even h is allowed in domain 1, and domain 2 sees it as (0 -2 0), allowed by the
    // screw axis along b.
    Domain_Contributions({2, 0, 0}, {0, 0, 0, 0}, State().Domain_Space_Group);
    EXPECT_EQ(State().Domains.Domain_Flag[0], 1);
    EXPECT_EQ(State().Domains.Domain_Flag[1], 1);
}

// Bisecting angles computed here: z = UB h, 2theta = 2 asin(lambda |z| / 2), omega = theta,
// phi = atan2(z2, z1), chi = atan2(z3, sqrt(z1^2 + z2^2)).
std::array<double, 4> Bisecting(const Mat3<float>& ub, const Vec3<float>& h, double lambda) {
    double z[3];
    for (std::size_t i = 0; i < 3; ++i) z[i] = ub[i][0] * h[0] + ub[i][1] * h[1] + ub[i][2] * h[2];
    const double d = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    // Defined only while lambda * d does not exceed 2, so the vectors passed in must lie inside
    // the resolution sphere.
    const double theta = std::asin(lambda * d / 2) * 180 / M_PI;
    // The order is 2theta, omega, chi, phi, so phi is element 3 although chi is computed from the
    // same vector. The hypotenuse is never negative, which keeps chi between -90 and 90 degrees.
    return {2 * theta, theta, std::atan2(z[2], std::hypot(z[0], z[1])) * 180 / M_PI, std::atan2(z[1], z[0]) * 180 / M_PI};
}

TEST_F(Hklmerge_Domains, BisectingAngles) {
    // The matrix is not symmetric, so exchanging its rows and columns would change the angles.
    const Mat3<float> ub{{{0.12f, 0.05f, -0.02f}, {-0.04f, 0.15f, 0.03f}, {0.01f, -0.02f, 0.11f}}};
    for (const Vec3<float>& h : {Vec3<float>{1, 2, 3}, Vec3<float>{-2, 1, -1}, Vec3<float>{0, -3, 1}}) {
        const std::array<float, 4> a = Bisecting_Angles_From_UB(ub, h, 1.2f);
        const std::array<double, 4> e = Bisecting(ub, h, 1.2);
        for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(a[c], e[c], 2e-3) << c;
    }
    // A zero vector has no direction; the expected result is four zeros.
    EXPECT_EQ(Bisecting_Angles_From_UB(ub, {0, 0, 0}, 1.2f), (std::array<float, 4>{}));
    testing::internal::CaptureStdout();
    // Here z = (3, 2.8, 2) with length about 4.57, and 1.2 * 4.57 / 2 = 2.74 has no arcsine. Zeros
    // come back together with the message, so zeros alone do not tell this case from the origin.
    EXPECT_EQ(Bisecting_Angles_From_UB(ub, {20, 20, 20}, 1.2f), (std::array<float, 4>{}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " => Message Error:  => Reciprocal vector outside resolution sphere!\n");
}

TEST_F(Hklmerge_Domains, TypesTwoAndThreeWithTheAngleTest) {
    // Domain 2 of a doubled a axis: h/2 integral only for even h; otherwise the angles of the
    // nearest domain-2 reflection, taken back to domain 1, decide.
    State().Twin.Twin_Law_Type = 2;
    State().Twin.Number_Of_Domains = 2;
    State().Twin.Domain_Matrix[0] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    State().Twin.Domain_Matrix[1] = {{{0.5f, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    State().Twin.Domain_Inverse[1] = {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Symmetry_Group_Type none;
    Domain_Contributions({3, 1, 1}, {0, 0, 0, 0}, none);
    EXPECT_EQ(State().Domains.Domain_Flag[0], 1);
    EXPECT_EQ(State().Domains.Domain_Flag[1], 0);  // no UB matrix: no angle test
    State().Twin.Twin_UB_Given = true;
    State().Twin.Twin_UB_Matrix = {{{0.1f, 0, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}}};
    State().Twin.Twin_Wavelength = 1.0f;
    // nint(1.5, 1, 1) = (2, 1, 1) in domain 2 is (4, 1, 1) in domain 1.
    const std::array<float, 4> near = Bisecting_Angles_From_UB(State().Twin.Twin_UB_Matrix, {4, 1, 1}, 1.0f);
    Domain_Contributions({3, 1, 1}, near, none);
    EXPECT_EQ(State().Domains.Domain_Flag[1], 1);
    std::array<float, 4> off = near;
    // Only phi is moved; the other three angles still agree exactly, so one angle out of range is
    // enough to drop the domain.
    off[3] += 0.5f;  // not strictly within 0.5 degrees
    Domain_Contributions({3, 1, 1}, off, none);
    EXPECT_EQ(State().Domains.Domain_Flag[1], 0);
}

TEST_F(Hklmerge_Domains, TwinRecords) {
    Three_Domain_Law(1);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21 21 21", State().Domain_Space_Group);
    State().Twin.Domain_Space_Group_Symbol = "P 21 21 21";
    State().Reflections.Hkl[0] = {1, 2, 4};
    State().Reflections.Two_Theta[0] = 20;
    State().Reflections.Angle_2[0] = 10;
    State().Reflections.Hkl[1] = {0, 0, 1};
    State().Results.Number_Of_Groups = 2;
    // Group_First counts reflections from 1, while the arrays are indexed from 0: group 1 points
    // to Hkl[0].
    State().Groups.Group_First[0] = 1;
    State().Groups.Group_First[1] = 2;
    State().Groups.Mean_Intensity[0] = 123.5f;
    State().Groups.Mean_Sigma[0] = 4.25f;
    State().Groups.Dubious[0] = 1;
    State().Groups.Mean_Intensity[1] = 0.75f;
    State().Groups.Mean_Sigma[1] = 1;
    testing::internal::CaptureStdout();
    Write_Twin_Records();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n => Indices have been transformed according to TWIN commands \n");
    // Domain 3 sees (1 2 2) and domain 2 sees (2 -1 4). Their records come first with intensity
    // -1, and the measured values stand only in the closing record of domain 1.
    EXPECT_EQ(Closed_File(Int_Unit, "run.int"),
              "   1   2   2       -1.0000        0.0000    3\n"
              "   2  -1   4       -1.0000        0.0000    2\n"
              "   1   2   4      123.5000        4.2500    1   20.00   10.00    0.00    0.00 <- Dubious reflection\n");
    EXPECT_EQ(Closed_File(Rej_Unit, "run.rej"),
              "\n => LIST OF REJECTED REFLECTIONS FOR DOMAIN CONTRIBUTION:\n\n\n"
              " => Reflection:  0.00  0.00  1.00      0.75      1.00 has been rejected for the present TWIN LAW\n"
              "                Domain:  1    ->   0.00  0.00  1.00 Forbidden in P 21 21 21\n"
              "                Domain:  2    ->   0.00  0.00  1.00 Forbidden in P 21 21 21\n"
              "                Domain:  3    ->   0.00  0.00  0.50 Forbidden in P 21 21 21\n");
    // Only the second group is rejected, so the average is its own intensity.
    EXPECT_EQ(State().Domains.Domain_Rejected_Count, 1);
    EXPECT_FLOAT_EQ(State().Domains.Domain_Rejected_Average, 0.75f);
}

}  // namespace
