// The normal-equation sums of a block of points over the parameters the block moves.
#pragma once

namespace Refinement_Cycle {

// rows: `points` derivative rows of `count` values each (point-major); weight and residual:
// one per point. Adds to column v (0..count-1) of the column-major count x count `matrix`,
// rows 0..v, the terms (weight_p row_p(v)) row_p(u), and to vector(v) residual_p (weight_p
// row_p(v)), point after point; a zero row_p(v) adds nothing to column v. The results are the
// same whichever instruction set runs.
void Block_Normal_Sums(const float* rows, int points, int count, const float* weight, const float* residual,
                       float* matrix, float* vector);

}  // namespace Refinement_Cycle
