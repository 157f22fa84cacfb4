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
// (M^T GD M). The new cell is built in frame 'C' without uncertainties.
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
// (equal within 1e-4). Parameters that fit no family set " Error obtaining Crystal Familiy"
// and leave the three texts blank; the error pair is not cleared on entry.
void Crystal_Family_From_Cell(const Cell_Parameters& parameters, std::string& family, std::string& symbol,
                              std::string& system);
void Crystal_Family_From_Cell(const Cell_Type& cell, std::string& family, std::string& symbol, std::string& system);

namespace detail {
// Visits the integer matrices of entries -2..2 with determinant +1 in the search order
// above, until visit returns true; returns whether it did.
template <class Visit>
bool for_each_small_unimodular(Visit visit) {
    Mat3<int> t{};
    for (t[0][0] = -2; t[0][0] <= 2; ++t[0][0])
        for (t[1][0] = -2; t[1][0] <= 2; ++t[1][0])
            for (t[2][0] = -2; t[2][0] <= 2; ++t[2][0])
                for (t[0][1] = -2; t[0][1] <= 2; ++t[0][1])
                    for (t[1][1] = -2; t[1][1] <= 2; ++t[1][1])
                        for (t[2][1] = -2; t[2][1] <= 2; ++t[2][1]) {
                            // Cofactors of the third column.
                            const int c0 = t[1][0] * t[2][1] - t[2][0] * t[1][1];
                            const int c1 = t[2][0] * t[0][1] - t[0][0] * t[2][1];
                            const int c2 = t[0][0] * t[1][1] - t[1][0] * t[0][1];
                            for (t[0][2] = -2; t[0][2] <= 2; ++t[0][2])
                                for (t[1][2] = -2; t[1][2] <= 2; ++t[1][2])
                                    for (t[2][2] = -2; t[2][2] <= 2; ++t[2][2])
                                        if (t[0][2] * c0 + t[1][2] * c1 + t[2][2] * c2 == 1 && visit(t)) return true;
                        }
    return false;
}

// Sum of |length differences| and |angle differences| between a cell and six parameters.
float parameter_distance(const Cell_Type& cell, const Cell_Parameters& target);
}  // namespace detail

}  // namespace LTMD_Unit_Cell
