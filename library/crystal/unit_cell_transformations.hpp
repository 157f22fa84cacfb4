// Cells derived from a cell: transformed axes, primitive cells, crystal family.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "library/crystal/unit_cell_type.hpp"

namespace LTMD_Unit_Cell {

// Six cell parameters a, b, c, alpha, beta, gamma.
using Cell_Parameters = std::array<float, 6>;

// Transformation matrices: row i holds the new axis i in components of the old axes, so the
// new metric is M GD M^T. With a code beginning "IT" or "it" the columns are the new axes
// (M^T GD M). The new cell is built in frame 'C' without uncertainties. A matrix whose new
// axes lie in one plane (a singular one) sets the error pair, " Bad cell parameters (...)".
void Cell_From_Transformation(const Cell_Type& cell, const Mat3<float>& matrix, Cell_Type& new_cell,
                              std::optional<std::string_view> code = std::nullopt);

// First integer matrix (entries -2..2, determinant +1) taking the cell within tolerance
// (default 0.3, angstrom and degrees summed) of the target parameters. The enumeration runs
// T(1,1) outermost, then down the first column, then the second and third; T(3,3) innermost.
void Find_Transformation_To_Cell(const Cell_Type& cell, const Cell_Parameters& target, Mat3<float>& matrix,
                                 bool& found, std::optional<float> tolerance = std::nullopt);

// Primitive cell of a centred cell (first letter of centring: A, B, C, I, R or F, either
// case) and the matrix used; any other letter copies the cell with the identity matrix.
void Primitive_Cell_From_Centring(std::string_view centring, const Cell_Type& cell, Cell_Type& primitive_cell,
                                  Mat3<float>& matrix);

// Crystal family, its one-letter symbol and the crystal system read off the six parameters
// (equal within 1e-4). Two equal angles other than 90 degrees name a monoclinic (C-centred) cell
// when the two edges they pair are equal, a triclinic one otherwise; tetragonal and hexagonal
// cells are named in the setting with c unique (a = b), other equal lengths are not examined.
// Every six parameters are named; the module error pair is left alone.
void Crystal_Family_From_Cell(const Cell_Parameters& parameters, std::string& family, std::string& symbol,
                              std::string& system);
void Crystal_Family_From_Cell(const Cell_Type& cell, std::string& family, std::string& symbol, std::string& system);

namespace detail {
// Lengths and angles of the cell whose axes are the rows of m, from the direct metric gd.
Cell_Parameters transformed_parameters(const Mat3<float>& gd, const Mat3<float>& m);
// The first integer matrix of entries -2..2 and determinant +1, in the search order of
// Find_Transformation_To_Cell, whose rows give a cell (of metric gd) within tol of the
// target: sum of |length differences| and |angle differences|. match is not meaningful when
// there is none.
bool find_small_transformation(const Mat3<float>& gd, const Cell_Parameters& target, float tol, Mat3<int>& match);
}  // namespace detail

}  // namespace LTMD_Unit_Cell
