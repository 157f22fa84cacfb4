// Extended-object form factors against the textbook amplitudes of their shapes (computed here in
// double precision from the reciprocal basis of the cell and an orientation built from
// axis-angle rotations), their derivatives against central differences, the cached orientation
// with its listing entries, and an object atom summed by the nuclear structure factors.
#include <array>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/calc/object_form_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "refinement/setup/run_setup.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Object_Slot_Derivatives;
using cplx = std::complex<double>;
using V3 = std::array<double, 3>;
using M33 = std::array<V3, 3>;

constexpr double Pi = 3.141592653589793;
// Upper limit given to the array allocation and also the count of refined parameters in the
// fixture. Set_Object numbers slots from 1, and its longest list here has 13 values, so the
// numbers stay well inside 40.
constexpr int Parameters = 40;

// ---------------------------------------------------------------------------------------
// Geometry of the reference: the reciprocal basis from cross products of the cell's direct
// basis (the columns of its crystal-to-Cartesian matrix) and rotations from Rodrigues' formula.

V3 cross(const V3& a, const V3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Cartesian reciprocal vector of h (in 1/angstrom, without 2 pi).
V3 Reciprocal_Vector(const std::array<float, 3>& h) {
    // The matrix is read from the phase at each call, so a later Set_Cell reaches the reference
    // amplitudes without further steps. Column 0 holds the direct axis a, column 1 holds b and
    // column 2 holds c.
    const auto& m = Phase[0].Cell.Cr_Orth_cel;
    V3 a{}, b{}, c{};
    for (std::size_t i = 0; i < 3; ++i) {
        a[i] = m[i][0];
        b[i] = m[i][1];
        c[i] = m[i][2];
    }
    // The triple product a.(b x c) is the cell volume. Dividing the cross products by it gives
    // a*.a = 1 and a*.b = 0, so in a 5 x 6 x 7 orthogonal cell (0,0,2) has length 2/7.
    const double v = dot(a, cross(b, c));
    const V3 as = cross(b, c), bs = cross(c, a), cs = cross(a, b);
    V3 q{};
    for (std::size_t i = 0; i < 3; ++i) q[i] = (h[0] * as[i] + h[1] * bs[i] + h[2] * cs[i]) / v;
    return q;
}

// The axis must have unit length, since its components enter squared without being normalised. The
// loop fills the symmetric part and the six lines after it add the sine terms. For axis z this
// gives r[0][1] = -s and r[1][0] = s, a turn from x towards y.
M33 Rotation(const V3& axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    M33 r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i][j] = (i == j ? c : 0.0) + (1.0 - c) * axis[i] * axis[j];
    r[0][1] -= s * axis[2];
    r[0][2] += s * axis[1];
    r[1][0] += s * axis[2];
    r[1][2] -= s * axis[0];
    r[2][0] -= s * axis[1];
    r[2][1] += s * axis[0];
    return r;
}
M33 Times(const M33& a, const M33& b) {
    M33 c{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

// The scattering vector in the object's frame (rotated by phi about z, theta about y, chi about
// z) and its length Q = 4 pi sin(theta)/lambda = 2 pi |h*|.
struct Object_Q {
    // Components along the object's own axes, so n[2] is the cosine of the angle to the axis of a
    // cylinder or ellipsoid.
    V3 n;  // unit vector
    double q;
};
// The columns of m are the object's axes in Cartesian space. With theta = pi/2 and the other
// angles zero, the third column is (1,0,0), so the object's axis lies along x. Because chi turns
// about that axis, it leaves n[2] unchanged and has no effect on bodies of revolution. The
// reflection (0,0,0) is not allowed, as the length is a divisor.
Object_Q In_Object_Frame(const std::array<float, 3>& h, double phi, double theta, double chi) {
    const M33 m = Times(Times(Rotation({0, 0, 1}, phi), Rotation({0, 1, 0}, theta)), Rotation({0, 0, 1}, chi));
    const V3 g = Reciprocal_Vector(h);
    const double length = std::sqrt(dot(g, g));
    Object_Q out{};
    // The first index of m runs with the components of g, which applies the transposed matrix: g
    // is projected on each object axis instead of being turned with the object.
    for (std::size_t i = 0; i < 3; ++i) out.n[i] = (m[0][i] * g[0] + m[1][i] * g[1] + m[2][i] * g[2]) / length;
    out.q = 2.0 * Pi * length;
    return out;
}
// This is (sin(theta)/lambda)^2, a quarter of |h*|^2, the argument that the scattering-factor
// exponentials take. The tests get Q back from it as 4 pi sqrt(s2). For (0,0,2) with a 7 angstrom
// orthogonal axis it is 0.25 * 4/49 = 0.0204.
float S2_Of(const std::array<float, 3>& h) {
    const V3 g = Reciprocal_Vector(h);
    return float(0.25 * dot(g, g));
}

// Textbook amplitudes (Guinier & Fournet; Pedersen, Adv. Colloid Interface Sci. 70 (1997) 171).
double Uniform_Sphere(double x) { return 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x); }
double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(x) / x; }
// Ellipsoid of revolution with semi-axes R, R, eps R: V Phi(Q R sqrt(sin^2 + eps^2 cos^2)).
double Ellipsoid(double q, double r, double eps, double cos_theta) {
    // For eps = 1 the root is 1 whatever the direction, and the ellipsoid becomes a sphere of
    // radius R. The argument must not be zero, because Uniform_Sphere divides by its cube.
    const double x = q * r * std::sqrt(1.0 - cos_theta * cos_theta + eps * eps * cos_theta * cos_theta);
    return 4.0 * Pi / 3.0 * eps * r * r * r * Uniform_Sphere(x);
}
// Cylinder of radius R and height 2H along z: V [2 J1(x)/x] [sin y / y].
double Cylinder(double q, double r, double h, const V3& n) {
    // The height is 2H, so the axial phase uses the half-height h and the volume below uses 2h.
    const double x = q * r * std::sqrt(n[0] * n[0] + n[1] * n[1]), y = q * h * n[2];
    // J1(x)/x tends to 1/2 at x = 0, so the bracket tends to 1. The test for zero is needed when
    // the scattering vector lies along the axis, where the quotient is 0/0.
    const double bessel = x == 0.0 ? 1.0 : 2.0 * std::cyl_bessel_j(1.0, x) / x;
    return Pi * r * r * 2.0 * h * bessel * Sinc(y);
}
// Box of half-edges X, Y, Z: 8 X Y Z times the three sinc factors.
double Box(double q, const V3& edge, const V3& n) {
    // A vector in a coordinate plane makes a sinc argument zero, and Sinc returns 1 there. A zero
    // edge makes the whole product zero through the volume.
    return 8.0 * edge[0] * edge[1] * edge[2] * Sinc(q * edge[0] * n[0]) * Sinc(q * edge[1] * n[1]) * Sinc(q * edge[2] * n[2]);
}
// Shell between radii r2 < r1: the radial integral of 4 pi r^2 sin(Qr)/(Qr) by Simpson's rule.
double Shell_By_Quadrature(double q, double r1, double r2) {
    // Simpson's rule needs an even number of intervals. The weights then run 1, 4, 2, ..., 4, 1
    // and the sum is multiplied by a third of the step. Between 3.2 and 5.0 the step is 0.0009.
    const int n = 2000;
    const double step = (r1 - r2) / n;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double r = r2 + i * step;
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        sum += w * 4.0 * Pi * r * r * Sinc(q * r);
    }
    return sum * step / 3.0;
}

