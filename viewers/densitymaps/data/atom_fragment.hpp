// The atom fragment shown over the isosurface (.enl file: atom, operator, links) and the
// rotation of the isosurface scene.
#pragma once

#include <array>
#include <vector>

#include "viewers/densitymaps/data/map_sampling.hpp"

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
