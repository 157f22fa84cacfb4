// Niggli reduction of a cell (Krivy & Gruber (1976), Acta Cryst. A32, 297).
#pragma once

#include <array>

#include "library/crystal/unit_cell_type.hpp"
#include "library/crystal/unit_cell_transformations.hpp"

namespace LTMD_Unit_Cell {

// The 2x3 Niggli matrix: row 0 = (A, B, C) = (a^2, b^2, c^2), row 1 = (b c cos alpha,
// c a cos beta, a b cos gamma).
using Niggli_Matrix = std::array<std::array<float, 3>, 2>;
// (A/C, B/C, xi/C, eta/C, zeta/C) of the reduced cell, xi = 2 b c cos alpha and so on.
using Niggli_Point = std::array<float, 5>;

// Reduces the Niggli matrix in place. The reduced matrix is the given one in the reduced axes
// (an integer change of basis applied in double precision), so it keeps the volume of the
// given matrix to single precision however flat that is. The reduced cell is built when asked
// for; the transformation (rows = reduced axes in components of the given ones) only together
// with it: the first small matrix (entries -2..2) that gives the reduced cell, else the reduced
// axes followed through the steps. More than 100 passes set the error pair and fill none of
// the optional outputs; so does a matrix that spans no cell (a value not finite, a squared
// length not positive, a metric that is not positive definite), which is left unchanged.
void Niggli_Cell_NiggliMat(Niggli_Matrix& niggli_matrix, Niggli_Point* niggli_point = nullptr,
                           Cell_Type* reduced_cell = nullptr, Mat3<float>* transformation = nullptr);

// Entry routines; each clears the error pair first and refuses, writing none of its outputs,
// vectors that are not finite or not independent, and parameters by one rule for the three
// parameter entries, applied to the angles as SET_CRYSTAL_CELL stores them (one below
// Right_Angle_Below is 90, so (5, 5, 5, 0, 90, 90) is the cell (5, 5, 5, 90, 90, 90) given to
// any of them, the record built of it included): angles outside (0, 180), angles of which one
// is not below the sum of the other two or whose sum is not below 360 (" The provided angles
// cannot set a unit cell!"), and whatever else SET_CRYSTAL_CELL refuses (values that are not
// finite, lengths <= 0, angles that span no cell in single precision). The three start from
// the constructor's metric, so one cell given to any of them gives one reduced cell.
// Six parameters, overwritten by the reduced ones.
void Reduce_Cell_Niggli(Cell_Parameters& cell6, Niggli_Point* niggli_point = nullptr,
                        Cell_Type* reduced_cell = nullptr, Mat3<float>* transformation = nullptr);
// Six scalars, overwritten by the reduced ones unless reduced_cell is given.
void Reduce_Cell_Niggli_Params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                               Niggli_Point* niggli_point = nullptr, Cell_Type* reduced_cell = nullptr,
                               Mat3<float>* transformation = nullptr);
// A cell record, overwritten by the reduced cell unless reduced_cell is given.
void Reduce_Cell_Niggli_Record(Cell_Type& cell, Niggli_Point* niggli_point = nullptr,
                               Cell_Type* reduced_cell = nullptr, Mat3<float>* transformation = nullptr);
// Three spanning vectors (Cartesian or any orthonormal components).
void Reduce_Cell_Niggli_Vectors(const Vec3<float>& u, const Vec3<float>& v, const Vec3<float>& w,
                                Niggli_Point* niggli_point = nullptr, Cell_Type* reduced_cell = nullptr,
                                Mat3<float>* transformation = nullptr);

}  // namespace LTMD_Unit_Cell