// X-ray record 1 (a light atom with anomalous terms) as the reference forms it.
const std::array<float, 9> Record_Coefficients = {6.905f, 1.468f, 5.203f, 22.21f, 1.438f, 0.254f, 1.586f, 56.17f, 0.867f};
// The dispersion terms are kept apart from the coefficient sum because the object types use them
// differently: the anomalous type replaces both, and the shell scales only the first.
constexpr float Record_Dfp = 0.32f, Record_Dfpp = 0.56f, Record_Z = 16.0f;
double Coefficient_Sum(double s2) {
    // The coefficients are stored as pairs of amplitude and exponent followed by a constant in
    // place 8. At s2 = 0 the sum is 6.905 + 5.203 + 1.438 + 1.586 + 0.867 = 15.999, close to the
    // atomic number 16.
    const auto& c = Record_Coefficients;
    double f = c[8];
    for (std::size_t i = 0; i < 4; ++i) f += c[2 * i] * std::exp(-double(c[2 * i + 1]) * s2);
    return f;
}

// ---------------------------------------------------------------------------------------

struct Object_Model : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        // The limits are set after the defaults are reset and before the arrays are allocated.
        // TearDown goes the other way and releases the arrays while the limits still hold.
        Refinement_Limits = {10, 8, Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        // A nonzero parameter count, Cry = 0 and a phase that has atom codes are together the
        // state in which derivatives are formed. A test further down switches each of the three
        // off in turn.
        Job.N_Refined_Parameters = Parameters;
        Job.Cry = 0;
        Job.Current_Cycle = 1;
        Phase[0].Intensity_Multiplier = 1;
        Phase[0].Structure_Factor_Multiplier = 1.0f;
        Phase[0].Phase_Without_Atom_Codes = false;
        // In a monoclinic cell a* is not parallel to a, nor c* to c, so a mix-up of direct and
        // reciprocal axes would change the factors. The tests of special directions replace this
        // cell by an orthogonal one.
        Set_Cell({5.1f, 6.3f, 7.7f}, {90.0f, 104.5f, 90.0f});
        Scattering_Factor_Entry& e = Per_Pattern_Block[0].Scattering_Factor[0];
        e.Coefficients = Record_Coefficients;
        e.Dfp = Record_Dfp;
        e.Dfpp = Record_Dfpp;
        e.Atomic_Number = Record_Z;
        Per_Pattern_Block[0].Species_Count = 1;
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    // Writes the cell of the phase directly, so a test can change it between evaluations.
    static void Set_Cell(const LTMD::Vec3<float>& lengths, const LTMD::Vec3<float>& angles) {
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, Phase[0].Cell, "A");
    }
    // Atom `atom` (1-based) of type typ with the slot values given from slot 19 on, every one
    // of them refined.
    static Atom_Record& Set_Object(int atom, const std::string& typ, const std::vector<float>& from_19) {
        Atom_Record& a = Atom[std::size_t(atom - 1)];
        a.Atom = typ.substr(0, 2) + "1";
        a.Typ = typ;
        a.N_t = 4;
        a.Param[4] = 1.0f;
        // Slot numbers count from 1 and Param counts from 0, so slot 19 is Param[18]. Slots beyond
        // the given list keep the values and codes of an earlier call for the same atom.
        for (std::size_t m = 0; m < from_19.size(); ++m) a.Param[18 + m] = from_19[m];
        for (std::size_t m = 18; m < 18 + from_19.size(); ++m) {
            // Slot 19 becomes parameter 1 and slot 31 becomes parameter 13. Several atoms share
            // these numbers, which does not disturb the direct tests because the form-factor
            // routines return derivatives by slot, not by parameter number.
            a.Param_Number[m] = int(m) - 17;
            a.Code[m] = 1.0f;
        }
        // A negative species marks an atom whose factor comes from an object routine, and its
        // magnitude still names the scattering record, here record 1. An ordinary atom has the
        // positive number.
        a.Pattern_Species[0][0] = -1;
        return a;
    }
    struct Result {
        cplx value;
        // Both arrays start at zero, so a slot that the routine leaves alone reads as a zero
        // derivative.
        Object_Slot_Derivatives dr{}, di{};
    };
    static Result Evaluate(int atom, const std::array<float, 3>& h) {
        Result r;
        float re = 0.0f, im = 0.0f;
        // The harmonic object has a routine of its own; the other types share one. Both are called
        // with the same arguments, so the tests need not tell them apart.
        const Refinement_Calc::Object_Factor_Routine routine =
            Atom[std::size_t(atom - 1)].Typ == "SASH" ? Refinement_Calc::Object_Routines.Object_Harmonic_Form_Factor
                                                      : Refinement_Calc::Object_Routines.Object_Form_Factor;
        routine(Refinement_Model::Process_Job, 1, 1, -1, atom, S2_Of(h), h, re, im, r.dr, r.di);
        r.value = cplx(re, im);
        return r;
    }
    // Every coded slot's derivative against the central difference of the factor.
    static void Expect_Derivatives(int atom, const std::array<float, 3>& h, const std::string& what) {
        Atom_Record& a = Atom[std::size_t(atom - 1)];
        // The analytic derivatives are taken once, before a slot is shifted. The evaluations
        // inside the loop use only the factor's value.
        const Result r = Evaluate(atom, h);
        for (std::size_t m = 18; m < 64; ++m) {
            if (a.Param_Number[m] == 0) continue;
            const float keep = a.Param[m];
            // The step is relative for large values and absolute for small ones: 0.0055 for a
            // half-height of 5.5, but 0.001 for a density of 0.3 and for a slot that holds zero.
            const float step = 1.0e-3f * std::max(std::fabs(keep), 1.0f);
            const float high = keep + step, low = keep - step;
            a.Param[m] = high;
            const cplx up = Evaluate(atom, h).value;
            a.Param[m] = low;
            const cplx down = Evaluate(atom, h).value;
            a.Param[m] = keep;
            // The divisor is the distance between the two values as stored. In single precision it
            // can differ from twice the step, and that rounding would otherwise enter the numeric
            // derivative.
            const cplx numeric = (up - down) / (double(high) - double(low));
            // The factor's own size is part of the tolerance because the difference of two
            // single-precision factors carries rounding in proportion to it. With a factor of 10
            // and a zero derivative the allowance is about 0.01, and when both are zero it is
            // 1e-6.
            const double scale = 1.0e-3 * (std::abs(numeric) + std::abs(r.value) + 1.0e-3);
            EXPECT_NEAR(r.dr[m], numeric.real(), scale) << what << " slot " << m + 1;
            EXPECT_NEAR(r.di[m], numeric.imag(), scale) << what << " slot " << m + 1;
        }
    }
};

