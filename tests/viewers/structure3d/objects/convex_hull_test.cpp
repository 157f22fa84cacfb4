#include "viewers/structure3d/objects/convex_hull.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/viewers/structure3d/gl_test_context.hpp"

namespace {

using Scenexa::Vec3f;

template <class Record> std::vector<Record*> Records(Record* head) {
    std::vector<Record*> out;
    if (head == nullptr) return out;
    Record* r = head;
    do {
        out.push_back(r);
        r = r->next;
    } while (r != head && out.size() < 100000);
    return out;
}

double Orient(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& p) {
    // (b - a) x (c - a) . (p - a): positive when p lies on the side the normal points to.
    const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
    const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    return nx * (p[0] - a[0]) + ny * (p[1] - a[1]) + nz * (p[2] - a[2]);
}

Vec3f At(const Scenexa::Hull_Vertex* v) { return {v->x, v->y, v->z}; }

// The hull in the lists is a closed surface: every edge joins two faces, each face's edges run
// along its vertices, V - E + F = 2, and every input point lies on the inner side of every face.
void Expect_Closed_Outward_Hull(const std::vector<Vec3f>& points) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    const auto faces = Records(objects.Hull_Faces);
    const auto edges = Records(objects.Hull_Edges);
    const auto vertices = Records(objects.Hull_Vertices);
    EXPECT_EQ(static_cast<int>(vertices.size()) - static_cast<int>(edges.size()) + static_cast<int>(faces.size()), 2);
    for (const auto* e : edges) {
        ASSERT_NE(e->faces[0], nullptr);
        ASSERT_NE(e->faces[1], nullptr);
        EXPECT_NE(e->faces[0], e->faces[1]);
    }
    for (const auto* f : faces) {
        for (const auto* e : f->edges) {
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->faces[0] == f || e->faces[1] == f);
        }
        const Vec3f a = At(f->vertices[0]), b = At(f->vertices[1]), c = At(f->vertices[2]);
        for (const Vec3f& p : points) EXPECT_LE(Orient(a, b, c, p), 1e-4) << "a point lies outside a face";
    }
}

struct Solid {
    std::string name;
    std::vector<Vec3f> points;
    int faces, edges, drawn_edges, vertices;
};

