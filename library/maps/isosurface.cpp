// Isosurface mesh: the cell walk, the case lookup and the cube helpers.
#include "library/maps/isosurface.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace LTMD_Density_Map {

namespace {

// Corners of each edge (1-based corner numbers) and the edge midpoints.
constexpr std::array<std::array<int, 2>, 12> Edge_Corners = {
    {{1, 2}, {2, 3}, {4, 3}, {1, 4}, {5, 6}, {6, 7}, {8, 7}, {5, 8}, {1, 5}, {2, 6}, {4, 8}, {3, 7}}};
// Indexed by edge number - 1, in the order of Edge_Corners and Edge_Axis; the three tables must
// change together. The 0.5 stands on the edge's own axis, and the other two coordinates are fixed
// at 0 or 1.
constexpr std::array<Vec3<float>, 12> Edge_Midpoints = {{{0.5f, 0.0f, 0.0f},
                                                         {1.0f, 0.5f, 0.0f},
                                                         {0.5f, 1.0f, 0.0f},
                                                         {0.0f, 0.5f, 0.0f},
                                                         {0.5f, 0.0f, 1.0f},
                                                         {1.0f, 0.5f, 1.0f},
                                                         {0.5f, 1.0f, 1.0f},
                                                         {0.0f, 0.5f, 1.0f},
                                                         {0.0f, 0.0f, 0.5f},
                                                         {1.0f, 0.0f, 0.5f},
                                                         {0.0f, 1.0f, 0.5f},
                                                         {1.0f, 1.0f, 0.5f}}};
// Axis along which each edge runs.
constexpr std::array<int, 12> Edge_Axis = {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2};

// Unit-cube offsets of corners 1-8.
constexpr std::array<std::array<int, 3>, 8> Corner_Offsets = {
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}};

// Periodic array index (0-based) of a 1-based grid index g on an axis of n points.
int Wrap(int g, int n) {
    // The C++ remainder takes the sign of the dividend, so negative results need n added. For n =
    // 4, g = 0 gives -1 and then 3, while g = 5 gives 0.
    const int r = (g - 1) % n;
    return r < 0 ? r + n : r;
}

// Nearest integer, halves away from zero.
int Nearest(float x) { return int(std::lround(x)); }

}  // namespace

// Every mesh call fills the table first: calls are serialised and write only the entries that
// differ, so a mesh on one thread does not write the table another thread's mesh reads.
void Fill_Mesh_Case_Table() {
    // Static, so that callers on different threads take the same lock.
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    for (std::size_t i = 0; i < Mesh_Case_Table.size(); ++i)
        if (Mesh_Case_Table[i] != Mesh_Case_Table_Data[i]) Mesh_Case_Table[i] = Mesh_Case_Table_Data[i];
}

Vec3<float> Cube_Edge_Midpoint(int edge) {
    if (edge < 1 || edge > 12) return {0.0f, 0.0f, 0.0f};
    return Edge_Midpoints[std::size_t(edge - 1)];
}

// Swapping the corners above and below the level leaves the surface between them in place, so
// index a and 255 - a describe the same cut. With only corner 1 set, a is 1, which stays 1 in the
// polygon half and becomes 254 in the triangle half.
int Cube_Case_Index(const std::array<int, 8>& flags, bool triangle_half) {
    int a = 0;
    for (int m = 0; m < 8; ++m) a += flags[std::size_t(m)] << m;
    if (triangle_half && a < 128) a = 255 - a;
    if (!triangle_half && a >= 128) a = 255 - a;
    return a;
}

// Undoes the sum in Cube_Case_Index but not its folding: 254 gives flag 1 as 0 and the other seven
// as 1.
std::array<int, 8> Cube_Corner_Flags(int index) {
    std::array<int, 8> flags{};
    for (int m = 0; m < 8; ++m) flags[std::size_t(m)] = (index >> m) & 1;
    return flags;
}

// Starts from the midpoint and replaces only the coordinate along the edge. The result is not
// clamped, so a level outside the two corner values gives a point beyond the edge.
Vec3<float> Cube_Edge_Crossing(int edge, float level, const std::array<float, 8>& values) {
    if (edge < 1 || edge > 12) return {0.0f, 0.0f, 0.0f};
    Vec3<float> p = Edge_Midpoints[std::size_t(edge - 1)];
    const float first = values[std::size_t(Edge_Corners[std::size_t(edge - 1)][0] - 1)];
    const float second = values[std::size_t(Edge_Corners[std::size_t(edge - 1)][1] - 1)];
    const float span = second - first;
    // Edge_Corners names the end with coordinate 0 first, which is why edges 3 and 7 read 4-3 and
    // 8-7; the fraction is therefore the coordinate itself. Values 2 and 6 at level 3 give 0.25.
    // Nearly equal values would make the quotient meaningless, hence the 0.5.
    p[std::size_t(Edge_Axis[std::size_t(edge - 1)])] = std::fabs(span) <= 1.0e-5f ? 0.5f : (level - first) / span;
    return p;
}