// The zero reflection is left out because its direction is undefined. Negative and mixed indices
// are included because h and l are coupled in the monoclinic cell.
const std::vector<std::array<float, 3>> Reflections = {{1, 0, 0}, {1, 2, 3}, {-2, 1, 4}, {0, 0, 2}, {3, -1, 2}};

// Atoms 1, 2 and 4 differ only in the third slot, which selects the radial profile. The first slot
// is the radius and the second the scale.
TEST_F(Object_Model, Spheres_And_Shells_Follow_Their_Radial_Factors) {
    Set_Object(1, "SPHE", {4.3f, 2.5f, 1.0f});
    Set_Object(2, "SPHE", {4.3f, 2.5f, 2.0f});
    Set_Object(3, "SPHS", {6.1f, 0.7f});
    Set_Object(4, "SPHE", {4.3f, 2.5f, 3.0f});
    for (const auto& h : Reflections) {
        const double s2 = S2_Of(h), q = 4.0 * Pi * std::sqrt(s2), x = q * 4.3;
        EXPECT_NEAR(Evaluate(1, h).value.real(), 2.5 * Uniform_Sphere(x), 2e-6);
        // This is the transform of a density that falls as (1 - r/R)^2, normalised to 1 at x = 0.
        // The bracket starts as x^5/60, which the factor 60 and the fifth power cancel.
        const double g = 60.0 * (2.0 * x + x * std::cos(x) - 3.0 * std::sin(x)) / std::pow(x, 5);
        EXPECT_NEAR(Evaluate(2, h).value.real(), 2.5 * g, 2e-6);
        const cplx shell = Evaluate(3, h).value;
        // The scale and the sinc act on the real part only. The imaginary part stays at the
        // record's 0.56 whatever the radius.
        EXPECT_NEAR(shell.real(), (Coefficient_Sum(s2) + Record_Dfp) * 0.7 * Sinc(q * 6.1), 2e-5);
        EXPECT_NEAR(shell.imag(), Record_Dfpp, 1e-7);
        // A profile other than 1 or 2 leaves the point factor.
        EXPECT_EQ(Evaluate(4, h).value, cplx(1.0, 0.0));
    }
    // x -> 0: the sphere profiles tend to their scale, the shell to f_sp(0) times its scale.
    for (float r : {1.0e-3f, 1.0e-6f, 0.0f}) {
        // At r = 1e-3 and reflection (1,0,0), x is about 1.3e-3. The bracket of the second profile
        // is then near 6e-17 but is the remainder of terms near 3e-3, far below what single
        // precision resolves. At r = 0 the quotient is 0/0. The factor must therefore come from
        // its limit, not from the quotient.
        Atom[0].Param[18] = Atom[1].Param[18] = Atom[2].Param[18] = r;
        const Result one = Evaluate(1, {1, 0, 0}), two = Evaluate(2, {1, 0, 0}), shell = Evaluate(3, {1, 0, 0});
        EXPECT_NEAR(one.value.real(), 2.5, 1e-5);
        EXPECT_NEAR(two.value.real(), 2.5, 1e-5);
        EXPECT_NEAR(shell.value.real(), (Coefficient_Sum(S2_Of({1, 0, 0})) + Record_Dfp) * 0.7, 1e-4);
        for (const Result* res : {&one, &two, &shell})
            for (float d : res->dr) EXPECT_TRUE(std::isfinite(d));
    }
}

TEST_F(Object_Model, Anomalous_Atom_Replaces_The_Records_Terms) {
    Set_Object(1, "ANOM", {0.0f, 0.0f});
    const std::array<float, 3> h = {1, 2, 3};
    const double s2 = S2_Of(h);
    // With both slots at zero the result is the bare coefficient sum. This shows that the record's
    // own 0.32 and 0.56 are dropped and not added to the slot values.
    EXPECT_NEAR(Evaluate(1, h).value.real(), Coefficient_Sum(s2), 1e-5);
    EXPECT_EQ(Evaluate(1, h).value.imag(), 0.0);
    Atom[0].Param[18] = -1.25f;
    Atom[0].Param[19] = 3.5f;
    const Result r = Evaluate(1, h);
    EXPECT_NEAR(r.value.real(), Coefficient_Sum(s2) - 1.25, 1e-5);
    EXPECT_NEAR(r.value.imag(), 3.5, 1e-7);
    // The two slots enter the factor additively, one in the real and one in the imaginary part, so
    // these derivatives are exactly 1 and can be compared without a tolerance.
    EXPECT_EQ(r.dr[18], 1.0f);
    EXPECT_EQ(r.di[19], 1.0f);
    // The electron form does not apply to it.
    Per_Pattern_Block[0].Phase[0].Jtyp = 4;
    EXPECT_NEAR(Evaluate(1, h).value.real(), Coefficient_Sum(s2) - 1.25, 1e-5);
    // Orbital and multipole types keep the point factor.
    for (const char* typ : {"MULT", "DIPO", "QUAD", "HXAP", "DISP", "MPOL", "OCTU"}) {
        // Atom 2 is reused for each type. The lists have equal length, so nothing is left over
        // from the type before.
        Set_Object(2, typ, {1.0f, 2.0f, 3.0f});
        const Result o = Evaluate(2, h);
        EXPECT_EQ(o.value, cplx(1.0, 0.0)) << typ;
        for (float d : o.dr) EXPECT_EQ(d, 0.0f);
    }
}

// Orientation angles phi, theta, chi in slots 26..28, densities in 29..31.
std::vector<float> Shape_Slots(std::vector<float> dimensions, std::array<float, 3> angles, std::vector<float> densities) {
    // Padding to seven values puts the angles in slots 26 to 28 whatever the number of dimensions;
    // more than seven would be cut off. A cylinder with three dimensions and two densities gives 7
    // + 3 + 2 = 12 values, filling slots 19 to 30. The argument is a copy, so the caller's list is
    // not changed.
    dimensions.resize(7, 0.0f);
    dimensions.insert(dimensions.end(), angles.begin(), angles.end());
    dimensions.insert(dimensions.end(), densities.begin(), densities.end());
    return dimensions;
}

