// Cartesian components of lattice vectors and conversions of displacement tensors.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "library/crystal/unit_cell_type.hpp"

namespace LTMD_Unit_Cell {

// Six-component symmetric tensors in the order 11, 22, 33, 12, 13, 23.
using Tensor6 = std::array<float, 6>;

// Cartesian components of v. mode (trailing blanks ignored): "D"/"d" direct components in the
// cell's frame, "R"/"r" reciprocal components in that frame, "BL"/"bl" reciprocal components
// in the Busing-Levy frame, "BLD"/"bld" direct components in the Busing-Levy frame. Any other
// mode gives the zero vector.
Vec3<float> Cartesian_Components(std::string_view mode, const Vec3<float>& v, const Cell_Type& cell);
// The same vector divided by its length; a zero vector is returned as it is.
Vec3<float> Cartesian_Unit_Components(std::string_view mode, const Vec3<float>& v, const Cell_Type& cell);

// Conversions between the B, beta and U forms of anisotropic displacement parameters
// (Trueblood et al. (1996), Acta Cryst. A52, 770).
Tensor6 Beta_From_B(const Tensor6& b, const Cell_Type& cell);
Tensor6 B_From_Beta(const Tensor6& beta, const Cell_Type& cell);
Tensor6 U_From_Beta(const Tensor6& beta, const Cell_Type& cell);
Tensor6 Beta_From_U(const Tensor6& u, const Cell_Type& cell);
Tensor6 U_From_B(const Tensor6& b);
Tensor6 B_From_U(const Tensor6& u);
// beta of an isotropic B: (B/4) GR.
Tensor6 Beta_From_Biso(float biso, const Cell_Type& cell);
// Equivalent isotropic U, one third of the trace of U in Cartesian axes (Fischer & Tillmanns
// (1988), Acta Cryst. C44, 775).
float Equivalent_Isotropic_U(const Cell_Type& cell, const Tensor6& u);

// Direct metric tensor of three lengths and three angles (degrees).
Mat3<float> Metric_Tensor_From_Cell(const Vec3<float>& lengths, const Vec3<float>& angles);

// Right-handed rotation by angle (degrees) about axis; the axis is in crystal components when
// a cell is given, otherwise Cartesian. A vanishing axis means z.
Mat3<float> Rotation_Matrix_About_Axis(const Vec3<float>& axis, float angle,
                                       const std::optional<Cell_Type>& cell = std::nullopt);

}  // namespace LTMD_Unit_Cell
