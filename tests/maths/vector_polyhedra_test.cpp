// Polyhedron volume, circle and sphere centres, plane through three points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/vector_geometry.hpp"

using namespace LTMD_Vector_Geometry;
using LTMD::Matrix;

namespace {
class Polyhedra : public ::testing::Test {
protected:
    void SetUp() override { Clear_Vector_Geometry_Error(); }
    void TearDown() override { Clear_Vector_Geometry_Error(); }
};

// The points as the columns of a 3 x n array.
Matrix<float> columns(const std::vector<Vec3<float>>& pts) {
    Matrix<float> m(3, int(pts.size()));
    for (int k = 0; k < int(pts.size()); ++k)
        for (int i = 0; i < 3; ++i) m(i, k) = pts[k][i];
    return m;
}
}  // namespace

TEST_F(Polyhedra, VolumesOfKnownSolids) {
    std::vector<Vec3<float>> cube;
    for (int k = 0; k < 8; ++k) cube.push_back({float(k & 1), float((k >> 1) & 1), float((k >> 2) & 1)});
    const std::vector<Vec3<float>> tetra{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Vec3<float>> octa{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    const std::vector<Vec3<float>> pyramid{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 1}};
    // A general tetrahedron: |det| / 6 gives its volume independently.
    const std::vector<Vec3<float>> skew{{0.2f, -0.1f, 0.3f}, {2.1f, 0.4f, -0.2f}, {0.5f, 1.9f, 0.1f}, {0.3f, 0.6f, 2.4f}};
    Mat3<float> edges;
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) edges[k][i] = skew[k + 1][i] - skew[0][i];
    const float skew_volume = std::abs(Determinant_3x3_Real(edges)) / 6;

    struct Case { const char* name; std::vector<Vec3<float>> v; Vec3<float> centre; float volume; };
    const Case cases[] = {
        {"cube", cube, {0.5f, 0.5f, 0.5f}, 1.0f},
        {"cube off-centre", cube, {0.3f, 0.6f, 0.45f}, 1.0f},
        {"tetrahedron", tetra, {0.25f, 0.25f, 0.25f}, 1.0f / 6},
        {"tetrahedron from a vertex", tetra, {0, 0, 0}, 1.0f / 6},
        {"octahedron", octa, {0, 0, 0}, 4.0f / 3},
        {"square pyramid", pyramid, {1, 1, 0.25f}, 4.0f / 3},
        {"general tetrahedron", skew, {0.7f, 0.7f, 0.6f}, skew_volume},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Convex_Polyhedron_Volume(int(c.v.size()), columns(c.v), c.centre), c.volume, 2e-6f) << c.name;
        EXPECT_FALSE(Vector_Geometry_Error) << c.name;
    }
}

// Faces of five and more coplanar vertices (prisms, antiprisms, the truncated octahedron, the
// hexagonal prism of B round Al in AlB2), face centres inside square faces, and triangular
// faces, turned off the axes: volumes of scipy.spatial.ConvexHull
// (scripts/tests/polyhedron_volume_scipy.py).
TEST_F(Polyhedra, VolumesWithManyCoplanarVerticesMatchConvexHull) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/polyhedron_volumes_scipy.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int shapes = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t bar = line.find('|');
        ASSERT_NE(bar, std::string::npos) << line;
        const std::string name = line.substr(0, bar);
        std::istringstream head(line.substr(bar + 1));
        int n = 0;
        Vec3<float> centre{};
        double volume = 0;
        head >> n >> centre[0] >> centre[1] >> centre[2] >> volume;
        std::vector<Vec3<float>> v(static_cast<std::size_t>(n));
        for (Vec3<float>& p : v) {
            ASSERT_TRUE(std::getline(in, line)) << name;
            std::istringstream(line) >> p[0] >> p[1] >> p[2];
        }
        EXPECT_NEAR(Convex_Polyhedron_Volume(n, columns(v), centre), volume, 2e-5 * volume) << name;
        EXPECT_FALSE(Vector_Geometry_Error) << name;
        ++shapes;
    }
    EXPECT_GT(shapes, 0);
}

