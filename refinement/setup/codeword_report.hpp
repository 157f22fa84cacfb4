// The codewords of a phase's profile parameters in one pattern, on the listing.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// The codeword block of phase n in pattern p (both 1-based) on the listing (unit 7): the
// single-crystal form (scale, domain fractions, extinction) for |Irf| = 4 or Cry = 4, the
// profile form otherwise, then the strain, TLS, symmetry-mode and size blocks. Nothing when
// the phase does not contribute to the pattern. With a Max_Amplitude limit, symmetry-mode
// amplitudes outside +/-Max_Amplitude are set to the nearer limit.
void Write_Profile_Codewords_Report(Refinement_Model::Refinement_Job& job, int phase, int pattern);

}  // namespace Refinement_Setup
