// Orientation matrices: the Busing-Levy B matrix, U from two reflections, and the cells and
// report of a UB matrix (Busing & Levy (1967), Acta Cryst. 22, 457, eqs. 3 and 24-27).
#include <cmath>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/diffractometer/diffractometer_internal.hpp"
#include "library/maths/numerics_integer.hpp"
#include "library/maths/vector_products.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Diffractometer_Angles {

using namespace detail;
using LTMD_Unit_Cell::Cell_Type;

namespace {

Vec3<float> Cross(const Vec3<float>& a, const Vec3<float>& b) {
    return LTMD_Vector_Geometry::Vector_Cross_Product_Real(a, b);
}

// |h*| from the reciprocal metric tensor, so no orientation is needed. It is 1/d, the length used
// in sin(theta) = lambda |h*| / 2.
float Reciprocal_Length(const Cell_Type& cell, const Vec3<float>& h) { return std::sqrt(Dot(h, Times(cell.GR, h))); }

// A reflection of length |h*| in the equatorial plane at angle a of the phi frame.
Vec3<float> Equatorial_Vector(float length, float a) {
    return {length * Cosine_Deg_Single(a), length * Sine_Deg_Single(a), 0.0f};
}

// UB from a reflection h measured at omega and a second one p in the equatorial plane; the
// triplets start from h when measured_first, from p otherwise.
void Equatorial_UB(float lambda, const Cell_Type& cell, const Vec3<float>& h, const Vec3<float>& p, float omega,
                   bool measured_first, Mat3<float>& ub, bool& ok, std::string& message) {
    const float lh = Reciprocal_Length(cell, h), lp = Reciprocal_Length(cell, p);
    // The reflection measured at omega must be in diffraction: a wavelength that is not
    // positive and finite, or sin(theta) above 1, would give a matrix no setting reproduces.
    const float sine = 0.5f * lambda * lh;
    if (!Usable_Wavelength(lambda) || !(sine <= 1.0f)) {
        ok = false;
        message = "The reflection measured at omega cannot diffract at this wavelength, no UB-matrix can be calculated";
        return;
    }
    const float theta_h = Arcsin_Deg_Single(sine);
    // The angle between h and p follows from the cell alone: their scalar product in the
    // reciprocal metric over both lengths.
    const float s = Arccos_Deg_Single(Dot(h, Times(cell.GR, p)) / (lh * lp));
    // A reflection diffracting at omega with the other circles at zero lies at omega - theta in
    // the phi frame. One found at omega = theta therefore points along x, and p follows s degrees
    // further round.
    const Vec3<float> uh = Equatorial_Vector(lh, omega - theta_h);
    const Vec3<float> up = Equatorial_Vector(lp, omega - theta_h + s);
    int status = 0;
    // The order matters because the first vector of a triplet fixes a direction exactly, while the
    // second only fixes the plane.
    if (measured_first)
        UB_From_Observed_Vectors(cell.BL_M, h, p, uh, up, ub, status);
    else
        UB_From_Observed_Vectors(cell.BL_M, p, h, up, uh, ub, status);
    // ok is only ever lowered here, so the callers set it to true and clear the message before the
    // call.
    if (status != 0) {
        ok = false;
        message = "Error in the calculation of UB-matrix";
    }
}

// Lengths and angles (alpha from (2,3), beta from (3,1), gamma from (1,2)) of a metric tensor.
std::array<float, 6> Cell_From_Metric(const Mat3<float>& g) {
    std::array<float, 6> cell{};
    // The lengths have to be complete before the angle loop, which divides by two of them. The
    // same routine serves the reciprocal metric and its inverse, the direct one.
    for (int i = 0; i < 3; ++i) cell[i] = std::sqrt(g[i][i]);
    for (int j = 0; j < 3; ++j) {
        const int k = (j + 1) % 3, l = (j + 2) % 3;
        cell[3 + j] = Arccos_Deg_Single(g[k][l] / (cell[k] * cell[l]));
    }
    return cell;
}

}  // namespace

// Takes indices to Cartesian axes with a* along x and b* in the xy plane, hence the zeros below
// the diagonal. The last element is 1/c, so RLengths must be on the same scale, without a factor 2
// pi. An orthogonal cell of 4, 5, 10 gives the diagonal 0.25, 0.2, 0.1.
Mat3<float> B_Matrix_From_Cell(const Cell_Type& cell) {
    const Vec3<float>& r = cell.RLengths;
    const Vec3<float>& ra = cell.RAngles;
    Mat3<float> b{};
    b[0] = {r[0], r[1] * Cosine_Deg_Single(ra[2]), r[2] * Cosine_Deg_Single(ra[1])};
    b[1] = {0.0f, r[1] * Sine_Deg_Single(ra[2]), -r[2] * Sine_Deg_Single(ra[1]) * Cosine_Deg_Single(cell.Angles[0])};
    b[2] = {0.0f, 0.0f, 1.0f / cell.Lengths[2]};
    return b;
}