// The error pair is not cleared here, so a flag raised by an earlier call stays up unless the
// caller clears it first. The early returns leave counts as it was.
void Map_Isosurface_Mesh(const Density_Map& map, std::span<const float> levels, std::string_view mode,
                         std::vector<int>& counts, std::span<Mesh_Vertex> vertices, std::optional<Box_Limits> box,
                         std::optional<std::array<int, 3>> steps) {
    Fill_Mesh_Case_Table();
    const std::array<int, 3> s = steps.value_or(std::array<int, 3>{1, 1, 1});
    // A step of 0 would keep the loops below from advancing.
    if (s[0] < 1 || s[1] < 1 || s[2] < 1) {
        detail::Set_Density_Map_Error("Isosurface: sampling steps must be at least 1");
        return;
    }
    // Stored after the check, so a rejected call leaves the steps and mode of the call before it.
    Mesh_Steps = s;
    // Cutting to two characters lets a longer word such as "triangles" select triangles; a shorter
    // mode is padded with blanks.
    Mesh_Mode = std::string(mode.substr(0, std::min<std::size_t>(2, mode.size())));
    while (Mesh_Mode.size() < 2) Mesh_Mode += ' ';
    const bool triangles = Mesh_Mode == "TR" || Mesh_Mode == "tr";
    if (levels.empty() || map.Count() == 0 || map.values.size() < map.Count()) return;

    const std::array<int, 3> n = map.n;
    const std::array<float, 3> r = {1.0f / float(n[0]), 1.0f / float(n[1]), 1.0f / float(n[2])};
    std::array<int, 3> first{}, last{};
    for (int a = 0; a < 3; ++a) {
        float lo = 0.0f, hi = 1.0f;
        if (box) {
            // The limits of an axis may come in either order.
            lo = std::min((*box)[std::size_t(2 * a)], (*box)[std::size_t(2 * a + 1)]);
            hi = std::max((*box)[std::size_t(2 * a)], (*box)[std::size_t(2 * a + 1)]);
        }
        // Grid indices are 1-based here and may leave 1..n; Wrap brings them back when the map is
        // read. For the whole cell and n = 4 the range is -1 to 5, so cells start at coordinates
        // -0.5 to 1.0.
        first[std::size_t(a)] = Nearest(lo / r[std::size_t(a)]) - 1;
        last[std::size_t(a)] = Nearest(hi / r[std::size_t(a)]) + 1;
    }

    counts.assign(levels.size(), 0);
    const std::size_t capacity = vertices.size();
    std::size_t written = 0;
    bool dropped = false;
    // The levels share one vertex array and written runs on from level to level, so counts is what
    // tells a reader where each level's vertices begin.
    for (std::size_t level = 0; level < levels.size(); ++level) {
        const float z = levels[level];
        for (int i = first[0]; i <= last[0]; i += s[0])
            for (int j = first[1]; j <= last[1]; j += s[1])
                for (int k = first[2]; k <= last[2]; k += s[2]) {
                    int index = 0;
                    for (int m = 0; m < 8; ++m) {
                        const auto& o = Corner_Offsets[std::size_t(m)];
                        const float v = map(Wrap(i + o[0] * s[0], n[0]), Wrap(j + o[1] * s[1], n[1]),
                                            Wrap(k + o[2] * s[2], n[2]));
                        if (v >= z) index |= 1 << m;  // a NaN compares false: below
                    }
                    // The same folding as in Cube_Case_Index: polygon mode stays in entries 0-127,
                    // triangle mode in 128-255.
                    if (!triangles && index >= 128) index = 255 - index;
                    if (triangles && index < 128) index = 255 - index;
                    const Mesh_Case_Entry& entry = Mesh_Case_Table[std::size_t(index)];
                    if (entry[0] == 0) continue;
                    const int type = entry[1];
                    const std::size_t m = std::size_t(Mesh_Group_Size[std::size_t(type)]);
                    for (int g = 0; g < entry[0]; ++g) {
                        // A group is stored whole or not at all, so readers can step through the
                        // array by group size. The break leaves this cell only, and a smaller
                        // group of a later cell may still fit.
                        if (written + m > capacity) {
                            dropped = true;
                            break;
                        }
                        for (std::size_t v = 0; v < m; ++v) {
                            // Edge numbers start at slot 2 and group g begins m slots after the
                            // one before: for quadrilaterals, m = 4, the second group starts at
                            // slot 6.
                            const Vec3<float> e = Cube_Edge_Midpoint(entry[2 + std::size_t(g) * m + v]);
                            // The midpoint is scaled by the sampling step, not the grid spacing.
                            // With n = 4, i = 2, step 1 and e = 0.5, x is 0.25 + 0.125 = 0.375.
                            // Coordinates are not wrapped into 0..1, so the surface stays
                            // connected across the cell border.
                            vertices[written++] = {float(i - 1) * r[0] + e[0] * (r[0] * float(s[0])),
                                                   float(j - 1) * r[1] + e[1] * (r[1] * float(s[1])),
                                                   float(k - 1) * r[2] + e[2] * (r[2] * float(s[2])), float(type)};
                            ++counts[level];
                        }
                    }
                }
    }
    // Reported once after the walk; the vertices already stored and their counts remain usable.
    if (dropped) detail::Set_Density_Map_Error("Isosurface: vertex array full, surface groups dropped");
}

}  // namespace LTMD_Density_Map