TEST_F(Object_Model, Ellipsoids_Cylinders_And_Boxes_Match_Their_Textbook_Amplitudes) {
    const std::array<float, 3> angles = {0.7f, 1.1f, -0.4f};
    // Three ellipsoids of ratio 1.6; a shell made as the difference of two spheres (ratio 1).
    Set_Object(1, "ELLI", Shape_Slots({4.0f, 2.5f, 1.2f, 1.6f}, angles, {1.0f, -0.6f, 0.3f}));
    // With ratio 1 and densities 1 and -1 the two ellipsoids leave a shell between 3.2 and 5.0.
    // That shell can be checked by the radial integral, which does not depend on the closed sphere
    // formula.
    Set_Object(2, "ELLI", Shape_Slots({5.0f, 3.2f, 0.0f, 1.0f}, angles, {1.0f, -1.0f, 0.0f}));
    // The inner radius comes first, with its density in slot 29, and the outer radius second, with
    // its density in slot 30. The negative inner density hollows out the cylinder. The third value
    // is the half-height common to both.
    Set_Object(3, "CYLI", Shape_Slots({2.1f, 3.4f, 5.5f}, angles, {-1.0f, 1.0f}));
    // The first three half-edges are the outer box and the next three the inner one, each box with
    // its own density.
    Set_Object(4, "PARA", Shape_Slots({2.5f, 1.5f, 3.5f, 1.1f, 0.8f, 0.6f}, angles, {1.0f, -0.5f}));
    for (const auto& h : Reflections) {
        const Object_Q o = In_Object_Frame(h, angles[0], angles[1], angles[2]);
        const double elli = Ellipsoid(o.q, 4.0, 1.6, o.n[2]) - 0.6 * Ellipsoid(o.q, 2.5, 1.6, o.n[2]) +
                            0.3 * Ellipsoid(o.q, 1.2, 1.6, o.n[2]);
        // The allowance is 1e-5 of the volume of a sphere of radius 4, since 64 is 4 cubed. That
        // makes about 0.0027, in the units of the factor itself.
        const double scale = 1e-5 * 4.0 * Pi / 3.0 * 64.0;
        EXPECT_NEAR(Evaluate(1, h).value.real(), elli, scale);
        EXPECT_NEAR(Evaluate(2, h).value.real(), Shell_By_Quadrature(o.q, 5.0, 3.2), scale * 2.0);
        // The cylinder factor of this kind is half the amplitude of the uniform cylinder.
        const double cyli = 0.5 * (Cylinder(o.q, 3.4, 5.5, o.n) - Cylinder(o.q, 2.1, 5.5, o.n));
        EXPECT_NEAR(Evaluate(3, h).value.real(), cyli, 1e-5 * Pi * 3.4 * 3.4 * 11.0);
        const double para = Box(o.q, {2.5, 1.5, 3.5}, o.n) - 0.5 * Box(o.q, {1.1, 0.8, 0.6}, o.n);
        EXPECT_NEAR(Evaluate(4, h).value.real(), para, 1e-5 * 8.0 * 2.5 * 1.5 * 3.5);
        // These shapes take no dispersion term from the record, so the imaginary part is compared
        // with zero exactly.
        for (int atom = 1; atom <= 4; ++atom) EXPECT_EQ(Evaluate(atom, h).value.imag(), 0.0);
    }
}

// Along and across the axis of a cylinder, and in the coordinate planes of a box, the factors
// take their limits (the quotient forms would divide by zero there).
TEST_F(Object_Model, Degenerate_Directions_Take_The_Limits) {
    // An orthogonal cell with zero orientation angles lines up the object's axes with the
    // reciprocal axes, so simple indices give the special directions.
    Set_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    Set_Object(1, "CYLI", Shape_Slots({0.0f, 2.0f, 3.0f}, {0, 0, 0}, {0.0f, 1.0f}));
    // The second box has density 1 but no edges, so it must add nothing while its sinc factors are
    // taken at argument zero.
    Set_Object(2, "PARA", Shape_Slots({2.0f, 1.5f, 1.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f}));
    Set_Object(3, "ELLI", Shape_Slots({2.0f, 0.0f, 0.0f, 0.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}));
    struct Row {
        std::array<float, 3> h;
        const char* what;
    };
    for (const Row& row : {Row{{0, 0, 1}, "along the axis"}, Row{{1, 0, 0}, "across the axis"},
                           Row{{1, 1, 0}, "in the xy plane"}, Row{{0, 2, 3}, "in the yz plane"}}) {
        const Object_Q o = In_Object_Frame(row.h, 0, 0, 0);
        const Result c = Evaluate(1, row.h), p = Evaluate(2, row.h), e = Evaluate(3, row.h);
        EXPECT_NEAR(c.value.real(), 0.5 * Cylinder(o.q, 2.0, 3.0, o.n), 1e-4) << row.what;
        // A box of zero edges has no volume.
        EXPECT_NEAR(p.value.real(), Box(o.q, {2.0, 1.5, 1.0}, o.n), 1e-4) << row.what;
        // A flat ellipsoid (ratio 0) has no volume; its empty shells give nothing.
        EXPECT_EQ(e.value.real(), 0.0) << row.what;
        // A zero radius, edge or direction cosine can also become a divisor in the derivatives.
        // They are checked for being finite even where the factor itself is zero.
        for (const Result* r : {&c, &p, &e})
            for (float d : r->dr) EXPECT_TRUE(std::isfinite(d)) << row.what;
    }
}

