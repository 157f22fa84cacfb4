// Structure factors of a modulated crystal (phase kind Jbt +-15): the atoms displaced by their
// modulation waves, summed exactly over the commensurate cell of the propagation vectors.
#pragma once

#include <array>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// The squared structure factor of reflection `reflection` of `pattern` for a modulated phase,
// with the common argument list of the structure-factor routines. Sums every cell of the
// N1 x N2 x N3 commensurate cell with the atoms at their displaced positions and divides by
// the number of cells (and by Cen: the centrosymmetric partner of each term is summed
// explicitly). Writes ASFA/BSFA (without the amplitude factor; unless Irf is 3 or -4, when the
// stored parts are added), FHASEN when asked for, and adds dF2/dvalue times each slot's
// multiplier to DERIV when derivatives are wanted. No intensity factor is applied.
float Modulated_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase,
                                  int nsym, int nat, int offset, int cen, const std::array<float, 3>& h, float s2);

// The job's Modulated_Cell_Multiplicities keep N1, N2, N3 of the commensurate cell of the last
// call.

}  // namespace Refinement_Calc