// The same solids shrunk to well under the 0.001 the plane tests use for atomic sizes, and
// grown: the volume scales with the cube of the size.
TEST_F(Polyhedra, VolumeScalesWithTheSolid) {
    std::vector<Vec3<float>> cube;
    for (int k = 0; k < 8; ++k) cube.push_back({float(k & 1), float((k >> 1) & 1), float((k >> 2) & 1)});
    const std::vector<Vec3<float>> tetra{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<Vec3<float>> octa{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    struct Solid { const char* name; std::vector<Vec3<float>> v; Vec3<float> centre; double volume; };
    const Solid solids[] = {
        {"cube", cube, {0.5f, 0.5f, 0.5f}, 1.0},
        {"tetrahedron", tetra, {0.25f, 0.25f, 0.25f}, 1.0 / 6},
        {"octahedron", octa, {0, 0, 0}, 4.0 / 3},
    };
    for (const float s : {1e-3f, 1e-2f, 0.1f, 30.0f}) {
        for (const Solid& c : solids) {
            std::vector<Vec3<float>> v = c.v;
            for (Vec3<float>& p : v)
                for (float& x : p) x *= s;
            const Vec3<float> centre{c.centre[0] * s, c.centre[1] * s, c.centre[2] * s};
            const double expected = c.volume * double(s) * s * s;
            EXPECT_NEAR(Convex_Polyhedron_Volume(int(v.size()), columns(v), centre), expected, 1e-5 * expected)
                << c.name << " scaled by " << s;
            EXPECT_FALSE(Vector_Geometry_Error) << c.name << " scaled by " << s;
        }
    }
}

TEST_F(Polyhedra, VolumeErrors) {
    const Matrix<float> tri = columns({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(Convex_Polyhedron_Volume(3, tri, {0, 0, 0}), 0.0f);
    EXPECT_TRUE(Vector_Geometry_Error);
    EXPECT_EQ(Vector_Geometry_Error_Message, "The number of vertices for polyhedron volume is less than 4");
    // More vertices asked for than the array holds: refused, nothing read past its end.
    EXPECT_EQ(Convex_Polyhedron_Volume(5, columns({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), {0, 0, 0}), 0.0f);
    EXPECT_TRUE(Vector_Geometry_Error);
    // Only the first n columns are used.
    const Matrix<float> tetra_plus = columns({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}});
    EXPECT_NEAR(Convex_Polyhedron_Volume(4, tetra_plus, {0.2f, 0.2f, 0.2f}), 1.0f / 6, 1e-6f);
    EXPECT_FALSE(Vector_Geometry_Error);
}

TEST_F(Polyhedra, PointOnAnEdgeAddsNothing) {
    // The midpoint of an edge makes a collinear triplet, which spans no triangle (and would
    // give 0/0 for its plane distance); the two faces through the edge count it once each
    // among four coplanar points, so the volume stays that of the tetrahedron.
    const Matrix<float> v = columns({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0, 0}});
    EXPECT_NEAR(Convex_Polyhedron_Volume(5, v, {0.25f, 0.25f, 0.25f}), 1.0f / 6, 1e-6f);
    EXPECT_FALSE(Vector_Geometry_Error);
}

TEST_F(Polyhedra, CentreOfCircleAndSphere) {
    Vec3<float> centre, mean;
    Centroid_Of_Points(3, columns({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}), centre, mean);
    EXPECT_FALSE(Vector_Geometry_Error);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], (Vec3<float>{1, 1, 0})[i], 1e-6f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mean[i], (Vec3<float>{2.0f / 3, 2.0f / 3, 0})[i], 1e-6f);

    Centroid_Of_Points(5, columns({{3, 2, 3}, {-1, 2, 3}, {1, 4, 3}, {1, 0, 3}, {1, 2, 5}}), centre, mean);
    EXPECT_FALSE(Vector_Geometry_Error);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], (Vec3<float>{1, 2, 3})[i], 1e-5f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(mean[i], (Vec3<float>{1, 2, 3.4f})[i], 1e-6f);

    // Points on a sphere and on a tilted circle: the centre is equidistant from all of them.
    std::mt19937 gen(4);
    std::uniform_real_distribution<float> d(-1, 1);
    const Vec3<float> c0{0.7f, -1.2f, 2.5f};
    for (int t = 0; t < 20; ++t) {
        std::vector<Vec3<float>> pts;
        for (int k = 0; k < 6; ++k) {
            Vec3<float> u{d(gen), d(gen), d(gen)};
            const float l = std::hypot(u[0], u[1], u[2]);
            pts.push_back({c0[0] + 1.5f * u[0] / l, c0[1] + 1.5f * u[1] / l, c0[2] + 1.5f * u[2] / l});
        }
        Centroid_Of_Points(6, columns(pts), centre, mean);
        ASSERT_FALSE(Vector_Geometry_Error) << Vector_Geometry_Error_Message;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(centre[i], c0[i], 2e-4f);

        const std::vector<Vec3<float>> tri(pts.begin(), pts.begin() + 3);
        Centroid_Of_Points(3, columns(tri), centre, mean);
        ASSERT_FALSE(Vector_Geometry_Error) << Vector_Geometry_Error_Message;
        const auto dist = [&](const Vec3<float>& p) {
            return std::hypot(p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]);
        };
        EXPECT_NEAR(dist(tri[0]), dist(tri[1]), 1e-3f);
        EXPECT_NEAR(dist(tri[0]), dist(tri[2]), 1e-3f);
    }
}