TEST_F(Object_Model, Derivatives_Of_Every_Object_Parameter_Match_Central_Differences) {
    const std::array<float, 3> angles = {0.7f, 1.1f, -0.4f};
    Set_Object(1, "ELLI", Shape_Slots({4.0f, 2.5f, 1.2f, 1.6f}, angles, {1.0f, -0.6f, 0.3f}));
    Set_Object(2, "CYLI", Shape_Slots({2.1f, 3.4f, 5.5f}, angles, {-1.0f, 1.0f}));
    Set_Object(3, "PARA", Shape_Slots({2.5f, 1.5f, 3.5f, 1.1f, 0.8f, 0.6f}, angles, {1.0f, -0.5f}));
    Set_Object(4, "SPHE", {4.3f, 2.5f, 1.0f});
    Set_Object(5, "SPHE", {4.3f, 2.5f, 2.0f});
    Set_Object(6, "SPHS", {6.1f, 0.7f});
    Set_Object(7, "ANOM", {-1.25f, 3.5f});
    Set_Object(8, "SASH", {3.1f, 1.7f, 0.9f, -0.6f, 0.45f, 0.3f});
    Job.Sash_Count = 1;
    // The matrix is orthonormal, as 0.8 squared plus 0.6 squared is 1, and turns the harmonics
    // about z. The derivatives are thus tested away from the identity orientation, with terms up
    // to order 3 and with nonzero m.
    Job.Sash[0] = {"ylmp", 4, {{{0, 0, 1}, {1, 0, 1}, {2, 1, 1}, {3, 2, 0}}}, {{{0.8f, 0.6f, 0}, {-0.6f, 0.8f, 0}, {0, 0, 1}}}};
    // Counts from 1 and picks the harmonic set for this atom. With Sash_Count at 1, no other set
    // is available.
    Atom[7].Spc = 1;
    // The profile is a selector, not a continuous quantity. Shifting it from 1 to 1.001 would
    // leave the chosen profile and give no meaningful difference, so its number is cleared and
    // Expect_Derivatives passes over it.
    for (auto& a : Atom) a.Param_Number[20] = a.Typ == "SPHE" ? 0 : a.Param_Number[20];  // the profile
    for (const auto& h : Reflections)
        for (int atom = 1; atom <= 8; ++atom) Expect_Derivatives(atom, h, Atom[std::size_t(atom - 1)].Typ);
    // The same along a cylinder axis and in a box plane.
    Set_Cell({5.0f, 6.0f, 7.0f}, {90.0f, 90.0f, 90.0f});
    for (int atom = 1; atom <= 3; ++atom) {
        Atom_Record& a = Atom[std::size_t(atom - 1)];
        // With the angles at zero, (0,0,2) runs along the object's axis and (1,2,0) lies across
        // it. The shift of theta goes to both sides of the special direction, so the central
        // difference straddles the limit form.
        a.Param[25] = a.Param[26] = a.Param[27] = 0.0f;
        Expect_Derivatives(atom, {0, 0, 2}, a.Typ + " along z");
        Expect_Derivatives(atom, {1, 2, 0}, a.Typ + " in the xy plane");
    }
}

TEST_F(Object_Model, Derivatives_Only_When_Wanted_And_Only_For_Coded_Slots) {
    Set_Object(1, "CYLI", Shape_Slots({2.1f, 3.4f, 5.5f}, {0.7f, 1.1f, -0.4f}, {-1.0f, 1.0f}));
    // The slot keeps its value and loses only its parameter number. The factor still depends on
    // it, but its derivative has to stay zero.
    Atom[0].Param_Number[19] = 0;  // Rext not refined
    Result r = Evaluate(1, {1, 2, 3});
    EXPECT_EQ(r.dr[19], 0.0f);
    EXPECT_NE(r.dr[18], 0.0f);
    EXPECT_NE(r.dr[26], 0.0f);
    const float value = float(r.value.real());
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they act on the
        // global job and phase.
        void (*change)(bool on);
    };
    for (const Row& row : {Row{"|Cry| = 2", [](bool on) { Job.Cry = on ? 2 : 0; }},
                           Row{"no refined parameters", [](bool on) { Job.N_Refined_Parameters = on ? 0 : Parameters; }},
                           Row{"phase without atom codes", [](bool on) { Phase[0].Phase_Without_Atom_Codes = on; }}}) {
        row.change(true);
        r = Evaluate(1, {1, 2, 3});
        // The switch is undone before the checks, so the next row starts from the common state and
        // tests its own switch alone.
        row.change(false);
        // The comparison is exact: leaving out the derivatives must not change the arithmetic of
        // the factor.
        EXPECT_EQ(float(r.value.real()), value) << row.what;
        for (float d : r.dr) EXPECT_EQ(d, 0.0f) << row.what;
    }
}

