// Volume and reciprocal cell of six parameters, volume uncertainties, derivatives of the
// crystal-to-orthonormal matrix.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "library/crystal/unit_cell_type.hpp"

namespace LTMD_Unit_Cell {

// Derivatives of Cr_Orth_cel with respect to a, b, c, alpha, beta, gamma (angles per radian).
using Cell_Matrix_Derivative_Set = std::array<Mat3<float>, 6>;

// Volume and reciprocal parameters of six bare parameters (no small-angle guard: an angle of
// 0 is 0 degrees). Parameters that SET_CRYSTAL_CELL would refuse (a length that is not positive,
// an angle outside 0 to 180, angles that span no cell) give false, every output 0 and its
// message in the module error pair (not cleared on entry); true otherwise.
bool Reciprocal_Cell_Parameters(const Vec3<float>& lengths, const Vec3<float>& angles, Vec3<float>& rlengths,
                                Vec3<float>& rangles, float& volume, float& rvolume);

// Volume a b c sqrt(A) and its standard uncertainty by first-order propagation of the
// uncertainties of the six parameters (Giacovazzo, Fundamentals of Crystallography, p. 75).
// Parameters that describe no cell are refused as by Reciprocal_Cell_Parameters: false, volume
// and volume_std 0.
bool Volume_With_Std(const Vec3<float>& lengths, const Vec3<float>& angles, const Vec3<float>& lengths_std,
                     const Vec3<float>& angles_std, float& volume, float& volume_std);

// Standard uncertainty of the cell's Volume from its Lengths_Std and Angles_Std.
float Cell_Volume_Std(const Cell_Type& cell);

// Derivatives of the crystal-to-orthonormal matrix of the cell's Lengths and Angles in the
// frame named by the first character of frame ('A'/'a', otherwise the 'C' frame).
void Cell_Matrix_Derivatives(const Cell_Type& cell, Cell_Matrix_Derivative_Set& derivatives,
                             std::optional<std::string_view> frame = std::nullopt);

}  // namespace LTMD_Unit_Cell
