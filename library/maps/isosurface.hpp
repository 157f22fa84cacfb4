// Isosurface mesh of a density map by marching cubes, vertices at the midpoints of cut edges.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maps/density_map.hpp"

namespace LTMD_Density_Map {

using LTMD::Vec3;

// Cube corners 1-8: (0,0,0) (1,0,0) (1,1,0) (0,1,0) (0,0,1) (1,0,1) (1,1,1) (0,1,1); corner m
// weighs 2^(m-1) in a configuration index, which sums the corners at or above the level (a NaN
// counts as below). Edges 1-12: 1-2, 2-3, 4-3, 1-4, 5-6, 6-7, 8-7, 5-8, 1-5, 2-6, 4-8, 3-7.

// One case: group count, group type (1 triangle, 2 quadrilateral, 3 triangle + quadrilateral,
// 4 two triangles + quadrilateral, 5 quadrilateral second code, 6 triangle + quadrilateral
// second code), then the edge numbers of the vertices group after group (0 where unused).
// Entries 0-127 hold polygons, 128-255 the same surfaces as triangles only.
using Mesh_Case_Entry = std::array<int, 14>;

// Vertices per group of each type (index 0 unused).
inline constexpr std::array<int, 7> Mesh_Group_Size = {0, 3, 4, 7, 10, 4, 7};

// The generated table (isosurface_data.cpp) and the module's working copy with its state.
extern const std::array<Mesh_Case_Entry, 256> Mesh_Case_Table_Data;
inline std::array<Mesh_Case_Entry, 256> Mesh_Case_Table{};
inline std::string Mesh_Mode;                     // first two characters of the last mode
inline std::array<int, 3> Mesh_Steps{1, 1, 1};    // sampling steps of the last call

// One vertex: x, y, z (fractional coordinates of the map's cell) and the group type as a real.
using Mesh_Vertex = std::array<float, 4>;
// The vertex array the viewer passes.
inline constexpr int Mesh_Vertex_Capacity = 150000;

// Cuts the isosurfaces of the map at each level. Vertices go into `vertices`, whose size is the
// capacity; counts (resized to the number of levels) receives the vertices written per level.
// Mode "TR" or "tr" selects triangles, any other mode polygons. Without box the whole cell;
// without steps every grid point. The walk reaches two grid steps below the box and one above.
// A group that does not fit is dropped with the rest of its cell, the walk goes on, and the
// error pair is set ("Isosurface: vertex array full, surface groups dropped"). Steps below 1 set
// the pair and write nothing; no levels or an empty map return at once.
void Map_Isosurface_Mesh(const Density_Map& map, std::span<const float> levels, std::string_view mode,
                         std::vector<int>& counts, std::span<Mesh_Vertex> vertices,
                         std::optional<Box_Limits> box = std::nullopt,
                         std::optional<std::array<int, 3>> steps = std::nullopt);

// Midpoint of edge 1-12 in the unit cube; any other number gives (0, 0, 0).
Vec3<float> Cube_Edge_Midpoint(int edge);
// Configuration index of corner flags 1-8 (0 or 1), folded into the triangle half (indices of
// 128 or more) when triangle_half is true, into the polygon half otherwise.
int Cube_Case_Index(const std::array<int, 8>& flags, bool triangle_half);
// The base-2 digits of a configuration index: flag m is digit m-1.
std::array<int, 8> Cube_Corner_Flags(int index);
// Where the level crosses an edge, interpolated between its corner values (0.5 along the edge
// when they differ by 1e-5 or less); any other edge number gives (0, 0, 0).
Vec3<float> Cube_Edge_Crossing(int edge, float level, const std::array<float, 8>& values);
// Copies the generated table into Mesh_Case_Table.
void Fill_Mesh_Case_Table();

}  // namespace LTMD_Density_Map