// The five points of a sphere of radius 2 round (1, 2, 3), moved far from the origin and
// shrunk: every coordinate is exact in single precision, so the centre and the mean are known
// exactly, and the least-squares fit must find them wherever the points lie.
TEST_F(Polyhedra, SphereCentreFarFromTheOriginAndSmall) {
    const std::vector<Vec3<float>> five{{3, 2, 3}, {-1, 2, 3}, {1, 4, 3}, {1, 0, 3}, {1, 2, 5}};
    struct Case { Vec3<float> shift; float scale; };
    const Case cases[] = {
        {{100, 100, 100}, 1}, {{1000, -2000, 500}, 1}, {{-4096, 8192, 1024}, 1},
        {{0, 0, 0}, 1.0f / 1024}, {{100, 100, 100}, 1.0f / 64},
    };
    for (const Case& c : cases) {
        std::vector<Vec3<float>> pts = five;
        for (Vec3<float>& p : pts)
            for (int i = 0; i < 3; ++i) p[i] = p[i] * c.scale + c.shift[i];
        Vec3<float> centre, mean;
        Centroid_Of_Points(5, columns(pts), centre, mean);
        ASSERT_FALSE(Vector_Geometry_Error) << Vector_Geometry_Error_Message << " shift " << c.shift[0];
        const Vec3<float> want_centre{1 * c.scale + c.shift[0], 2 * c.scale + c.shift[1], 3 * c.scale + c.shift[2]};
        const Vec3<float> want_mean{1 * c.scale + c.shift[0], 2 * c.scale + c.shift[1], 3.4f * c.scale + c.shift[2]};
        // One part in 1e6 of the distance from the origin, and of the size.
        const float tol = 1e-6f * (std::abs(c.shift[0]) + std::abs(c.shift[1]) + std::abs(c.shift[2])) + 1e-6f * c.scale;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(centre[i], want_centre[i], tol) << "shift " << c.shift[0] << " scale " << c.scale << " axis " << i;
            EXPECT_NEAR(mean[i], want_mean[i], tol) << "shift " << c.shift[0] << " scale " << c.scale << " axis " << i;
        }
    }
}

TEST_F(Polyhedra, CentreFailures) {
    struct Case { std::vector<Vec3<float>> pts; std::string message; };
    const Case cases[] = {
        {{{0, 0, 0}, {1, 1, 1}}, "Centroid calculation needs 3 vertives as minimum"},
        {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, "Imposible to define a Plane with the three given points"},
        {{{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, "Determinant is singular to calculate Centroid point"},
        // Points in one plane define no sphere.
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, "Determinant is singular to calculate Centroid point"},
        // Five points of the plane x + y + z = 3000, flat to the rounding of their coordinates.
        {{{1000.1f, 999.7f, 1000.2f}, {999.3f, 1000.9f, 999.8f}, {1001.2f, 999.1f, 999.7f}, {999.9f, 999.4f, 1000.7f},
          {1000.6f, 1000.6f, 998.8f}},
         "Determinant is singular to calculate Centroid point"},
        // p2 within 1e-4 of p1 while the plane is still defined by a far third point.
        {{{0, 0, 0}, {5e-5f, 0, 0}, {0, 1000, 0}}, "Check your points! Seems that two of them are equal"},
    };
    for (const Case& c : cases) {
        Vec3<float> centre{9, 9, 9}, mean{9, 9, 9};
        Centroid_Of_Points(int(c.pts.size()), columns(c.pts), centre, mean);
        EXPECT_TRUE(Vector_Geometry_Error);
        EXPECT_EQ(Vector_Geometry_Error_Message, c.message);
        EXPECT_EQ(centre, (Vec3<float>{0, 0, 0}));
        EXPECT_EQ(mean, (Vec3<float>{0, 0, 0}));
    }
}

TEST_F(Polyhedra, PlaneThroughThreePoints) {
    float a, b, c, d;
    Plane_From_Three_Points({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, a, b, c, d);
    EXPECT_EQ((Vec3<float>{a, b, c}), (Vec3<float>{1, 1, 1}));
    EXPECT_EQ(d, -1.0f);
    Plane_From_Three_Points({0, 0, 2}, {1, 0, 2}, {0, 1, 2}, a, b, c, d);
    EXPECT_EQ((Vec3<float>{a, b, c}), (Vec3<float>{0, 0, 1}));
    EXPECT_EQ(d, -2.0f);
    Plane_From_Three_Points({0, 0, 0}, {1, 1, 1}, {3, 3, 3}, a, b, c, d);
    EXPECT_EQ((Vec3<float>{a, b, c}), (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(d, 0.0f);
}