std::vector<Vec3f> Octahedron() { return {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}; }
std::vector<Vec3f> Cube() {
    std::vector<Vec3f> p;
    for (int i = 0; i < 8; ++i) p.push_back({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    return p;
}

std::vector<Solid> Solids() {
    std::vector<Solid> s;
    s.push_back({"tetrahedron", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 4, 6, 6, 4});
    s.push_back({"octahedron", Octahedron(), 8, 12, 12, 6});
    s.push_back({"cube", Cube(), 12, 18, 12, 8});
    auto doubled = Octahedron();
    doubled.push_back(doubled[2]);  // the same vertex twice: the copy sees no face
    s.push_back({"octahedron with a vertex given twice", doubled, 8, 12, 12, 6});
    auto inner = Octahedron();
    inner.insert(inner.begin() + 4, Vec3f{0.1f, 0.2f, -0.1f});
    s.push_back({"octahedron with an inner point", inner, 8, 12, 12, 6});
    // The seed starts at the origin (its two successors are not on one line with it); the origin
    // is covered later and dropped.
    s.push_back({"first three points collinear",
                 {{1, 0, 0}, {0, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, 8, 12, 12, 6});
    // A point in the middle of an edge stays: the two faces beside it are split in two, and the
    // splitting edges lie in one plane each and are not drawn.
    s.push_back({"point on an edge", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 6, 9, 7, 5});
    return s;
}

TEST(Structure3dConvexHull, KnownSolidsGiveTheirFacesAndEdges) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    for (const Solid& solid : Solids()) {
        SCOPED_TRACE(solid.name);
        ASSERT_TRUE(Scenexa::Hull_Build(solid.points));
        EXPECT_FALSE(objects.Hull_Error);
        EXPECT_EQ(Records(objects.Hull_Faces).size(), std::size_t(solid.faces));
        const auto edges = Records(objects.Hull_Edges);
        EXPECT_EQ(edges.size(), std::size_t(solid.edges));
        EXPECT_EQ(std::count_if(edges.begin(), edges.end(), Scenexa::Hull_Edge_Drawn), solid.drawn_edges);
        EXPECT_EQ(Records(objects.Hull_Vertices).size(), std::size_t(solid.vertices));
        Expect_Closed_Outward_Hull(solid.points);
    }
}

TEST(Structure3dConvexHull, CubeDrawsItsTwelveEdgesNotTheFaceDiagonals) {
    ASSERT_TRUE(Scenexa::Hull_Build(Cube()));
    for (const auto* e : Records(Scenexa::Objects_Part().Hull_Edges)) {
        const Vec3f a = At(e->ends[0]), b = At(e->ends[1]);
        const int differing = (a[0] != b[0]) + (a[1] != b[1]) + (a[2] != b[2]);
        EXPECT_EQ(Scenexa::Hull_Edge_Drawn(e), differing == 1);
    }
}

// Brute force: a triple of points is a face of the hull when every other point lies strictly on
// one side of its plane (points in general position).
std::set<std::array<int, 3>> Brute_Force_Faces(const std::vector<Vec3f>& p) {
    std::set<std::array<int, 3>> faces;
    const int n = static_cast<int>(p.size());
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                int above = 0, below = 0;
                for (int m = 0; m < n; ++m) {
                    if (m == i || m == j || m == k) continue;
                    (Orient(p[i], p[j], p[k], p[m]) > 0 ? above : below)++;
                }
                if (above == 0 || below == 0) faces.insert({i + 1, j + 1, k + 1});
            }
    return faces;
}

TEST(Structure3dConvexHull, RandomPointsMatchABruteForceHull) {
    std::mt19937 random(4711);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<Vec3f> points(4 + trial * 2);
        for (Vec3f& p : points) p = {coordinate(random), coordinate(random), coordinate(random)};
        ASSERT_TRUE(Scenexa::Hull_Build(points));
        std::set<std::array<int, 3>> built;
        for (const auto* f : Records(Scenexa::Objects_Part().Hull_Faces)) {
            std::array<int, 3> t{f->vertices[0]->number, f->vertices[1]->number, f->vertices[2]->number};
            std::sort(t.begin(), t.end());
            built.insert(t);
        }
        EXPECT_EQ(built, Brute_Force_Faces(points));
        Expect_Closed_Outward_Hull(points);
    }
}

TEST(Structure3dConvexHull, PointsOnLatticePlanesGiveAClosedHull) {
    // Many points share planes and lines (the neighbours of a centre in a cubic cell often do):
    // the hull stays closed, holds every point and draws lines only along the cube's 12 edges (an
    // edge midpoint kept on the hull splits its edge in two).
    std::vector<Vec3f> grid;
    for (int i = 0; i < 27; ++i) grid.push_back({float(i % 3) - 1, float((i / 3) % 3) - 1, float(i / 9) - 1});
    std::mt19937 random(17);
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        ASSERT_TRUE(Scenexa::Hull_Build(grid));
        Expect_Closed_Outward_Hull(grid);
        int drawn = 0;
        for (const auto* e : Records(Scenexa::Objects_Part().Hull_Edges)) {
            if (!Scenexa::Hull_Edge_Drawn(e)) continue;
            ++drawn;
            int on_faces = 0;  // coordinates at +-1 for both ends: two along a cube edge
            for (int k = 0; k < 3; ++k)
                on_faces += std::fabs(At(e->ends[0])[k]) == 1.0f && At(e->ends[0])[k] == At(e->ends[1])[k];
            EXPECT_EQ(on_faces, 2);
        }
        EXPECT_GE(drawn, 12);
        EXPECT_LE(drawn, 24);
        std::shuffle(grid.begin(), grid.end(), random);
    }
}

