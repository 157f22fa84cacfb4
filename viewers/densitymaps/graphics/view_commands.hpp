// The commands of the graphics part that change the shown part of the map: map limits, layer
// sums, the plane through three points, the reset of every graphics parameter, and the
// isosurface mode with its mesh.
#pragma once

#include <array>
#include <optional>

#include "viewers/densitymaps/data/atom_fragment.hpp"

namespace Densmap {

// Dialog 110 "Limits of Fourier Map" (or 121 "IsoSurface Limits" in isosurface mode).
void Map_Limits_Dialog();
// Dialog 108 "Adding Layers".
void Add_Layers_Dialog();
// Dialog 101 "Plane defined by 3 points".
void Plane_From_Three_Points();
// "Initialize all graphics parameters".
void Reset_View_Parameters();

// Enters the isosurface mode: fragment, mesh, picture.
void Set_Mode_Isosurface();
// Rebuilds iso_mesh at iso_sigma_factor, optionally inside a fractional box (x min, x max,
// y min, y max, z min, z max).
void Build_Isosurface_Mesh(const std::optional<std::array<float, 6>>& box = std::nullopt);

}  // namespace Densmap