// Replaces e1 and e2 by unit vectors and stores e1, e2 and their normal e3 as the columns of t. e1
// keeps its direction and e2 keeps just its part perpendicular to e1: (2, 0, 0) and (1, 3, 0)
// become (1, 0, 0) and (0, 1, 0), with e3 = (0, 0, 1).
void Orthonormal_Triplet(Vec3<float>& e1, Vec3<float>& e2, Mat3<float>& t, int& status) {
    const float n1 = Dot(e1, e1);
    if (n1 > 0.0f) {
        e1 = Scaled(e1, 1.0f / std::sqrt(n1));
        status = 0;
    } else {
        status = -1;
    }
    Vec3<float> e3 = Cross(e1, e2);
    const float n3 = Dot(e3, e3);
    if (n3 > 0.0f) {
        e3 = Scaled(e3, 1.0f / std::sqrt(n3));
        status = 0;
    } else {
        status = -1;
    }
    const Vec3<float> w = Cross(e3, e1);
    const float nw = Dot(w, w);
    // The status values set above are provisional and this test decides. A null e1, a null e2 or a
    // parallel pair makes e3 null and therefore w null too. t is not written in that case.
    if (!(nw > 0.0f)) {
        e2 = w;
        status = -1;
        return;
    }
    status = 0;
    e2 = Scaled(w, 1.0f / std::sqrt(nw));
    for (int i = 0; i < 3; ++i) t[i] = {e1[i], e2[i], e3[i]};
}

void UB_From_Observed_Vectors(const Mat3<float>& b, const Vec3<float>& h1, const Vec3<float>& h2,
                              const Vec3<float>& u1, const Vec3<float>& u2, Mat3<float>& ub, int& status) {
    Vec3<float> c1 = Times(b, h1), c2 = Times(b, h2);
    // Orthonormal_Triplet overwrites its vectors, so it works on copies and leaves the caller's u1
    // and u2 alone.
    Vec3<float> p1 = u1, p2 = u2;
    Mat3<float> tc{}, tphi{};
    int status_c = 0, status_phi = 0;
    Orthonormal_Triplet(c1, c2, tc, status_c);
    Orthonormal_Triplet(p1, p2, tphi, status_phi);
    if (status_c != 0 || status_phi != 0) {
        ub = {};
        status = -1;
        return;
    }
    // Tphi Tc^T is the rotation U that carries the crystal triplet onto the observed one; the
    // transpose serves as inverse because Tc is orthonormal. Only the directions of u1 and u2
    // enter, so their lengths need not agree with the cell.
    ub = Times(Times(tphi, Transposed(tc)), b);
    status = 0;
}

void UB_From_Two_Reflections(float lambda, const Cell_Type& cell, const Vec3<float>& h1, const Vec3<float>& h2,
                             float omega, Mat3<float>& ub, bool& ok, std::string& message) {
    ok = true;
    message.clear();
    // Parallel reflections leave the rotation about their common direction undetermined. Testing
    // here gives the caller a specific message instead of the general one from the matrix step.
    if (LTMD_Numerics::Real_Vectors_Colinear(h1, h2, 3)) {
        ok = false;
        message = "The two provided reflections are co-linear, no UB-matrix can be calculated";
        return;
    }
    // The second reflection diffracts at omega; the first lies at the angle between the two
    // beyond it in the equatorial plane.
    Equatorial_UB(lambda, cell, h2, h1, omega, false, ub, ok, message);
}

