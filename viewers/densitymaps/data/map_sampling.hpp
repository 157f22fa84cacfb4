// Sampling of the density map: the display grid over the map limits, oblique sections, plane
// sections and layer sums into the drawing's section grid, the value under the pointer, and
// the conversions between fractional, Cartesian and plane coordinates.
#pragma once

#include <array>
#include <vector>

#include "viewers/densitymaps/data/map_files.hpp"

namespace Densmap {

// Tolerance of coordinates and fractions: a magnitude at or below it is taken as 0.
inline constexpr float Sampling_Tolerance = 1.0e-4f;
// Points per side of a plane section, slices of a plane slab.
inline constexpr int Plane_Section_Points = 50, Plane_Slab_Slices = 11;

// The quantities of the section being drawn: written by the map drawing at each picture, read
// by the sampling, the overlay, the pointer read-out and the layer export.
struct Section_View_Type {
    std::array<float, 6> view_limits{};    // h min, h max, v min, v max, depth min, depth max
    std::array<float, 3> view_steps{};     // h, v, depth
    std::array<float, 2> plot_box_steps{}; // Cartesian steps of an oblique section (box in view_box)
    std::array<std::array<float, 2>, 4> corners{};  // P1 to P4 in plot coordinates
    int mask_type = 0;
    std::vector<float> section_grid;       // points_h x points_v, first index horizontal
    int points_h = 0, points_v = 0;
};

struct Point3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// Whether the loaded density array is of the input's grid (each count at least 1): what every
// routine that samples the map, or sizes a picture from the grid, asks first.
bool Map_Loaded();

// Builds display_grid from density on map_limits and map_steps, sets density_min and
// density_max and marks the oblique view axes.
void Fill_Display_Grid();

// Resamples one layer of the current view axis on the Cartesian grid of the plot box and adds
// the values that pass sum_sign into the section grid; returns the grid size (2 n_h + 1,
// 2 n_v + 1).
std::array<int, 2> Add_Oblique_Layer(int layer);

// Adds the 50 x 50 plane section (one slice, or the sum of 11 slices of a slab).
void Sample_Plane_Section();

// The bilinear value of the section grid at (h, v) in the section's own coordinates.
float Interpolate_Section_Value(float h, float v);

Point3 Fractional_To_Cartesian(const Point3& fractional);
Point3 Cartesian_To_Fractional(const Point3& cartesian);

// Cartesian coordinates into and out of the frame of the plane given by plane_angles.
Point3 Rotate_To_Plane_Frame(const Point3& cartesian);
Point3 Rotate_From_Plane_Frame(const Point3& plane);

// The colour number of an isosurface facet from its depth.
float Depth_Colour_Index(float z, float z_low, float z_high);

}  // namespace Densmap
