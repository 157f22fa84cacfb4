// The light set-up and structure factors of rigid-body phases that the structure searches and
// the single-crystal simulation use: positions only, no derivatives, no listing.
//
// The set-up places the atoms by the same rules as the refinement's set-up, so that a search
// and the refinement that follows it see the same atoms: standard, satellite, three-point and
// TLS groups are placed, molecule groups counted for the molecule dispatcher, and displacement
// U values of free atoms turned into betas. What the search leaves out is what it does not use:
// TLS tensors, centres of mass, derivative matrices of no use here, listing and files.
#pragma once

#include <array>

#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// F^2 of reflection `reflection` of `pattern` for rigid-body phase `phase` (common argument
// list of the structure-factor routines: nsym operators, the phase's atoms offset+1 ..
// offset+nat, cen 1 acentric), times the phase's intensity factor; no derivatives, no TLS
// terms, no extended objects, no phase angle. Sets the phase up (then its molecule groups) when
// the job's cycle number has changed since the last rigid-body set-up. The atoms' positions,
// B, occupancies and free atoms' betas are read once per cycle number (and after every set-up),
// as the group positions are: a caller that changes atom parameters changes the cycle number
// before it asks for their structure factors, as the searches do before every evaluation.
// Writes ASFA/BSFA unless Irf is 3 or -4, when the stored parts are added instead: ASFA to A,
// BSFA to A'', as the refinement's structure factors add them.
// Allocates nothing once its work storage has grown to the largest phase met.
float Search_Rigid_Body_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase,
                                          int nsym, int nat, int offset, int cen, const std::array<float, 3>& h,
                                          float s2);

// Places the atoms of the phase's groups for the current parameter values and fills the group
// fields the structure factors and the molecule dispatcher read, by the placement pass of the
// refinement's set-up (Place_Rigid_Body_Phase_Atoms). Input errors stop the program through
// Show_Stop_Warning with the refinement set-up's texts.
void Set_Rigid_Body_Positions_For_Search(Refinement_Model::Refinement_Job& job, int phase, int nat, int offset);

}  // namespace Refinement_Calc
