// Isosurface mesh: the case table's rules, the walk, its capacity and a closed sphere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>

#include "library/maps/isosurface.hpp"

namespace {

using namespace LTMD_Density_Map;

// The error flag and message are global, and some tests here leave them set on purpose (a zero
// step, a full vertex array). Clearing on both sides keeps one test's error out of the next.
struct IsosurfaceTest : ::testing::Test {
    void SetUp() override { Clear_Density_Map_Error(); }
    void TearDown() override { Clear_Density_Map_Error(); }
};

// Entry e holds the two corner numbers of edge e + 1, both counted from 1, with the end of lower
// coordinate first. Corners 1 to 4 go round the lower face and 5 to 8 lie above them, so edge 11
// joins corners 4 and 8.
constexpr std::array<std::array<int, 2>, 12> Edge_Corners = {
    {{1, 2}, {2, 3}, {4, 3}, {1, 4}, {5, 6}, {6, 7}, {8, 7}, {5, 8}, {1, 5}, {2, 6}, {4, 8}, {3, 7}}};

// An edge is cut when the flags at its two ends differ, so inverting all eight flags gives the
// same set. For index 7 corners 1, 2 and 3 stand apart from the rest and the cut edges are 3, 4,
// 9, 10 and 12.
std::set<int> Cut_Edges(int index) {
    const auto f = Cube_Corner_Flags(index);
    std::set<int> cut;
    for (int e = 0; e < 12; ++e)
        if (f[std::size_t(Edge_Corners[std::size_t(e)][0] - 1)] != f[std::size_t(Edge_Corners[std::size_t(e)][1] - 1)])
            cut.insert(e + 1);
    return cut;
}

// An entry holds the number of groups, the group type, then the edge numbers from slot 2 on. Row
// 252 has 2 groups of type 1 (triangles), so six slots are read; edges 2 and 9 occur twice and the
// set becomes 2, 4, 9, 10.
std::set<int> Listed_Edges(const Mesh_Case_Entry& e) {
    std::set<int> s;
    for (int p = 0; p < e[0] * Mesh_Group_Size[std::size_t(e[1])]; ++p) s.insert(e[2 + std::size_t(p)]);
    return s;
}

TEST_F(IsosurfaceTest, EveryEntryListsExactlyTheCutEdgesInItsLayout) {
    // The table is filled at run time, so each test that reads it directly fills it first.
    Fill_Mesh_Case_Table();
    for (int a = 0; a < 256; ++a) {
        const auto& e = Mesh_Case_Table[std::size_t(a)];
        const int used = e[0] * Mesh_Group_Size[std::size_t(e[1])];
        // Fourteen slots less the two leading ones leave room for 12 edges. This stops the test
        // before a larger count could index past the entry.
        ASSERT_LE(used, 12) << a;
        for (int p = 2 + used; p < 14; ++p) {
            EXPECT_EQ(e[std::size_t(p)], 0) << a;
        }
        EXPECT_EQ(Listed_Edges(e), Cut_Edges(a)) << a;
        // From index 128 up the table holds plain triangles, while the lower half may use other
        // group types. The test on e[0] passes over entries without groups, such as 255, where no
        // edge is cut.
        if (a >= 128 && e[0] > 0) {
            EXPECT_EQ(e[1], 1) << a;
        }
        // Index 255 - a swaps the two sides of the surface, so its entry must name the same edges
        // even though it may group them differently.
        EXPECT_EQ(Listed_Edges(Mesh_Case_Table[std::size_t(255 - a)]), Cut_Edges(a)) << a;
    }
}

TEST_F(IsosurfaceTest, RowsOfTheTable) {
    Fill_Mesh_Case_Table();
    // Slots left out of a row are zero, so the comparison covers the unused tail as well. Row 7 is
    // one group of type 3: triangle 9, 10, 12 followed by quadrilateral 3, 4, 9, 12.
    const std::map<int, Mesh_Case_Entry> rows = {
        {7, {1, 3, 9, 10, 12, 3, 4, 9, 12}},
        {30, {1, 4, 5, 8, 9, 10, 11, 12, 1, 10, 11, 4}},
        {31, {1, 6, 5, 10, 8, 11, 12, 10, 8}},
        {90, {4, 1, 1, 4, 9, 2, 3, 12, 5, 6, 10, 7, 8, 11}},
        {135, {4, 1, 3, 4, 11, 7, 8, 9, 7, 9, 12, 9, 10, 12}},
        {252, {2, 1, 2, 4, 9, 2, 9, 10}},
    };
    for (const auto& [index, row] : rows) EXPECT_EQ(Mesh_Case_Table[std::size_t(index)], row) << index;
}

TEST_F(IsosurfaceTest, CubeHelpers) {
    EXPECT_EQ(Cube_Edge_Midpoint(11), (Vec3<float>{0, 1, 0.5f}));
    // Edge numbers outside 1 to 12 give the origin; the crossing function is held to the same rule
    // for edge 0 below.
    EXPECT_EQ(Cube_Edge_Midpoint(13), (Vec3<float>{0, 0, 0}));
    for (int a : {0, 1, 77, 128, 200, 255}) {
        const auto f = Cube_Corner_Flags(a);
        // The second argument picks the half of the table. The flags of 200 give 200 with true and
        // 55 with false; those of 77 give 77 with false and 178 with true.
        EXPECT_EQ(Cube_Case_Index(f, a >= 128), a);
        EXPECT_EQ(Cube_Case_Index(f, a < 128), 255 - a);
    }
    const std::array<float, 8> v = {0, 4, 0, 0, 0, 0, 0, 0};
    // Edge 1 runs from corner 1 (value 0) to corner 2 (value 4), so level 1 is reached a quarter
    // of the way along x.
    EXPECT_EQ(Cube_Edge_Crossing(1, 1.0f, v), (Vec3<float>{0.25f, 0, 0}));
    EXPECT_EQ(Cube_Edge_Crossing(12, 1.0f, v), (Vec3<float>{1, 1, 0.5f}));  // equal ends: the midpoint
    EXPECT_EQ(Cube_Edge_Crossing(0, 1.0f, v), (Vec3<float>{0, 0, 0}));
}

TEST_F(IsosurfaceTest, SinglePointGivesEightTrianglesInBothHalves) {
    Density_Map m(8, 8, 8, 0.0f);
    m(3, 4, 5) = 1.0f;
    // Only 0.5 separates the point from its surroundings. 2.0 lies above every value and -1.0
    // below every value, so those levels must report zero vertices.
    const std::array<float, 3> levels = {0.5f, 2.0f, -1.0f};
    for (const char* mode : {"TT", "TR", "Tr"}) {
        std::vector<Mesh_Vertex> v(100);
        std::vector<int> counts;
        Map_Isosurface_Mesh(m, levels, mode, counts, v);
        // The point is a corner of eight cells, and each contributes one triangle: 8 x 3 = 24
        // vertices.
        EXPECT_EQ(counts, (std::vector<int>{24, 0, 0})) << mode;
        for (int c = 0; c < 24; ++c) EXPECT_EQ(v[std::size_t(c)][3], 1.0f);
        // every vertex lies half a grid step from the point on one axis
        for (int c = 0; c < 24; ++c) {
            const float d = std::fabs(v[std::size_t(c)][0] - 3 / 8.0f) + std::fabs(v[std::size_t(c)][1] - 4 / 8.0f) +
                            std::fabs(v[std::size_t(c)][2] - 5 / 8.0f);
            EXPECT_NEAR(d, 1 / 16.0f, 1e-6);
        }
    }
    EXPECT_EQ(Mesh_Mode, "Tr");
    EXPECT_FALSE(Density_Map_Error);
}

TEST_F(IsosurfaceTest, BoxesStepsAndTypes) {
    Density_Map m(8, 8, 8, 0.0f);
    for (int i = 2; i < 5; ++i)
        for (int j = 2; j < 6; ++j) m(i, j, 3) = 1.0f;
    const std::array<float, 1> level = {0.5f};
    std::vector<Mesh_Vertex> a(5000), b(5000);
    std::vector<int> ca, cb;
    Map_Isosurface_Mesh(m, level, "TT", ca, a, Box_Limits{0, 1, 0, 1, 0, 1});
    // Limits given high to low and a blank mode must produce the same mesh as the ordered unit box
    // with "TT".
    Map_Isosurface_Mesh(m, level, "  ", cb, b, Box_Limits{1, 0, 1, 0, 1, 0});
    EXPECT_EQ(ca, cb);
    EXPECT_EQ(std::vector<Mesh_Vertex>(a.begin(), a.begin() + ca[0]), std::vector<Mesh_Vertex>(b.begin(), b.begin() + cb[0]));
    std::set<float> types;
    for (int c = 0; c < ca[0]; ++c) types.insert(a[std::size_t(c)][3]);
    EXPECT_GT(types.size(), 1u);  // polygons of several kinds
    Map_Isosurface_Mesh(m, level, "tr", cb, b);
    for (int c = 0; c < cb[0]; ++c) EXPECT_EQ(b[std::size_t(c)][3], 1.0f);
    // steps of 2 span two grid steps: an edge-1 midpoint lies one full step from the origin corner
    Density_Map p(8, 8, 8, 0.0f);
    // Index 4 is a multiple of the step 2 on each axis, so the walk samples this point and finds
    // the usual eight triangles.
    p(4, 4, 4) = 1.0f;
    Map_Isosurface_Mesh(p, level, "TT", ca, a, std::nullopt, std::array<int, 3>{2, 2, 2});
    EXPECT_EQ(ca[0], 24);
    EXPECT_EQ(Mesh_Steps, (std::array<int, 3>{2, 2, 2}));
    bool found = false;
    // The neighbour sampled along y is index 2, so the midpoint falls at index 3, or 3/8. With
    // steps of 1 it would lie at 3.5/8.
    for (int c = 0; c < ca[0]; ++c) found = found || (std::fabs(a[std::size_t(c)][0] - 4 / 8.0f) < 1e-6 &&
                                                       std::fabs(a[std::size_t(c)][1] - 3 / 8.0f) < 1e-6);
    EXPECT_TRUE(found);
    // a step of 0 is refused, nothing written
    ca = {7};
    Map_Isosurface_Mesh(p, level, "TT", ca, a, std::nullopt, std::array<int, 3>{0, 1, 1});
    EXPECT_TRUE(Density_Map_Error);
    EXPECT_EQ(ca, std::vector<int>{7});
}

TEST_F(IsosurfaceTest, CapacityDropsWholeGroupsAndReportsIt) {
    Density_Map m(8, 8, 8, 0.0f);
    m(3, 4, 5) = 1.0f;
    const std::array<float, 1> level = {0.5f};
    std::vector<int> counts;
    // Triangles are stored whole or not at all: 23 places hold seven of them, 21 vertices, and 2
    // places hold none.
    for (const auto& [capacity, expected] : std::vector<std::pair<int, int>>{{24, 24}, {23, 21}, {3, 3}, {2, 0}}) {
        Clear_Density_Map_Error();
        // The vector is one vertex longer than the span handed over, and that last vertex is a
        // marker that shows any write past the end.
        std::vector<Mesh_Vertex> v(std::size_t(capacity) + 1, Mesh_Vertex{9, 9, 9, 9});
        Map_Isosurface_Mesh(m, level, "TR", counts, std::span<Mesh_Vertex>(v.data(), std::size_t(capacity)));
        EXPECT_EQ(counts[0], expected) << capacity;
        EXPECT_EQ(Density_Map_Error, expected < 24) << capacity;
        EXPECT_EQ(v[std::size_t(capacity)], (Mesh_Vertex{9, 9, 9, 9}));  // nothing written past the array
    }
    EXPECT_EQ(Density_Map_Error_Message, "Isosurface: vertex array full, surface groups dropped");
}

// Sphere of radius R (fractional) about the cell centre, sampled on n^3 points.
Density_Map Sphere(int n) {
    Density_Map m(n, n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const float x = float(i) / n - 0.5f, y = float(j) / n - 0.5f, z = float(k) / n - 0.5f;
                // Values are positive inside the sphere and fall with distance. The surface runs
                // from 0.2 to 0.8 on each axis, so it does not reach the cells that wrap round the
                // map.
                m(i, j, k) = 0.3f - std::sqrt(x * x + y * y + z * z);  // level 0: radius 0.3
            }
    return m;
}

// Half the length of the cross product of two sides; the order of the corners does not matter and
// a collapsed triangle gives 0.
double Triangle_Area(const Mesh_Vertex& a, const Mesh_Vertex& b, const Mesh_Vertex& c) {
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
}

// The same surface built without the case table: in each cell, the cut-edge midpoints chained
// face by face (a fine sphere has no face with alternating corners). A polygon of more than three
// vertices need not be planar, so its area depends on how it is cut into triangles: the bounds
// are the smallest and largest area over the fans from each of its vertices.
std::pair<double, double> Midpoint_Surface_Area(const Density_Map& m, float level) {
    // The map must be cubic, since this one size serves all three axes.
    const int n = m.n[0];
    static constexpr std::array<std::array<int, 3>, 8> Offsets = {
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};
    static constexpr std::array<std::array<int, 4>, 6> Faces = {
        {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5}, {4, 3, 7, 8}, {1, 4, 8, 5}, {2, 3, 7, 6}}};
    double low = 0.0, high = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                // Indexed by corner number 1 to 8; slot 0 stays unused. A value equal to the level
                // counts as up.
                std::array<bool, 9> up{};
                for (int c = 0; c < 8; ++c)
                    up[std::size_t(c + 1)] = m((i + Offsets[std::size_t(c)][0]) % n, (j + Offsets[std::size_t(c)][1]) % n,
                                               (k + Offsets[std::size_t(c)][2]) % n) >= level;
                // For each cut edge, the cut edges it is joined to. Every edge lies on two faces,
                // so with two cuts per cut face it gets exactly two neighbours, which the walk
                // below relies on.
                std::map<int, std::vector<int>> link;
                for (const auto& f : Faces) {
                    std::vector<int> cut;
                    for (int e = 0; e < 12; ++e) {
                        const int a = Edge_Corners[std::size_t(e)][0], b = Edge_Corners[std::size_t(e)][1];
                        const bool on_face = std::count(f.begin(), f.end(), a) && std::count(f.begin(), f.end(), b);
                        if (on_face && up[std::size_t(a)] != up[std::size_t(b)]) cut.push_back(e + 1);
                    }
                    // Four cuts on one face could be paired in two ways, so the reference surface
                    // would not be unique.
                    if (cut.size() == 4) ADD_FAILURE() << "ambiguous face";
                    if (cut.size() == 2) {
                        link[cut[0]].push_back(cut[1]);
                        link[cut[1]].push_back(cut[0]);
                    }
                }
                std::set<int> seen;
                // A cell may hold several separate rings; edges already walked are skipped so that
                // each ring is measured once.
                for (const auto& [start, next] : link) {
                    if (seen.count(start)) continue;
                    std::vector<Mesh_Vertex> ring;
                    int prev = 0, cur = start;
                    do {
                        seen.insert(cur);
                        const auto e = Cube_Edge_Midpoint(cur);
                        ring.push_back({float(i + e[0]) / n, float(j + e[1]) / n, float(k + e[2]) / n, 0});
                        // Step to the neighbour we did not come from. No edge is numbered 0, so
                        // the first step takes the first neighbour. With only corner 1 up the
                        // links are 1: 4, 9; 4: 1, 9; 9: 1, 4, and the walk goes 1, 4, 9 and back
                        // to 1.
                        const int nxt = link[cur][0] != prev ? link[cur][0] : link[cur][1];
                        prev = cur;
                        cur = nxt;
                    } while (cur != start);
                    double smallest = 1e300, largest = 0.0;
                    const std::size_t s = ring.size();
                    // One fan per starting vertex, each of s - 2 triangles. For a triangle all
                    // fans agree, so only larger rings widen the bounds.
                    for (std::size_t f = 0; f < s; ++f) {
                        double fan = 0.0;
                        for (std::size_t p = 1; p + 1 < s; ++p)
                            fan += Triangle_Area(ring[f], ring[(f + p) % s], ring[(f + p + 1) % s]);
                        smallest = std::min(smallest, fan);
                        largest = std::max(largest, fan);
                    }
                    low += smallest;
                    high += largest;
                }
            }
    return {low, high};
}

