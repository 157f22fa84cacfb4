// The normal-equation sums of a block of points over the parameters the block moves.
#pragma once

#include <cstdint>

namespace Refinement_Cycle {

// rows: `points` derivative rows of `count` values each (point-major); weight and residual:
// one per point. Adds to column v (0..count-1) of the column-major count x count `matrix`,
// rows 0..v, the terms (weight_p row_p(v)) row_p(u), and to vector(v) residual_p (weight_p
// row_p(v)), point after point; a zero row_p(v) adds nothing to column v. The results are the
// same whichever instruction set runs.
void Block_Normal_Sums(const float* rows, int points, int count, const float* weight, const float* residual,
                       float* matrix, float* vector);

// One reflection's terms into a tile of rows (parameter j of column c at j x Tile_Points + c)
// for the columns c with taken(c) non-zero (taken null: every column), of weight
// terms(c x Tile_Column_Stride) and factor f (0..11) terms(c x Tile_Column_Stride + 1 + f), the
// layout of Tile_Reflection (64-byte aligned): entry index(e) (0..with_role-1) receives
// value(e) x the weight x the factor of role(e) (profile 7's, or 1), and the runs of
// parameters of no role (first, length; their values one after the other in plain) plain x
// the weight. The operations of the scalar adds, on any machine.
void Add_Tile_Reflection(float* tile, const float* terms, const std::uint32_t* taken, const int* index,
                         const float* value, const unsigned char* role, int with_role, const float* plain,
                         const int* run_first, const int* run_length, int runs);

// A tile's rows (parameter j of column c at j x Tile_Points + c, npar parameters) into the
// block's: for each column c (0..Tile_Points-1) with place(c) >= 0, its npar values into the row
// at rows + place(c) x npar, and active(j) set to 1 where one of them is not zero.
void Tile_Rows_Out(const float* tile, int npar, const int* place, float* rows, unsigned char* active);

}  // namespace Refinement_Cycle