void UB_From_Reflection_And_Plane(float lambda, const Cell_Type& cell, Reflection_Plane_Record& plane,
                                  const Vec3<float>& h, float omega, Mat3<float>& ub, bool& ok,
                                  std::string& message) {
    ok = true;
    message.clear();
    const Vec3<float> n = {float(plane.Plane_Normal[0]), float(plane.Plane_Normal[1]), float(plane.Plane_Normal[2])};
    // A reflection h lies in the plane when n . h = 0. With n = (0, 0, 1), h = (2, 1, 0) is
    // accepted and (2, 1, 1) is refused. The tolerance allows for indices that are not exact
    // integers.
    if (std::abs(Dot(n, h)) > 0.01f) {
        ok = false;
        message = runtime::Format("(A,3F8.3,A,3F8.3)", "The given reflection: ", h, " is not perpendicular to: ", n);
        return;
    }
    // The record is both input and output: its normal goes in, and the two plane vectors read
    // below are taken from it afterwards.
    LTMD_Unit_Cell::Plane_Perpendicular_Vectors(1.0f, plane.Plane_Normal, cell, plane, ok);
    if (!ok) {
        message = "Error in the calculation of reflection plane";
        return;
    }
    const auto as_real = [](const Vec3<int>& v) { return Vec3<float>{float(v[0]), float(v[1]), float(v[2])}; };
    Vec3<float> p = as_real(plane.Plane_Vector_1);
    // The second reflection must not be parallel to h or no triplet exists; if the first plane
    // vector is, the other one is used.
    if (LTMD_Numerics::Real_Vectors_Colinear(p, h, 3)) p = as_real(plane.Plane_Vector_2);
    Equatorial_UB(lambda, cell, h, p, omega, true, ub, ok, message);
}

void Write_UB_Matrix_Cell_Report(const Mat3<float>& ub, std::optional<int> unit, std::array<float, 6>* direct_cell,
                                 std::array<float, 6>* reciprocal_cell) {
    // (UB)^T UB = B^T B because U^T U is the unit matrix. The orientation drops out and the
    // reciprocal metric tensor remains, so the cell can be recovered from any UB.
    const Mat3<float> gstar = Times(Transposed(ub), ub);
    const std::array<float, 6> reciprocal = Cell_From_Metric(gstar);
    const std::array<float, 6> direct = Cell_From_Metric(LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(gstar));
    if (direct_cell) *direct_cell = direct;
    if (reciprocal_cell) *reciprocal_cell = reciprocal;
    // Without a unit the call serves purely to return the cells; UB_Axis_Angles is then left as it
    // was.
    if (!unit) return;

    const int u = *unit;
    // The inverse takes a vector in diffractometer axes to indices, so each column printed below
    // holds the h, k, l lying along one axis.
    const Mat3<float> ub_inv = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(ub);
    const auto first = [](const std::array<float, 6>& c) { return Vec3<float>{c[0], c[1], c[2]}; };
    const auto last = [](const std::array<float, 6>& c) { return Vec3<float>{c[3], c[4], c[5]}; };
    runtime::Write_Line(u, "");
    runtime::Write_Line(u, " => Parameters deduced from the UB matrix ");
    runtime::Write(u, "(A,3F12.5,4X,3F9.4)", " => Direct     cell dimensions: ", first(direct), last(direct));
    runtime::Write(u, "(A,3F12.8,4X,3F9.4)", " => Reciprocal cell dimensions: ", first(reciprocal), last(reciprocal));
    runtime::Write_Line(u, "");
    runtime::Write_Line(u, " =>  Inverse of UB-Matrix ");
    runtime::Write_Line(u, "");
    runtime::Write_Line(u, "             X(PH=0,CH=0)  Y(PH=90,CH=0)    Z(CHI=90)");
    const char* index_labels[] = {"          H", "          K", "          L"};
    for (int i = 0; i < 3; ++i) runtime::Write(u, "(A,3F14.8)", index_labels[i], ub_inv[i]);

    // Axis angles: row i of UB is diffractometer axis X, Y or Z, column j reciprocal axis j.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Column j of UB is reciprocal axis j in diffractometer axes. Dividing by its length
            // gives the direction cosine with axis i.
            const float x = ub[i][j] / reciprocal[j];
            if (x > 1.0f)
                runtime::Write(u, "(A,3E12.4)", " Error x >1.0! Values of x,ub,acal: ", x, ub[i][j], direct[i]);
            else
                UB_Axis_Angles[i][j] = Arccos_Deg_Single(x);
        }
    runtime::Write_Line(u, "");
    runtime::Write_Line(u, "    With all diffractometer angles set to 0, the angles between the ");
    runtime::Write_Line(u, "    reciprocal (A*,B*,C*) and diffractometer (X,Y,Z) axes are ...");
    const char* axis_labels[] = {"    (A*-X  B*-X  C*-X)  (", "    (A*-Y  B*-Y  C*-Y)  (", "    (A*-Z  B*-Z  C*-Z)  ("};
    for (int i = 0; i < 3; ++i) runtime::Write(u, "(A,3F12.4,A)", axis_labels[i], UB_Axis_Angles[i], ")");
}

}  // namespace LTMD_Diffractometer_Angles
