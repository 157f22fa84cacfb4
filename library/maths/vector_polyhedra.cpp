// Volume of a convex polyhedron, centre of a circle or sphere through points, plane through
// three points.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/vector_polyhedra.hpp"
#include "library/maths/vector_products.hpp"
#include "library/maths/vector_state.hpp"

namespace LTMD_Vector_Geometry {

using LTMD::Mat3;
using LTMD::Matrix;
using LTMD::Vec3;

namespace {

// Fewest points that span a solid (a tetrahedron) and a circle.
constexpr int Min_Polyhedron_Vertices = 4;
constexpr int Min_Centroid_Points = 3;

Vec3<float> sub(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float dot(const Vec3<float>& a, const Vec3<float>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float norm(const Vec3<float>& a) { return LTMD_Numerics::Vector_Norm_Overflow_Safe(3, a); }

Vec3<float> column(const Matrix<float>& m, int k) { return {m(0, k), m(1, k), m(2, k)}; }

bool holds_points(const Matrix<float>& m, int n) { return m.rows >= 3 && m.cols >= n; }

// The determinants Cramer's rule takes: the library's real one in single precision, the
// expansion along the first row in double precision.
float determinant_of(const Mat3<float>& a) { return Determinant_3x3_Real(a); }
double determinant_of(const Mat3<double>& a) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Cramer's rule: x[k] = det(m with column k replaced by rhs) / det(m); false, x untouched,
// when regular(det(m)) is false.
template <class T, class Regular>
bool solve_by_cramer(const Mat3<T>& m, const Vec3<T>& rhs, Vec3<T>& x, Regular regular) {
    const T det = determinant_of(m);
    if (!regular(det)) return false;
    for (std::size_t k = 0; k < 3; ++k) {
        Mat3<T> mk = m;
        for (std::size_t i = 0; i < 3; ++i) mk[i][k] = rhs[i];
        x[k] = determinant_of(mk) / det;
    }
    return true;
}

// Area of the convex hull of the points r[k], k in `corners`, which lie in one plane of normal
// `normal` (not normalised) and whose first two differ: the points in plane coordinates, their
// hull by the monotone chain, and its area by the shoelace formula. Points on an edge or inside
// the face add nothing.
double planar_hull_area(const std::vector<Vec3<float>>& r, const std::vector<int>& corners, const Vec3<float>& normal) {
    const auto unit = [](Vec3<double> v) {
        const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return Vec3<double>{v[0] / l, v[1] / l, v[2] / l};
    };
    const Vec3<float>& origin = r[std::size_t(corners[0])];
    const Vec3<float>& second = r[std::size_t(corners[1])];
    const Vec3<double> n = unit({normal[0], normal[1], normal[2]});
    const Vec3<double> u = unit({double(second[0]) - origin[0], double(second[1]) - origin[1], double(second[2]) - origin[2]});
    const Vec3<double> w{n[1] * u[2] - n[2] * u[1], n[2] * u[0] - n[0] * u[2], n[0] * u[1] - n[1] * u[0]};
    using Point = std::array<double, 2>;
    std::vector<Point> points;
    points.reserve(corners.size());
    for (int k : corners) {
        Point p{0, 0};
        for (int i = 0; i < 3; ++i) {
            const double d = double(r[std::size_t(k)][i]) - origin[i];
            p[0] += d * u[i];
            p[1] += d * w[i];
        }
        points.push_back(p);
    }
    std::sort(points.begin(), points.end());
    const auto turn = [](const Point& o, const Point& a, const Point& b) {
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
    };
    std::vector<Point> hull(2 * points.size());
    std::size_t h = 0;
    for (std::size_t a = 0; a < points.size(); ++a) {  // lower chain
        while (h >= 2 && turn(hull[h - 2], hull[h - 1], points[a]) <= 0) --h;
        hull[h++] = points[a];
    }
    for (std::size_t a = points.size() - 1, lower = h + 1; a-- > 0;) {  // upper chain
        while (h >= lower && turn(hull[h - 2], hull[h - 1], points[a]) <= 0) --h;
        hull[h++] = points[a];
    }
    double twice = 0;
    for (std::size_t a = 0; a + 1 < h; ++a) twice += hull[a][0] * hull[a + 1][1] - hull[a + 1][0] * hull[a][1];
    return 0.5 * std::abs(twice);
}

bool holds_all(const std::vector<int>& face, int i, int j, int k) {
    const auto in = [&face](int v) { return std::find(face.begin(), face.end(), v) != face.end(); };
    return in(i) && in(j) && in(k);
}

}  // namespace

float Convex_Polyhedron_Volume(int n, const Matrix<float>& vertices, const Vec3<float>& centre) {
    Clear_Vector_Geometry_Error();
    if (n < Min_Polyhedron_Vertices) {
        Set_Vector_Geometry_Error("The number of vertices for polyhedron volume is less than " +
                                  std::to_string(Min_Polyhedron_Vertices));
        return 0.0f;
    }
    if (!holds_points(vertices, n)) {
        Set_Vector_Geometry_Error("The vertex array holds fewer points than the number of vertices given");
        return 0.0f;
    }
    std::vector<Vec3<float>> r(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) r[k] = sub(column(vertices, k), centre);
    // The plane and height tolerances are lengths for polyhedra of atomic size and larger; for
    // a smaller one they shrink with its size (its largest vertex distance from the centre),
    // or every vertex would lie within them of every plane.
    float size = 0.0f;
    for (const Vec3<float>& v : r) size = std::max(size, norm(v));
    const float scale = std::min(1.0f, size);
    const float dist_tol = 1.0e-5f * scale, height_tol = 1.0e-3f * scale;
    const double product_tol = 1.0e-3 * double(scale) * double(scale);

    // Every vertex triplet whose plane has all other vertices on the centre's side spans a
    // face. A triangular face adds the pyramid of its triangle over the centre. A face of four
    // or more coplanar vertices is found by each of its triplets; the first one adds the
    // pyramid over the whole polygon and the others are passed over (two faces of a convex
    // polyhedron share at most an edge, so a triplet inside a counted face belongs to it).
    // A vertex lies beyond the plane, or in it, by its height above the plane times the plane's
    // distance and by the height alone: for a plane that passes within rounding of the centre
    // the product is small for every vertex, and the height still tells the two sides apart.
    float volume = 0.0f;
    std::vector<std::vector<int>> polygons;
    std::vector<int> coplanar;
    for (int i = 0; i < n - 2; ++i)
        for (int j = i + 1; j < n - 1; ++j)
            for (int k = j + 1; k < n; ++k) {
                const Vec3<float> normal = Vector_Cross_Product_Real(sub(r[j], r[i]), sub(r[k], r[i]));
                const float area = 0.5f * std::sqrt(dot(normal, normal));
                // Three vertices on a line span no triangle: no face, no volume.
                if (!(area > 0.0f)) continue;
                const float dist = 0.5f * dot(r[i], normal) / area;
                if (std::abs(dist) < dist_tol) continue;  // a plane through the centre is no face
                bool face = true;
                coplanar.assign({i, j, k});
                for (int m = 0; m < n && face; ++m) {
                    if (m == i || m == j || m == k) continue;
                    const float height = 0.5f * dot(sub(r[i], r[m]), normal) / area;
                    const float e = dist * height;
                    if (static_cast<double>(e) < -product_tol || (dist < 0.0f ? -height : height) < -height_tol)
                        face = false;  // vertex m lies beyond the plane
                    else if (std::abs(static_cast<double>(e)) < product_tol && std::abs(height) < height_tol)
                        coplanar.push_back(m);  // vertex m lies in the face
                }
                if (!face) continue;
                if (coplanar.size() == 3) {
                    volume += area * std::abs(dist) / 3.0f;
                    continue;
                }
                if (std::any_of(polygons.begin(), polygons.end(),
                                [&](const std::vector<int>& p) { return holds_all(p, i, j, k); }))
                    continue;
                polygons.push_back(coplanar);
                volume += static_cast<float>(planar_hull_area(r, coplanar, normal) * std::abs(dist) / 3.0);
            }
    return volume;
}

void Centroid_Of_Points(int n, const Matrix<float>& points, Vec3<float>& centre, Vec3<float>& mean) {
    Clear_Vector_Geometry_Error();
    centre = {0, 0, 0};
    mean = {0, 0, 0};
    if (n < Min_Centroid_Points) {
        Set_Vector_Geometry_Error("Centroid calculation needs " + std::to_string(Min_Centroid_Points) +
                                  " vertives as minimum");
        return;
    }
    if (!holds_points(points, n)) {
        Set_Vector_Geometry_Error("The point array holds fewer points than the number given");
        return;
    }

    if (n == 3) {
        // Circumcentre: intersection of the triangle's plane with the two mid-planes of its
        // edges from p1.
        const Vec3<float> p1 = column(points, 0), p2 = column(points, 1), p3 = column(points, 2);
        const Vec3<float> u = sub(p2, p1), w = sub(p3, p1);
        const Vec3<float> normal = Vector_Cross_Product_Real(u, w);
        const float d = -dot(normal, p2);
        if (!(norm(normal) > 1.0e-4f)) {
            Set_Vector_Geometry_Error("Imposible to define a Plane with the three given points ");
            return;
        }
        const float lu = norm(u);
        if (!(lu > 1.0e-4f)) {
            Set_Vector_Geometry_Error("Check your points! Seems that two of them are equal");
            return;
        }
        const float lw = norm(w);
        if (!(lw > 1.0e-4f)) {
            Set_Vector_Geometry_Error("Check your points! Seems that two of them are equal");
            return;
        }
        const Vec3<float> eu{u[0] / lu, u[1] / lu, u[2] / lu};
        const Vec3<float> ew{w[0] / lw, w[1] / lw, w[2] / lw};
        const Vec3<float> mid_u{p1[0] + u[0] / 2, p1[1] + u[1] / 2, p1[2] + u[2] / 2};
        const Vec3<float> mid_w{p1[0] + w[0] / 2, p1[1] + w[1] / 2, p1[2] + w[2] / 2};
        const Mat3<float> m{normal, eu, ew};
        const auto regular = [](float det) { return std::abs(det) > 1.0e-4f; };
        if (!solve_by_cramer(m, {-d, dot(eu, mid_u), dot(ew, mid_w)}, centre, regular)) {
            centre = {0, 0, 0};
            Set_Vector_Geometry_Error("Determinant is singular to calculate Centroid point");
            return;
        }
        mean = {(p1[0] + p2[0] + p3[0]) / 3, (p1[1] + p2[1] + p3[1]) / 3, (p1[2] + p2[2] + p3[2]) / 3};
        return;
    }

    // Sphere |p - c|^2 = R^2 by linear least squares on |p|^2 = 2 p.c + (R^2 - |c|^2). In
    // coordinates q = p - pm about the mean pm the normal equations are sum q q^T (c - pm) =
    // 1/2 sum q |q|^2. The moments are taken about the mean and in double precision: raw
    // moments of points far from the origin cancel to nothing in the differences.
    std::array<double, 3> pm{0, 0, 0};
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) pm[i] += points(i, k);
    for (double& v : pm) v /= n;
    Mat3<double> m{};
    Vec3<double> rhs{0, 0, 0};
    for (int k = 0; k < n; ++k) {
        const std::array<double, 3> q{points(0, k) - pm[0], points(1, k) - pm[1], points(2, k) - pm[2]};
        const double q2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2];
        for (int i = 0; i < 3; ++i) {
            rhs[i] += 0.5 * q[i] * q2;
            for (int j = 0; j < 3; ++j) m[i][j] += q[i] * q[j];
        }
    }
    // The points span no sphere when they lie in a plane (or on a line, or on one point).
    // det / (trace / 2)^2 is at most the smallest eigenvalue of m, the sum of squares across
    // the thinnest direction: the set is flat when that is small against the spread, or when
    // it is within the rounding of single-precision coordinates of the points' size (points
    // put in a plane far from the origin are only flat to that rounding).
    double reach = 0;
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) reach = std::max(reach, std::abs(double(points(i, k))));
    const double trace = m[0][0] + m[1][1] + m[2][2];
    const double rounding = 8.0 * std::numeric_limits<float>::epsilon() * reach;
    const double floor = std::max(1.0e-9 * trace, n * rounding * rounding);
    const auto regular = [&](double det) { return trace > 0 && std::abs(det) / (0.25 * trace * trace) > floor; };
    Vec3<double> shift{};
    if (!solve_by_cramer(m, rhs, shift, regular)) {
        centre = {0, 0, 0};
        Set_Vector_Geometry_Error("Determinant is singular to calculate Centroid point");
        return;
    }
    for (std::size_t k = 0; k < 3; ++k) centre[k] = static_cast<float>(pm[k] + shift[k]);
    mean = {static_cast<float>(pm[0]), static_cast<float>(pm[1]), static_cast<float>(pm[2])};
}

void Plane_From_Three_Points(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3, float& a, float& b,
                             float& c, float& d) {
    const Vec3<float> normal = Vector_Cross_Product_Real(sub(p2, p1), sub(p3, p1));
    a = normal[0];
    b = normal[1];
    c = normal[2];
    d = -(a * p2[0] + b * p2[1] + c * p2[2]);
}

}  // namespace LTMD_Vector_Geometry
