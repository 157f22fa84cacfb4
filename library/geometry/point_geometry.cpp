// Distances, angles and torsion angles of single points; angle and coordinate reductions;
// allocation and release of named point lists.
#include "library/geometry/point_geometry.hpp"

#include <cmath>
#include <new>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_products.hpp"

namespace LTMD_Distance_Geometry {

namespace {

// Computes distances, angles and torsions, wraps angles and coordinates into one period, and sets
// up or empties named point lists. The public angle functions convert or subtract their inputs and
// pass them to vector_angle or torsion, which hold the arithmetic and the degenerate cases.
// Nothing is kept between calls; only the two list routines change an argument. A vector or plane
// normal shorter than this constant has no usable direction, and the angle is then 0.
constexpr float Shortest_Vector = 1.0e-5f;

float dot(const Vec3<float>& u, const Vec3<float>& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

Vec3<float> difference(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

float length(const Vec3<float>& v) { return std::sqrt(dot(v, v)); }

// The angle of two real vectors of equal dimension n, optionally in the metric g (n x n).
float vector_angle(std::span<const float> u, std::span<const float> v, const std::optional<LTMD::Matrix<float>>& g) {
    const std::size_t n = u.size();
    // The loops index v by the size of u, so unequal sizes must leave before them.
    if (v.size() != n) return 0.0f;
    float uu = 0.0f, vv = 0.0f, uv = 0.0f;
    if (g) {
        if (g->rows != static_cast<int>(n) || g->cols != static_cast<int>(n)) return 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            float gu = 0.0f, gv = 0.0f;
            for (std::size_t j = 0; j < n; ++j) {
                gu += (*g)(int(i), int(j)) * u[j];
                gv += (*g)(int(i), int(j)) * v[j];
            }
            uu += u[i] * gu;
            vv += v[i] * gv;
            // Only g v enters the mixed product, so the angle is independent of the order of u and
            // v only for a symmetric g.
            uv += u[i] * gv;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            uu += u[i] * u[i];
            vv += v[i] * v[i];
            uv += u[i] * v[i];
        }
    }
    const float lu = std::sqrt(uu), lv = std::sqrt(vv);
    // Written so that a length that is not a number (a metric that is not positive definite)
    // counts as too short rather than giving an undefined angle.
    if (!(lu >= Shortest_Vector) || !(lv >= Shortest_Vector)) return 0.0f;
    return LTMD_Numerics::Arccos_Deg_Single(uv / lu / lv);
}

float torsion(const Vec3<float>& b1, const Vec3<float>& b2, const Vec3<float>& b3) {
    using LTMD_Vector_Geometry::Vector_Cross_Product_Real;
    const Vec3<float> n1 = Vector_Cross_Product_Real(b1, b2);
    const Vec3<float> n2 = Vector_Cross_Product_Real(b2, b3);
    const float l1 = length(n1), l2 = length(n2);
    // The normals scale with the product of two bond lengths: perpendicular bonds of 0.003 give
    // 9e-6 and count as degenerate too.
    if (l1 < Shortest_Vector || l2 < Shortest_Vector) return 0.0f;
    const float theta = LTMD_Numerics::Arccos_Deg_Single(dot(n1, n2) / l1 / l2);
    // m = N1 x N2 = (b1 . N2) b2, so its sign along b2 is the handedness of the chain.
    const Vec3<float> m = Vector_Cross_Product_Real(n1, n2);
    // For bonds along x, y and z, n1 = (0,0,1), n2 = (1,0,0) and m = (0,1,0), so the dot product
    // is 1 and the result -90. A planar chain gives 0 here and takes the negative branch.
    return dot(m, b2) < 0.0f ? theta : -theta;
}

}  // namespace

float Fractional_Points_Distance(const Vec3<float>& x0, const Vec3<float>& x1, const LTMD_Unit_Cell::Cell_Type& cell) {
    // The points are taken as given, not as nearest lattice images: 0.1 and 0.9 along a 10
    // angstrom edge are 8 apart, not 2.
    const Vec3<float> d = difference(x1, x0);
    const Mat3<float>& m = cell.Cr_Orth_cel;
    Vec3<float> c;
    for (int i = 0; i < 3; ++i) c[i] = m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
    return length(c);
}

double Fractional_Points_Distance_dp(const Vec3<double>& x0, const Vec3<double>& x1,
                                     const LTMD_Unit_Cell::Cell_Type& cell) {
    const Vec3<double> d = {x1[0] - x0[0], x1[1] - x0[1], x1[2] - x0[2]};
    const Mat3<float>& m = cell.Cr_Orth_cel;
    double s = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double c = double(m[i][0]) * d[0] + double(m[i][1]) * d[1] + double(m[i][2]) * d[2];
        s += c * c;
    }
    return std::sqrt(s);
}

float Distance_Cartesian_Or_Spherical(const Vec3<float>& p0, const Vec3<float>& p1,
                                      std::optional<std::string_view> code) {
    // An empty code must not reach front(); the blank put in its place matches neither letter and
    // ends in the 0 below.
    const char letter = !code ? 'C' : (code->empty() ? ' ' : code->front());
    if (letter == 'C' || letter == 'c') return length(difference(p1, p0));
    if (letter != 'S' && letter != 's') return 0.0f;
    const auto cartesian = [](const Vec3<float>& p) -> Vec3<float> {
        using LTMD_Numerics::Cosine_Deg_Single;
        using LTMD_Numerics::Sine_Deg_Single;
        const float st = Sine_Deg_Single(p[1]), ct = Cosine_Deg_Single(p[1]);
        const float sp = Sine_Deg_Single(p[2]), cp = Cosine_Deg_Single(p[2]);
        return {p[0] * st * cp, p[0] * st * sp, p[0] * ct};
    };
    return length(difference(cartesian(p1), cartesian(p0)));
}

float Angle_Between_VectorsI(std::span<const int> u, std::span<const int> v, const std::optional<LTMD::Matrix<float>>& g) {
    const std::vector<float> ur(u.begin(), u.end()), vr(v.begin(), v.end());
    return vector_angle(ur, vr, g);
}

float Angle_Between_VectorsR(std::span<const float> u, std::span<const float> v,
                             const std::optional<LTMD::Matrix<float>>& g) {
    return vector_angle(u, v, g);
}

float Dihedral_Angle_Four_Points(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3,
                                 const Vec3<float>& p4) {
    // Each bond runs from the earlier point to the later; reversing all three would flip the sign
    // of the torsion.
    return torsion(difference(p2, p1), difference(p3, p2), difference(p4, p3));
}

float Dihedral_Angle_Three_Vectors(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c) {
    return torsion(a, b, c);
}

float Wrap_Angle_To_Pi(float a) {
    constexpr double six_pi = 18.84955592153876, two_pi = 6.283185307179586, pi = 3.141592653589793;
    // std::fmod keeps the sign of the dividend, so angles below -6 pi stay negative.
    const float x = static_cast<float>(std::fmod(double(a) + six_pi, two_pi));
    if (double(x) > pi) return static_cast<float>(double(x) - two_pi);
    return x;
}

std::vector<float> Wrap_Angles_To_Pi(std::span<const float> a) {
    std::vector<float> r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) r[i] = Wrap_Angle_To_Pi(a[i]);
    return r;
}