// Bond-end sets with points on faces and edges that are not corners, turned into 250 random
// orientations each (hull_orientations_qhull.txt, made by make_hull_orientations.py with
// scipy's Qhull): the hull holds every point inside every face, within 1e-4 Angstrom, and its
// volume is Qhull's. Cube corners with face centres and a grid without its centre gave hulls
// that were not convex in 1 to 3 % of the orientations, points up to 4 Angstrom outside a face.
std::vector<Vec3f> Turned(const std::vector<std::array<double, 3>>& points, const std::array<double, 4>& q) {
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                            {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                            {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
    const double centre[3] = {3.1, -1.7, 5.2};
    std::vector<Vec3f> out;
    for (const auto& p : points) {
        Vec3f v{};
        for (int i = 0; i < 3; ++i) v[i] = float(r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2] + centre[i]);
        out.push_back(v);
    }
    return out;
}

TEST(Structure3dConvexHull, PointsOnFacesAndEdgesInAnyOrientationGiveQhullsHull) {
    std::map<std::string, std::vector<std::array<double, 3>>> sets;
    const double h = 4.785 / 2.0, a = 2.2;
    for (int s = 0; s < 8; ++s) sets["cube_faces"].push_back({(s & 1 ? h : -h), (s & 2 ? h : -h), (s & 4 ? h : -h)});
    for (int axis = 0; axis < 3; ++axis)
        for (double sign : {-1.0, 1.0}) {
            std::array<double, 3> p{0, 0, 0};
            p[std::size_t(axis)] = sign * h;
            sets["cube_faces"].push_back(p);
        }
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            for (int k = -1; k <= 1; ++k)
                if (i != 0 || j != 0 || k != 0) sets["grid"].push_back({i * a, j * a, k * a});

    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/hull_orientations_qhull.txt");
    ASSERT_TRUE(in) << "hull_orientations_qhull.txt";
    std::map<std::string, int> turns, not_convex, wrong_volume;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string name;
        std::array<double, 4> q{};
        double qhull_volume = 0.0;
        fields >> name >> q[0] >> q[1] >> q[2] >> q[3] >> qhull_volume;
        ASSERT_TRUE(fields && sets.count(name)) << line;
        ++turns[name];
        const std::vector<Vec3f> points = Turned(sets[name], q);
        ASSERT_TRUE(Scenexa::Hull_Build(points)) << Scenexa::Objects_Part().Hull_Error_Message;
        // Volume from the mean of the points, each face's tetrahedron signed by its orientation.
        double o[3] = {0, 0, 0};
        for (const Vec3f& p : points)
            for (int i = 0; i < 3; ++i) o[i] += double(p[i]) / double(points.size());
        const Vec3f origin{float(o[0]), float(o[1]), float(o[2])};
        double volume = 0.0, farthest_outside = 0.0;
        for (const auto* f : Records(Scenexa::Objects_Part().Hull_Faces)) {
            const Vec3f fa = At(f->vertices[0]), fb = At(f->vertices[1]), fc = At(f->vertices[2]);
            volume -= Orient(fa, fb, fc, origin) / 6.0;
            const double ux = fb[0] - fa[0], uy = fb[1] - fa[1], uz = fb[2] - fa[2];
            const double vx = fc[0] - fa[0], vy = fc[1] - fa[1], vz = fc[2] - fa[2];
            const double area2 = std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
            if (area2 < 1e-6) continue;  // no plane to be outside of
            for (const Vec3f& p : points) farthest_outside = std::max(farthest_outside, Orient(fa, fb, fc, p) / area2);
        }
        if (farthest_outside > 1e-4) {
            ++not_convex[name];
            ADD_FAILURE() << name << " turned by " << line << ": a point " << farthest_outside << " A outside a face";
        }
        if (std::fabs(volume - qhull_volume) > 1e-5 * qhull_volume) {
            ++wrong_volume[name];
            ADD_FAILURE() << name << " turned by " << line << ": volume " << volume << ", Qhull " << qhull_volume;
        }
    }
    for (const char* name : {"cube_faces", "grid"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(turns[name], 250);
        EXPECT_EQ(not_convex[name], 0);
        EXPECT_EQ(wrong_volume[name], 0);
    }
}

// The faces of the hull in list order, each as its three vertices' coordinates.
std::vector<std::array<Vec3f, 3>> Face_Corners() {
    std::vector<std::array<Vec3f, 3>> corners;
    for (const auto* f : Records(Scenexa::Objects_Part().Hull_Faces))
        corners.push_back({At(f->vertices[0]), At(f->vertices[1]), At(f->vertices[2])});
    return corners;
}

TEST(Structure3dConvexHull, RepeatedPointsLeaveTheHullAsBuiltFromEachOnce) {
    // Bond ends reach a polyhedron once per bond set that names them, and an atom given several
    // times over gives its bonds several times: the copies must neither change the hull nor let
    // rounding join slivers to it. The ends around a centre of a cubic cell (a = 5) with
    // neighbours in groups of four on shared planes, their coordinates a little off the float
    // grid, came 18 times over and built a hull of 30000 faces in seconds.
    const std::vector<Vec3f> cubic_ends{
        {-2.5f, -0.500001907f, -0.500001907f}, {-0.500001788f, -0.500001788f, -2.5f}, {-0.500001788f, -2.5f, -0.500001907f},
        {-2.5f, -0.500001907f, 0.500001907f}, {-0.500002027f, -0.500002027f, 2.5f}, {-0.500001788f, -2.5f, 0.500001907f},
        {-1.99999809f, -0.500001907f, 0.000499999966f}, {-0.500001848f, -1.99999809f, 0.000499999966f}, {-2.5f, 0.500001907f, -0.500001907f},
        {-0.500001788f, 0.500002027f, -2.5f}, {-0.500002027f, 2.5f, -0.500001907f}, {-1.99999809f, 0.000500021793f, -0.500001907f},
        {-0.500001848f, 0.000500087393f, -1.99999809f}, {-2.5f, 0.500001907f, 0.500001907f}, {-0.500002027f, 0.500001788f, 2.5f},
        {-0.500002027f, 2.5f, 0.500001907f}, {-1.99999809f, 0.000499978138f, 0.500001907f}, {-1.99999809f, 0.500001907f, 0.000499999966f},
        {-0.500001967f, 1.99999809f, 0.000499999966f}, {-0.500001967f, 0.000499912538f, 1.99999809f}, {2.5f, -0.500001907f, -0.500001907f},
        {0.500002027f, -0.500001788f, -2.5f}, {0.500002027f, -2.5f, -0.500001907f}, {0.000500109221f, -1.99999809f, -0.500001907f},
        {0.000500109221f, -0.500001848f, -1.99999809f}, {2.5f, -0.500001907f, 0.500001907f}, {0.500001788f, -0.500002027f, 2.5f},
        {0.500002027f, -2.5f, 0.500001907f}, {0.000500065566f, -1.99999809f, 0.500001907f}, {0.000499934366f, -0.500001967f, 1.99999809f},
        {1.99999809f, -0.500001907f, 0.000499999966f}, {0.500001967f, -1.99999809f, 0.000499999966f}, {2.5f, 0.500001907f, -0.500001907f},
        {0.500002027f, 0.500002027f, -2.5f}, {0.500001788f, 2.5f, -0.500001907f}, {0.000499934366f, 1.99999809f, -0.500001907f},
        {1.99999809f, 0.000500021793f, -0.500001907f}, {0.000500065566f, 0.500001967f, -1.99999809f}, {0.500001967f, 0.000500087393f, -1.99999809f},
        {2.5f, 0.500001907f, 0.500001907f}, {0.500001788f, 0.500001788f, 2.5f}, {0.500001788f, 2.5f, 0.500001907f},
        {0.00049989071f, 1.99999809f, 0.500001907f}, {1.99999809f, 0.000499978138f, 0.500001907f}, {0.00049989071f, 0.500001848f, 1.99999809f},
        {1.99999809f, 0.500001907f, 0.000499999966f}, {0.500001848f, 1.99999809f, 0.000499999966f}, {0.500001848f, 0.000499912538f, 1.99999809f}
    };
    std::vector<Vec3f> random_points(30);
    std::mt19937 random(99);
    std::uniform_real_distribution<float> coordinate(-2.0f, 2.0f);
    for (Vec3f& p : random_points) p = {coordinate(random), coordinate(random), coordinate(random)};
    struct Case {
        const char* name;
        std::vector<Vec3f> points;
    };
    const std::vector<Vec3f> tetrahedron{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Case& c : {Case{"ends in a cubic cell", cubic_ends}, Case{"random points", random_points},
                          Case{"tetrahedron", tetrahedron}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Scenexa::Hull_Build(c.points));
        const auto once = Face_Corners();
        std::vector<Vec3f> repeated;
        for (int k = 0; k < 18; ++k) repeated.insert(repeated.end(), c.points.begin(), c.points.end());
        ASSERT_TRUE(Scenexa::Hull_Build(repeated));
        EXPECT_EQ(Face_Corners(), once);
        // Copies side by side leave no three neighbours apart in the list: the hull starts from
        // distinct points all the same, rather than calling points that span space colinear.
        std::vector<Vec3f> side_by_side;
        for (const Vec3f& p : c.points) side_by_side.insert(side_by_side.end(), 3, p);
        ASSERT_TRUE(Scenexa::Hull_Build(side_by_side)) << Scenexa::Objects_Part().Hull_Error_Message;
        EXPECT_EQ(Face_Corners(), once);
    }
}

TEST(Structure3dConvexHull, NearlyCoplanarPointsWithCopiesGiveAClosedHull) {
    // Bond ends around centres of a cubic cell: the corners and edge midpoints of a
    // cuboctahedron and the centre, on planes shared by many of them, a rounding off the float
    // grid, some given several times. Rounding let a point see faces apart from the patch it
    // sees, and 48 such points left an edge with one face.
    std::vector<Vec3f> pool;
    for (int a = -1; a <= 1; a += 2)
        for (int b = -1; b <= 1; b += 2) {
            pool.push_back({float(a), float(b), 0});
            pool.push_back({float(a), 0, float(b)});
            pool.push_back({0, float(a), float(b)});
        }
    for (std::size_t i = 0; i < 12; ++i)
        for (std::size_t j = i + 1; j < 12; ++j)
            pool.push_back({(pool[i][0] + pool[j][0]) / 2, (pool[i][1] + pool[j][1]) / 2, (pool[i][2] + pool[j][2]) / 2});
    pool.push_back({0, 0, 0});
    std::mt19937 random(1);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<Vec3f> points;
        while (points.size() < 48) {
            Vec3f p = pool[random() % pool.size()];
            for (float& c : p) c = c * 2.5f + 1.9e-6f * float(int(random() % 3) - 1);
            points.insert(points.end(), std::min<std::size_t>(1 + random() % 3, 48 - points.size()), p);
        }
        ASSERT_TRUE(Scenexa::Hull_Build(points)) << Scenexa::Objects_Part().Hull_Error_Message;
        Expect_Closed_Outward_Hull(points);
    }
}

