// Cell constraints by Laue class: the six cell parameters of a phase in a pattern made to
// agree with the metric of its crystal family, and the reciprocal-metric coefficients.
#pragma once

namespace Refinement_Model {

struct Refinement_Job;

// Works on the working cell (Job.Working_Cell: a, b, c in angstrom, alpha, beta, gamma in
// degrees) and on the cell codewords of phase `phase` in pattern `pattern` (profile slots
// 6 to 11), both numbered from 1, by the phase's Laue class number (1 -1 ... 14 m-3m).
// Dependent values follow the independent ones and take their codewords; fixed angles get
// codeword 0. With code_counter (numbering mode) bare codewords of a and of a rhombohedral
// alpha are first given parameter numbers from the counter, and the routine returns after
// the constraints. Without it the cell is built, the reciprocal-metric coefficients are
// left in Job.Reciprocal_Metric (upper triangle: Q11 = G*11, Q22, Q33, Q12 = 2 G*12, Q13 = 2 G*13,
// Q23 = 2 G*23), and the first call for a phase keeps the cell as the phase's cell record.
// Nothing is reported: an unknown class or monoclinic axis leaves the values alone; a cell
// that cannot be built leaves the cell module's error pair set and the coefficients 0.
void CELL_const(Refinement_Job& job, int phase, int pattern, int* code_counter = nullptr);

}  // namespace Refinement_Model
