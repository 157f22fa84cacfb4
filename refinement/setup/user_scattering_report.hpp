// The pattern's own scattering factors: completed from the library tables and listed.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// For pattern n (1-based) with Nsc not 0: names of plain entries are lower-cased (not for
// neutrons), entries of kind 2 take their coefficients from the X-ray table (the run stops when
// a name is not there); then the listing (unit 7) shows the tables or coefficients with f' and
// f'' - the scattering lengths for a neutron pattern whose entries are all plain. Electron
// patterns with coefficients have f' and f'' set to 0; a neutron listing clears the coefficients.
void Write_User_Scattering_Report(Refinement_Model::Refinement_Job& job, int n);

}  // namespace Refinement_Setup
