// The end of the cycle results: the general linear restraints, the out-of-limits report, the
// global Chi2 lines, the phase R-factors and the Fourier smoothing of filtered backgrounds.
#pragma once

namespace Refinement_Cycle {

void Write_Cycle_Closing(int c);

}  // namespace Refinement_Cycle
