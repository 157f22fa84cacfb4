// Lattice-vector searches: plane bases, twofold axes, lattice type and conventional cell.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "library/crystal/unit_cell_type.hpp"

namespace LTMD_Unit_Cell {

// Basis of the lattice plane perpendicular to a lattice vector.
struct Plane_Basis_Type {
    int Plane_Tag = 0;
    Vec3<int> Plane_Normal{};    // the given vector, with its signs
    Vec3<int> Plane_Vector_1{};  // shortest perpendicular lattice vector
    Vec3<int> Plane_Vector_2{};  // shortest perpendicular one not colinear with the first
};

inline constexpr int Max_Lattice_Diads = 12;

// Twofold axes of a lattice, sorted by increasing length.
struct Lattice_Diad_Set_Type {
    int Diad_Count = 0;
    float Diad_Tolerance = 3.0f;  // angular tolerance (degrees)
    std::array<Vec3<float>, Max_Lattice_Diads> Diad_Cart_Axes{};  // Cartesian components of each axis
    std::array<Vec3<int>, Max_Lattice_Diads> Diad_Direct_Axes{};  // direct-lattice indices u
    std::array<Vec3<int>, Max_Lattice_Diads> Diad_Recip_Axes{};   // reciprocal indices h paired with u
    std::array<int, Max_Lattice_Diads> Diad_Dot{};                // |u . h|, 1 or 2
    std::array<float, Max_Lattice_Diads> Diad_Angle{};            // angle between u and h (degrees)
    std::array<float, Max_Lattice_Diads> Diad_Length{};           // |u| (angstrom)
    Mat3<float> Diad_Cart_Matrix{};                               // the cell's Cr_Orth_cel
};

// The two shortest independent lattice vectors perpendicular to vector. Reciprocal-lattice
// vectors (metric GR, |h| <= 1/length) unless direct is present, whatever its value: then
// direct-lattice vectors (metric GD) no longer than length.
void Plane_Perpendicular_Vectors(float length, const Vec3<int>& vector, const Cell_Type& cell,
                                 Plane_Basis_Type& plane, bool& found, std::optional<bool> direct = std::nullopt);

// Direct-lattice rows (indices up to 2) perpendicular, within tolerance degrees, to a
// reciprocal-lattice plane of index up to 2 with |u . h| = 1 or 2: the twofold axes of the
// lattice (Le Page (1982), J. Appl. Cryst. 15, 255).
void Find_Lattice_Diads(const Cell_Type& cell, float tolerance, Lattice_Diad_Set_Type& diads);

// Crystal system, conventional cell and its centring from the twofold axes; transformation
// rows are the conventional axes in components of the starting cell. Failures come back
// through ok and text; tolerance is the length tolerance (angstrom, default 0.2).
void Lattice_Type_And_Conventional_Cell(const Lattice_Diad_Set_Type& diads, Cell_Type& cell,
                                        Mat3<int>& transformation, std::string& text, bool& ok,
                                        std::optional<float> tolerance = std::nullopt);

}  // namespace LTMD_Unit_Cell
