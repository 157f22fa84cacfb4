// Structure factors of rigid-body phases (Jbt 4) with derivatives on atom and group parameters.
#pragma once

#include <array>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// The squared structure factor of reflection `reflection` of `pattern` for rigid-body phase
// `phase`, with the common argument list of the structure-factor routines, times the phase's
// intensity factor: the Friedel average (|F(h)|^2 + |F(-h)|^2) / 2, or |F|^2 for single-crystal
// intensities (|Irf| 4, |ipow| below 2).
//
// At the first call of a cycle (Job.Current_Cycle differs from Rigid_Body_Model's remembered
// cycle, which clears the set-up flags of every phase) the phase's groups are set up, and its
// molecule groups placed. Free atoms (label number 0) use their own position, B, occupancy and
// betas; grouped atoms their set-up position, B and occupancy, and, in a TLS group or a
// satellite of one, the betas of their TLS tensor, formed from their Cartesian position
// relative to the group's centre. Writes ASFA/BSFA (unless Irf is 3 or -4, when the stored part
// is added), PHASEN when asked for, and the .ort lines at the first call of the execution.
//
// Derivatives (refined parameters exist, |Cry| < 2, the phase has codes): dF2/dvalue times each
// slot's multiplier is added to DERIV (cleared by the caller) for P1 to P5 of every atom and
// P13 to P64 of free atoms with N_t 2 or more (the occupancy derivative from exp(-B s^2) f, so
// an occupancy of 0 has one); the gradients of the grouped atoms go to Rigid_Body_Gradients and
// Rigid_Body_Group_Derivatives turns them into group-parameter derivatives.
float Rigid_Body_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase,
                                   int nsym, int nat, int offset, int cen, const std::array<float, 3>& h, float s2);

}  // namespace Refinement_Calc