// Once an object's orientation is kept and the harmonic scratch has grown, a call allocates nothing.
TEST_F(Object_Model, A_Call_Allocates_Nothing) {
    const std::array<float, 3> angles = {0.7f, 1.1f, -0.4f};
    Set_Object(1, "ELLI", Shape_Slots({4.0f, 2.5f, 1.2f, 1.6f}, angles, {1.0f, -0.6f, 0.3f}));
    Set_Object(2, "CYLI", Shape_Slots({2.1f, 3.4f, 5.5f}, angles, {-1.0f, 1.0f}));
    Set_Object(3, "PARA", Shape_Slots({2.5f, 1.5f, 3.5f, 1.1f, 0.8f, 0.6f}, angles, {1.0f, -0.5f}));
    Set_Object(4, "SPHS", {6.1f, 0.7f});
    Set_Object(5, "SASH", {3.1f, 1.7f, 0.9f, -0.6f, 0.45f});
    Job.Sash_Count = 1;
    Job.Sash[0] = {"ylmp", 3, {{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
    Atom[4].Spc = 1;
    // A first round lets each object fill its kept orientation and lets the harmonic work space
    // grow to its size. The cycle does not change afterwards, so the counted loop finds both in
    // place.
    for (int atom = 1; atom <= 5; ++atom) Evaluate(atom, {1, 2, 3});
    // The count is taken after the first round and covers the entire loop, so an allocation added
    // to Evaluate or to its Result would also make the test fail.
    const long long before = benchmark_support::Allocations.load();
    for (const auto& h : Reflections)
        for (int atom = 1; atom <= 5; ++atom) Evaluate(atom, h);
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
}

// Real spherical harmonics normalised over the sphere, orders 0, 1, 2 with m = 0.
TEST_F(Object_Model, Harmonic_Object_Sums_Its_Terms) {
    Set_Object(1, "SASH", {3.1f, 1.7f, 0.9f, -0.6f, 0.45f});
    Job.Sash_Count = 1;
    Job.Sash[0] = {"ylmp", 3, {{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
    Atom[0].Spc = 1;
    for (const auto& h : Reflections) {
        const double s2 = S2_Of(h), q = 4.0 * Pi * std::sqrt(s2), x = q * 3.1;
        const V3 g = Reciprocal_Vector(h);
        // The set carries the identity matrix, so the polar angle of the harmonics is measured
        // from the Cartesian z axis, and with m = 0 only its cosine matters.
        const double u = g[2] / std::sqrt(dot(g, g));
        const double y0 = 0.5 / std::sqrt(Pi), y1 = std::sqrt(3.0 / (4.0 * Pi)) * u,
                     y2 = std::sqrt(5.0 / (16.0 * Pi)) * (3.0 * u * u - 1.0);
        // The terms carry the factor i^l, that is 1, i and -1 for l = 0, 1, 2. This is why the
        // coefficient +0.45 appears here with a minus sign. The sum is complex even for real
        // coefficients.
        const cplx t = 0.9 * y0 * std::sph_bessel(0, x) + cplx(0, 1) * (-0.6) * y1 * std::sph_bessel(1, x) -
                       0.45 * y2 * std::sph_bessel(2, x);
        // The prefactor 2 sqrt(pi) cancels y0 = 1/(2 sqrt(pi)). A single term with l = 0 and
        // coefficient 1 therefore gives the plain shell factor, as the reduced case below uses.
        const cplx expected = 2.0 * std::sqrt(Pi) * 1.7 * cplx(Coefficient_Sum(s2) + Record_Dfp, Record_Dfpp) * t;
        const cplx got = Evaluate(1, h).value;
        EXPECT_NEAR(got.real(), expected.real(), 2e-5 * std::abs(expected) + 1e-6);
        EXPECT_NEAR(got.imag(), expected.imag(), 2e-5 * std::abs(expected) + 1e-6);
    }
    // A single l = 0 term: S (f + i f'') c1 j0(QR); a set number outside the sets keeps 1.
    Job.Sash[0].Ncoef = 1;
    const std::array<float, 3> h = {1, 2, 3};
    const double s2 = S2_Of(h), x = 4.0 * Pi * std::sqrt(s2) * 3.1;
    const cplx single = 1.7 * cplx(Coefficient_Sum(s2) + Record_Dfp, Record_Dfpp) * 0.9 * std::sph_bessel(0, x);
    EXPECT_NEAR(std::abs(Evaluate(1, h).value - single), 0.0, 1e-5 * std::abs(single));
    // Set 2 lies beyond Sash_Count, so the factor falls back to the point value 1.
    Atom[0].Spc = 2;
    EXPECT_EQ(Evaluate(1, h).value, cplx(1.0, 0.0));
}

// The orientation is kept per cycle: its listing entry appears on the object's first call of a
// cycle, with the values of that cycle, under a banner written once.
TEST_F(Object_Model, Listing_Entry_Once_Per_Object_And_Cycle) {
    const auto path = std::filesystem::temp_directory_path() / "object_form_factors_listing.out";
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    // The unit may still be connected to another file, so it is closed before being opened on the
    // temporary one.
    runtime::Close(Listing_Unit);
    ASSERT_TRUE(runtime::Open(Listing_Unit, path.string(), o).ok());
    Set_Object(1, "CYLI", Shape_Slots({2.1f, 3.4f, 5.5f}, {0.7f, 1.1f, -0.4f}, {-1.0f, 1.0f}));
    Atom[0].Atom = "Cy1";
    Atom[0].Param[0] = 0.25f;
    // The other tests of this fixture run in cycle 1. Cycles 11 and 12 keep an orientation left by
    // one of them from passing as current here.
    Job.Current_Cycle = 11;
    const float before = float(Evaluate(1, {1, 2, 3}).value.real());
    // A second reflection in the same cycle uses the kept orientation and must not add an entry.
    Evaluate(1, {2, 0, 1});
    Atom[0].Param[26] = 0.3f;  // theta changed within the cycle: taken up, not listed again
    const float within = float(Evaluate(1, {1, 2, 3}).value.real());
    EXPECT_NE(before, within);
    Job.Current_Cycle = 12;
    Evaluate(1, {1, 2, 3});
    // The file is closed before it is read, so that the entries written so far are in it.
    runtime::Close(Listing_Unit);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(path);
    int banners = 0, entries = 0;
    std::vector<std::string> angles;
    for (const std::string& l : lines) {
        banners += l == "Form factor option";
        // Searching backwards from position 0 matches only at the start of the line, so this
        // counts lines that begin with the label. The comparison adds 0 or 1.
        entries += l.rfind(" ==> Cy1", 0) == 0;
        if (l.find("Th.=") != std::string::npos) angles.push_back(l);
    }
    EXPECT_LE(banners, 1);  // written once per run: an earlier test may have written it
    // Four evaluations give two entries, one for cycle 11 and one for cycle 12.
    EXPECT_EQ(entries, 2);
    ASSERT_EQ(angles.size(), 2u);
    // The entry of cycle 11 shows the theta of its first call, 1.1. The changed value 0.3 first
    // appears in the entry of cycle 12, although the factor had already followed it.
    EXPECT_NE(angles[0].find("1.10000"), std::string::npos) << angles[0];
    EXPECT_NE(angles[1].find("0.30000"), std::string::npos) << angles[1];
    for (const std::string& l : lines)
        if (l.rfind(" ==> Cy1", 0) == 0) {
            EXPECT_NE(l.find("0.25000"), std::string::npos) << l;
        }
}

TEST_F(Object_Model, Object_Past_The_Cache_Stops_The_Run) {
    Screen_Message_Capture screen;
    // The atom number itself exceeds the 100 places for kept orientations; it does not take 101
    // objects in use to reach the limit.
    Set_Object(101, "PARA", Shape_Slots({2.5f, 1.5f, 3.5f, 1.1f, 0.8f, 0.6f}, {0, 0, 0}, {1.0f, -0.5f}));
    EXPECT_THROW(Evaluate(101, {1, 2, 3}), Refinement_Model::Refinement_Stop);
    ASSERT_GE(screen.Lines().size(), 2u);
    EXPECT_NE(screen.Lines()[0].find("Number of objects greater than the maximum:"), std::string::npos);
    EXPECT_NE(screen.Lines()[0].find("100"), std::string::npos);
    EXPECT_NE(screen.Lines()[1].find(" Too many form factors"), std::string::npos);
    // A sphere on that atom needs no cache.
    Set_Object(101, "SPHE", {4.3f, 2.5f, 1.0f});
    EXPECT_NO_THROW(Evaluate(101, {1, 2, 3}));
}

// ---------------------------------------------------------------------------------------
// An object atom and an ordinary atom in a phase of two operators, through the nuclear
// structure factors.

struct Operator {
    std::array<std::array<int, 3>, 3> r;
    std::array<float, 3> t;
};
// The second operator maps (x, y, z) to (-x, y + 1/2, -z + 1/2), a twofold screw along b. It maps
// the fixture's monoclinic cell onto itself.
const std::vector<Operator> Two_Fold = {{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
                                        {{{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0, 0.5f, 0.5f}}};

void Set_Phase_Operators() {
    namespace sg = LTMD_Space_Group_Operations;
    Phase[0].Nsym = int(Two_Fold.size());
    Phase[0].Cen = 1;
    for (std::size_t k = 0; k < Two_Fold.size(); ++k) {
        LTMD::Mat3<int> m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = Two_Fold[k].r[std::size_t(i)][std::size_t(j)];
        int index = 0;
        // The phase stores a rotation as its index in the table of reference rotations, not as a
        // matrix. An index of zero means that no entry matched. The assertion leaves only this
        // helper, which is why the helper returns nothing.
        sg::Reference_Rotation_Index(m, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
        ASSERT_NE(index, 0);
        Phase[0].Operator_Rotation[k] = index;
        Phase[0].Operator_Translation[k] = Two_Fold[k].t;
    }
}

// Friedel-averaged F^2 summed here: the cylinder by its textbook amplitude at h' = hR.
double Phase_F2(const std::array<float, 3>& h) {
    // One value serves both operators: they are symmetries of the cell, so hR has the same length
    // as h.
    const double s2 = S2_Of(h);
    // The sums for h and -h differ when f'' is present, so their squared moduli are averaged. The
    // same g serves in both because the cylinder has a centre of symmetry and its amplitude does
    // not change sign with h.
    cplx plus = 0.0, minus = 0.0;
    for (int j = 0; j < 2; ++j) {
        const auto& p = Atom[std::size_t(j)].Param;
        const double tiso = double(p[4]) * std::exp(-double(p[3]) * s2);
        for (const Operator& op : Two_Fold) {
            std::array<float, 3> hr{};
            // The row vector h multiplies the matrix from the left. For h = (1,2,3) the second
            // operator gives (-1,2,-3), and its translation adds 2 * 0.5 + 3 * 0.5 = 2.5 turns to
            // the phase.
            for (std::size_t c = 0; c < 3; ++c)
                for (std::size_t i = 0; i < 3; ++i) hr[c] += h[i] * float(op.r[i][c]);
            const double phi = 2.0 * Pi * (hr[0] * p[0] + hr[1] * p[1] + hr[2] * p[2] + h[0] * op.t[0] + h[1] * op.t[1] +
                                           h[2] * op.t[2]);
            cplx g;
            if (j == 0) {
                // The symmetry copy of the object is turned with its operator. Evaluating the
                // original orientation at hR has the same effect and avoids turning the object.
                const Object_Q o = In_Object_Frame(hr, p[25], p[26], p[27]);
                g = 0.5 * (p[29] * Cylinder(o.q, p[19], p[20], o.n) + p[28] * Cylinder(o.q, p[18], p[20], o.n));
            } else {
                g = cplx(Coefficient_Sum(s2) + Record_Dfp, Record_Dfpp);
            }
            plus += tiso * g * std::exp(cplx(0, phi));
            minus += tiso * g * std::exp(cplx(0, -phi));
        }
    }
    return 0.5 * (std::norm(plus) + std::norm(minus));
}

TEST_F(Object_Model, Object_Atom_In_A_Phase_Gives_The_Summed_F2_And_Its_Derivatives) {
    Set_Phase_Operators();
    Phase[0].Nat = 2;
    // The inner density is -0.4 and not -1, so the core is only partly removed.
    Atom_Record& cyl = Set_Object(1, "CYLI", Shape_Slots({2.1f, 3.4f, 5.5f}, {0.7f, 1.1f, -0.4f}, {-0.4f, 1.0f}));
    cyl.Param[0] = 0.12f, cyl.Param[1] = 0.31f, cyl.Param[2] = 0.27f, cyl.Param[3] = 0.8f;
    Atom_Record& light = Atom[1];
    light.Typ = "S";
    light.Param = {};
    light.Param[0] = 0.61f, light.Param[1] = 0.05f, light.Param[2] = 0.78f, light.Param[3] = 1.1f, light.Param[4] = 0.9f;
    light.Pattern_Species[0][0] = 1;
    for (const auto& h : Reflections) {
        // Cleared for each reflection, so that a contribution from the one before cannot pass for
        // a derivative of this one.
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        const float f2 =
            Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 2, 2, 0, 1, h, S2_Of(h));
        const double expected = Phase_F2(h);
        EXPECT_NEAR(f2, expected, 2e-5 * expected + 1e-3) << h[0] << h[1] << h[2];
        const std::vector<float> deriv(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        // The range also covers the padded dimensions, slots 22 to 25, which have parameter
        // numbers although a cylinder does not use them. Their numeric derivative is zero and the
        // analytic one must be negligible too.
        for (std::size_t m = 18; m < 31; ++m) {
            const int n = cyl.Param_Number[m];
            if (n == 0) continue;
            const float keep = cyl.Param[m], step = 1.0e-3f * std::max(std::fabs(keep), 1.0f);
            cyl.Param[m] = keep + step;
            const double up = Phase_F2(h);
            cyl.Param[m] = keep - step;
            const double down = Phase_F2(h);
            cyl.Param[m] = keep;
            const double numeric = (up - down) / (2.0 * double(step));
            // Parameter numbers count from 1, so the derivative of parameter n is at n - 1. The
            // term with the expected F2 keeps the allowance above rounding when the derivative
            // itself is small.
            EXPECT_NEAR(deriv[std::size_t(n - 1)], numeric, 2e-3 * std::fabs(numeric) + 2e-3 * expected + 1e-3)
                << "slot " << m + 1;
        }
    }
}

// ---------------------------------------------------------------------------------------
// A shell object read from a control file and set up as a job does: the PbSO4 fixture with its
// sulphur atom made a thin shell of sulphur (radius refined).

namespace fs = std::filesystem;

bool Set_Up_Shell_Job(test_support::Scratch_Directory& dir) {
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary)
        << "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
    // The data file takes the base name of the new job, the same name that the control and output
    // files have.
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.dat", dir.path() / "shell_object.dat");
    std::ifstream in(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.rcf");
    std::ofstream out(dir.path() / "shell_object.rcf", std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        // The shell's radius gets a code of its own, 211.00, and becomes one more refined
        // parameter, so the declared count rises from 20 to 21.
        if (line.rfind("   20    !Number of refined parameters", 0) == 0) line = "   21    !Number of refined parameters";
        if (line.rfind("S      S ", 0) == 0) {
            // The replacement has the atom line, its codes, and two rows of seven values, each
            // followed by a row of codes. The first two of the seven values are the radius 0.8 and
            // the scale 1.3.
            out << "S      SPHS     0.06530  0.25000  0.68420  0.37000   0.50000   0   0   4    0\n"
                << "                  51.00     0.00    61.00     0.00      0.00\n"
                << "   0.80000   1.30000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
                << "    211.00      0.00      0.00      0.00      0.00      0.00      0.00\n"
                << "   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000   0.00000\n"
                << "      0.00      0.00      0.00      0.00      0.00      0.00      0.00\n";
            // The codes of the old atom follow its own line and have to be consumed here;
            // otherwise they would be copied after the new record as a stray line.
            std::getline(in, line);  // its codes line
            continue;
        }
        out << line << "\n";
    }
    // Closed before the reader opens the same file by name, so that the complete text is on disk.
    out.close();
    test_support::Reset_Job_Reading_State("shell_object");
    // Connects the structure-factor routine before the set-up runs. The test removes the
    // connection when it ends.
    Refinement_Setup::Profile_Matching_Structure_Factor = Refinement_Calc::Nuclear_Structure_Factors;
    bool done = false;
    try {
        runtime::Close(RCF_Reader::Control_File_Unit);
        if (!runtime::Open(RCF_Reader::Control_File_Unit, (dir.path() / "shell_object.rcf").string()).ok()) return false;
        RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
        runtime::Close(RCF_Reader::Control_File_Unit);
        Answer_Line_Source = nullptr;
        // A read error is reported through this state and not by an exception, so it needs a check
        // of its own before the set-up continues.
        if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0) return false;
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        if (!runtime::Open(7, (dir.path() / "shell_object.out").string(), o).ok()) return false;
        if (!runtime::Open(8, (dir.path() / "shell_object.sum").string(), o).ok()) return false;
        done = Refinement_Setup::Set_Up_Run_And_Report(Process_Job) == Refinement_Setup::Run_Setup_End::Complete;
    } catch (const Refinement_Model::Refinement_Stop&) {
        // A stop of the run counts as an unsuccessful set-up, so the test fails on its assertion
        // and the units below are still closed.
        done = false;
    }
    Answer_Line_Source = nullptr;
    for (int unit : {2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
    return done;
}

// F2 over every operator of the group, the shell's factor f_sp R-scale sin(QR)/(QR) + i f''_sp
// in place of its point factor.
double Shell_Job_F2(const std::array<float, 3>& h, double s2) {
    const Phase_Record& ph = Phase[0];
    const Pattern_Record& pat = Per_Pattern_Block[0];
    cplx plus = 0.0, minus = 0.0;
    for (int j = 0; j < ph.Nat; ++j) {
        const Atom_Record& a = Atom[std::size_t(j)];
        const auto& p = a.Param;
        const int species = a.Pattern_Species[0][0];
        // The sign only marks an object, so the magnitude gives the record: species -2 and species
        // 2 both read entry 1.
        const Scattering_Factor_Entry& e = pat.Scattering_Factor[std::size_t(std::abs(species) - 1)];
        double f = double(e.Coefficients[8]) + e.Dfp;
        for (int i = 0; i < 4; ++i)
            f += double(e.Coefficients[std::size_t(2 * i)]) * std::exp(-double(e.Coefficients[std::size_t(2 * i + 1)]) * s2);
        cplx factor(f, e.Dfpp);
        // Only the real part, f' included, takes the scale in slot 20 and the sinc of the radius
        // in slot 19. The imaginary part is the same as for a point atom.
        if (species < 0) factor = cplx(f * p[19] * Sinc(4.0 * Pi * std::sqrt(s2) * p[18]), e.Dfpp);
        const cplx g = double(p[4]) * std::exp(-double(p[3]) * s2) * factor;
        // The sum runs over the whole operator list, whereas the routine under test is given the
        // counts Nsym and Cen. The reference therefore does not rely on the same reduction by
        // symmetry.
        for (const auto& op : ph.Phase_Space_Group.SYMOP) {
            std::array<double, 3> hr{};
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 3; ++i) hr[std::size_t(c)] += double(h[std::size_t(i)]) * op.Rotation[i][c];
            const double phi = 2.0 * Pi * (hr[0] * p[0] + hr[1] * p[1] + hr[2] * p[2] + h[0] * op.Translation[0] +
                                           h[1] * op.Translation[1] + h[2] * op.Translation[2]);
            // The anisotropic exponent depends on the direction of hR, so it is formed for each
            // operator. The isotropic factor depends on the length alone and stays outside the
            // loop. The mixed terms count twice because the tensor is symmetric.
            const double arg = p[12] * hr[0] * hr[0] + p[13] * hr[1] * hr[1] + p[14] * hr[2] * hr[2] +
                               2.0 * (p[15] * hr[0] * hr[1] + p[16] * hr[0] * hr[2] + p[17] * hr[1] * hr[2]);
            plus += g * std::exp(-arg) * std::exp(cplx(0.0, phi));
            minus += g * std::exp(-arg) * std::exp(cplx(0.0, -phi));
        }
    }
    return 0.5 * (std::norm(plus) + std::norm(minus));
}

TEST(Object_Job, Shell_Read_From_A_Control_File_Gives_The_Summed_F2) {
    test_support::Scratch_Directory dir("object_form_factors_job", true);
    ASSERT_TRUE(Set_Up_Shell_Job(dir));
    const Phase_Record& ph = Phase[0];
    const Atom_Record& shell = Atom[1];
    ASSERT_EQ(shell.Typ, "SPHS");
    // The control file names only the type; the negative species shows that the set-up recognised
    // it as an object.
    ASSERT_LT(shell.Pattern_Species[0][0], 0);
    EXPECT_FLOAT_EQ(shell.Param[18], 0.8f);
    EXPECT_FLOAT_EQ(shell.Param[19], 1.3f);
    const int radius = shell.Param_Number[18];
    ASSERT_GT(radius, 0);
    const int nref = Per_Pattern_Block[0].Phase[0].Reflection_Count;
    // With more than 100 reflections, the stride of 11 below tests at least ten of them.
    ASSERT_GT(nref, 100);
    for (int r = 1; r <= nref; r += 11) {
        // The three indices are packed into one integer, a byte each, with 128 added. (1,2,-3) is
        // stored as the bytes 129, 130 and 125, that is 8487549, so the indices can run from -128
        // to 127.
        const int code = Reflection_Arrays.IREFS(r - 1, 0);
        const std::array<float, 3> h = {float(((code >> 16) & 255) - 128), float(((code >> 8) & 255) - 128),
                                        float((code & 255) - 128)};
        const float d = Reflection_Arrays.REFS(r - 1, 3, 0);
        // From the spacing, sin(theta)/lambda = 1/(2d), so d = 2 gives 0.0625. The same value goes
        // to the routine and to the reference.
        const float s2 = 0.25f / (d * d);
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        const float f2 = Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, r, 1, ph.Nsym,
                                                                    ph.Nat, 0, ph.Cen, h, s2);
        const double expected = Shell_Job_F2(h, s2);
        EXPECT_NEAR(f2, expected, 3e-5 * expected + 1e-2) << "reflection " << r;
        // A reference to the live radius, so Shell_Job_F2 sees the shifted values. The analytic
        // result was taken before the shift, and the radius is put back before the next reflection
        // is calculated.
        float& v = Atom[1].Param[18];
        const float keep = v, high = keep + 1e-3f, low = keep - 1e-3f;
        v = high;
        const double up = Shell_Job_F2(h, s2);
        v = low;
        const double down = Shell_Job_F2(h, s2);
        v = keep;
        const double numeric = (up - down) / (double(high) - double(low));
        EXPECT_NEAR(Parameter_Arrays.DERIV[std::size_t(radius - 1)], numeric, 2e-3 * std::fabs(numeric) + 1e-2)
            << "reflection " << r;
    }
    // This test has no fixture, so it removes the connected routine, the arrays and the job
    // settings itself before other tests use the same global state.
    Refinement_Setup::Profile_Matching_Structure_Factor = nullptr;
    Deallocate_Refinement_Arrays(Process_Job);
    Reset_Model_Defaults(Process_Job);
}

}  // namespace