TEST_F(IsosurfaceTest, SphereIsClosedAndItsAreaMatchesTheMidpointSurface) {
    const int n = 32;
    const Density_Map m = Sphere(n);
    const std::array<float, 1> level = {0.0f};
    std::vector<Mesh_Vertex> v(Mesh_Vertex_Capacity);
    std::vector<int> counts;
    Map_Isosurface_Mesh(m, level, "TR", counts, v);
    // Dropped groups would leave holes and make the closure and area checks below meaningless.
    ASSERT_FALSE(Density_Map_Error);
    ASSERT_GT(counts[0], 0);
    ASSERT_EQ(counts[0] % 3, 0);
    // closed: every edge of the mesh belongs to exactly two triangles (vertices on the grid of
    // half steps, so exact keys)
    auto key = [&](const Mesh_Vertex& p) {
        // Midpoints are multiples of 1/(2n), here 1/64, so scaling by 2n and rounding gives whole
        // numbers: 9.5/32 becomes 19.
        return std::make_tuple(std::lround(p[0] * 2 * n), std::lround(p[1] * 2 * n), std::lround(p[2] * 2 * n));
    };
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    double area = 0.0;
    for (int t = 0; t < counts[0]; t += 3) {
        for (int a = 0; a < 3; ++a) {
            auto p = key(v[std::size_t(t + a)]), q = key(v[std::size_t(t + (a + 1) % 3)]);
            // Neighbouring triangles may run along a shared edge in opposite directions; ordering
            // the ends gives both the same key.
            if (q < p) std::swap(p, q);
            ++edges[{p, q}];
        }
        area += Triangle_Area(v[std::size_t(t)], v[std::size_t(t + 1)], v[std::size_t(t + 2)]);
    }
    for (const auto& [edge, uses] : edges) ASSERT_EQ(uses, 2);
    // the polygon half describes the same surface
    std::vector<int> pcounts;
    std::vector<Mesh_Vertex> pv(Mesh_Vertex_Capacity);
    Map_Isosurface_Mesh(m, level, "TT", pcounts, pv);
    double polygon_area = 0.0;
    // The loop has no step of its own: c moves on by the size of each polygon consumed.
    for (int c = 0; c < pcounts[0];) {
        const int type = int(pv[std::size_t(c)][3]);
        // Polygon sizes within one group, by type, with 0 ending the list. Type 4 is two triangles
        // and a quadrilateral, 10 vertices in all.
        static constexpr std::array<std::array<int, 3>, 7> Parts = {
            {{0, 0, 0}, {3, 0, 0}, {4, 0, 0}, {3, 4, 0}, {3, 3, 4}, {4, 0, 0}, {3, 4, 0}}};
        for (int size : Parts[std::size_t(type)]) {
            if (size == 0) break;
            // Each polygon is cut into triangles from the mean of its vertices, which favours no
            // vertex when the polygon is not planar.
            Mesh_Vertex centre{0, 0, 0, 0};
            for (int p = 0; p < size; ++p)
                for (int a = 0; a < 3; ++a) centre[std::size_t(a)] += pv[std::size_t(c + p)][std::size_t(a)] / float(size);
            for (int p = 0; p < size; ++p)
                polygon_area += Triangle_Area(centre, pv[std::size_t(c + p)], pv[std::size_t(c + (p + 1) % size)]);
            c += size;
        }
    }
    const auto [low, high] = Midpoint_Surface_Area(m, 0.0f);
    // The triangles are one particular way of cutting the rings, so their area must lie between
    // the bounds; the tiny margins allow for rounding.
    EXPECT_GE(area, low * (1 - 1e-9));
    EXPECT_LE(area, high * (1 + 1e-9));
    // The bounds must lie within 5 percent of each other, or the comparisons with them would prove
    // little.
    EXPECT_LT(high / low, 1.05);
    // the polygons, cut from their centroids, cover the same surface within the same spread
    EXPECT_GT(polygon_area, low * 0.99);
    EXPECT_LT(polygon_area, high * 1.01);
    // the midpoint surface is not the sphere's: it overestimates 4 pi r^2 by several percent
    const double sphere = 4.0 * std::numbers::pi * 0.3 * 0.3;
    RecordProperty("area_ratio_to_sphere", std::to_string(area / sphere));
    EXPECT_NEAR(area / sphere, 1.0, 0.15);
}

}  // namespace
