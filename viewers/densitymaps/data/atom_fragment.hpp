// The atom fragment shown over the isosurface (.enl file: atom, operator, links) and the
// rotation of the isosurface scene.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "viewers/densitymaps/data/map_sampling.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

inline constexpr int Fragment_Links_Max = 10;

// One fragment entry: atom number in the input's atom list, link count, linked entry numbers.
struct Fragment_Entry {
    int atom_number = 0;
    int link_count = 0;
    std::array<int, Fragment_Links_Max> links{};
};

struct Atom_Fragment_Type {
    bool fragment_loaded = false;
    int atom_count = 0;
    std::vector<Fragment_Entry> entries;
    std::vector<std::array<float, 3>> fractional;   // after the entry's operator
    std::vector<std::array<float, 3>> cartesian;    // relative to the centroid, rotated
};

// The x and y extents of the first count points, with a margin of widen times the extent on
// each side; an extent of (nearly) no width is opened to flat_margin angstrom on each side, so
// that the picture always has a box to scale into. No points: the view box as it is.
template <class Points>
std::array<float, 4> Extent_Box(const Points& points, int count, float widen, float flat_margin = 1.0f) {
    if (count < 1) return Settings_Part().Map_View_State.view_box;
    float x0 = points[0][0], x1 = x0, y0 = points[0][1], y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[std::size_t(i)][0]), x1 = std::max(x1, points[std::size_t(i)][0]);
        y0 = std::min(y0, points[std::size_t(i)][1]), y1 = std::max(y1, points[std::size_t(i)][1]);
    }
    const auto margin = [&](float lo, float hi) {
        const float d = std::fabs(hi - lo);
        return d <= Sampling_Tolerance ? flat_margin : widen * d;
    };
    const float dx = margin(x0, x1), dy = margin(y0, y1);
    return {x0 - dx, x1 + dx, y0 - dy, y1 + dy};
}

// A fragment of one atom (or of atoms in a line across the view) is framed this far around it,
// in angstrom: room for the surface about an atom.
inline constexpr float Fragment_Flat_Margin = 2.0f;

// Reads code_name + ".enl"; on success the fragment, the isosurface centre (its centroid) and
// view_box (its extent with margins) are set and fragment_loaded is true.
void Read_Fragment_File();

// Recomputes cartesian from fractional (no rotation), the centre and view_box.
void Recentre_Fragment();

// Applies the scene's rotation (rows of iso_mesh.rotation) to the fragment and the mesh.
void Apply_Scene_Rotation();

// p turned by angle (degrees) about the x, y or z axis of the scene.
std::array<float, 3> Scene_Rotate_X(float angle, const std::array<float, 3>& p);
std::array<float, 3> Scene_Rotate_Y(float angle, const std::array<float, 3>& p);
std::array<float, 3> Scene_Rotate_Z(float angle, const std::array<float, 3>& p);

}  // namespace Densmap
