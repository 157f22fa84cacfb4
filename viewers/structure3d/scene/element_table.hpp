// Default element colours and radii, and the orientation angles that turn a primitive laid
// along x onto a vector.
#pragma once

#include <array>
#include <string_view>

#include "viewers/structure3d/scene/vector_operations.hpp"

namespace Scenexa {

using Colour4 = std::array<float, 4>;  // red, green, blue, alpha, 0 to 1
using Colour3 = std::array<float, 3>;  // red, green, blue, 0 to 1

// Colour and radius of a symbol that matches no element (lower-case forms, blanks, D, U, ...).
inline constexpr Colour4 Fallback_Element_Colour{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr float Fallback_Element_Radius = 1.0f;

// Default colour (alpha 1) of a 2-character symbol: a one-letter symbol is its capital and a
// blank ("C "), a two-letter one its mixed-case or all-capitals form ("Fe", "FE"); any other
// text gives the fallback grey. A one-letter symbol given without its blank counts as the same.
Colour4 Element_Colour(std::string_view symbol);
// Default radius of a symbol, matched as Element_Colour; 1.0 for no element.
float Element_Radius(std::string_view symbol);
// (length, azimuth, elevation) of a Cartesian vector, angles in degrees: a primitive along x
// turned by the azimuth about z and then by minus the elevation about y lies along v. The zero
// vector gives (0, 0, 90).
Vec3f Vector_Orientation_Angles(const Vec3f& v);

}  // namespace Scenexa