TEST(Structure3dConvexHull, DegenerateInputsSetTheErrorAndBuildNothing) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    struct Case {
        std::string name;
        std::vector<Vec3f> points;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no points", {}, " At least 4 points are required for 3D convex Hull"},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, " At least 4 points are required for 3D convex Hull"},
        {"square-planar neighbours",
         {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0.5f, 0.5f, 0}},
         "The Hull is coplanar."},
        {"points on a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {-1, -1, -1}}, "All points are colinear."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Scenexa::Hull_Build(c.points));
        EXPECT_TRUE(objects.Hull_Error);
        EXPECT_EQ(objects.Hull_Error_Message, c.message);
    }
    // A good call afterwards clears the flag and leaves the last message.
    ASSERT_TRUE(Scenexa::Hull_Build(Octahedron()));
    EXPECT_FALSE(objects.Hull_Error);
    EXPECT_EQ(objects.Hull_Error_Message, "All points are colinear.");
}

TEST(Structure3dConvexHull, SignedVolumeIsNegativeOnTheOuterSide) {
    ASSERT_TRUE(Scenexa::Hull_Build(Octahedron()));
    Scenexa::Hull_Vertex outside{}, centre{};
    outside.x = outside.y = outside.z = 5.0f;
    int seen = 0;
    for (const auto* f : Records(Scenexa::Objects_Part().Hull_Faces)) {
        EXPECT_GT(Scenexa::Hull_Signed_Volume(f, &centre), 0.0f);
        seen += Scenexa::Hull_Signed_Volume(f, &outside) < 0.0f;
    }
    EXPECT_EQ(seen, 4);  // the faces x + y + z = 1 and the three with one minus sign
}

// Drawing: the triangles and lines that chull3D issues, counted in feedback mode.
class Structure3dConvexHullDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;

    // Compiles chull3D into a list, then replays it in feedback mode: (triangles, lines).
    static std::pair<int, int> Drawn(const std::vector<Vec3f>& points, bool edges) {
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        Scenexa::chull3D(points, {1, 0, 0, 1}, edges, {0, 0, 0}, 1.0f);
        glEndList();
        const Structure3d_Test::Drawn_Primitives drawn = Structure3d_Test::Count_Drawn(list, 10.0);
        glDeleteLists(list, 1);
        EXPECT_EQ(drawn.unknown_tokens, 0) << "unexpected feedback token";
        return {drawn.triangles, drawn.lines};
    }
};

TEST_F(Structure3dConvexHullDrawing, FacesAndTheEdgesBetweenPlanesAreDrawn) {
    EXPECT_EQ(Drawn(Cube(), true), std::make_pair(12, 12));
    EXPECT_EQ(Drawn(Cube(), false), std::make_pair(12, 0));
    EXPECT_EQ(Drawn(Octahedron(), true), std::make_pair(8, 12));
    EXPECT_EQ(Drawn({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, true), std::make_pair(0, 0));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