float Wrap_Value_To_Unit_Interval(float x) {
    const float y = x + 10.0f;
    // The 10 is a whole number of periods, so -0.25 gives 9.75 and then 0.75. A tiny negative such
    // as -1e-8 is rounded away in the sum and gives 0, not 1.
    return y - std::trunc(y);
}

void Allocate_Named_Point_List(int n, Named_Point_List_Type& list, int& status) {
    status = 0;
    if (n <= 0) {
        status = 1;
        return;
    }
    // A negative n would become a huge size here, hence the earlier return.
    const std::size_t size = static_cast<std::size_t>(n);
    // Each array is obtained on its own, in field order; one that exists keeps its extent.
    const auto obtain = [&](auto& array) {
        if (!array.empty()) return;
        try {
            array.resize(size);
        } catch (const std::bad_alloc&) {
            // The failure is recorded without leaving, so the remaining arrays are still tried and
            // a later success does not reset it.
            status = Allocation_Failed;
        }
    };
    obtain(list.Point_Names);
    obtain(list.Point_Integers);
    obtain(list.Point_Coordinates);
    for (std::string& name : list.Point_Names) name.clear();
    for (int& k : list.Point_Integers) k = 0;
    for (Vec3<float>& x : list.Point_Coordinates) x = {0.0f, 0.0f, 0.0f};
    list.Num_Points = 0;
}

void Free_Named_Point_List(Named_Point_List_Type& list) {
    // Allocate_Named_Point_List resizes only empty arrays, so a list must pass through here before
    // it can take another capacity.
    list.Point_Names = {};
    list.Point_Integers = {};
    list.Point_Coordinates = {};
}

}  // namespace LTMD_Distance_Geometry
