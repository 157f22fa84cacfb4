// Reflection terms of the routine calculation modes 1 and 5 (every contributing phase a plain
// nuclear or stored-intensity phase without anisotropic broadening, profile 5, 7 or 12):
// Reflection_Profile_Terms_Routine, declared with the other cycle routines in
// cycle_routines.hpp, its structure factor, and what the point routine of these modes reads of
// a prepared reflection beyond the model's arrays.
#pragma once

#include <array>
#include <span>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/cycle_job_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The squared structure factor of reflection k of pattern n for a phase of Jbt 0, with the
// common argument list of the structure-factor routines (1-based numbers; atoms of the phase
// are offset+1 .. offset+nat); its derivatives are added to DERIV.
float Nuclear_Structure_Factor_Routine(Refinement_Model::Refinement_Job& job, int n, int k, int phase, int nsym,
                                       int nat, int offset, int cen, const std::array<float, 3>& h, float s2);

// The structure-factor routine the reflection routine calls for a phase of Jbt 0: the nuclear
// one; tests may put their own in its place.
using Routine_Structure_Factor_Function = float (*)(Refinement_Model::Refinement_Job& job, int n, int k, int phase,
                                                    int nsym, int nat, int offset, int cen,
                                                    const std::array<float, 3>& h, float s2);
// The routine called is the cycle's Structure_Factor_Routines entry (structure_factor_routines.hpp).

// The profile number a phase uses in a pattern: its own, or the pattern's when it gives 0.
int Routine_Profile_Number(Refinement_Model::Refinement_Job& job, int n, int phase);

// The roles of phase p (1-based) in pattern n as the last reflection of that phase prepared by
// Reflection_Profile_Terms_Routine left them (built on first use when none was prepared).
const Routine_Phase_Roles& Routine_Roles(Refinement_Model::Refinement_Job& job, int n, int p);

// The parameter numbers (1-based) whose entries in the stored row DERSTO of overlap slot
// `slot` (1-based) are not zero. False when the slot's row was not made by
// Reflection_Profile_Terms_Routine for reflection k of pattern n (the caller then reads the
// whole row).
bool Routine_Slot_Parameters(Refinement_Model::Refinement_Job& job, int slot, int k, int n,
                             std::span<const int>& numbers);

// How the total width H and the mixing eta of the reflection in overlap slot `slot` change with
// its Bragg angle, per degree of 2theta (widths that were fixed count as constant). False, with
// both 0, when the slot's row was not made for reflection k of pattern n.
bool Routine_Slot_Angle_Terms(Refinement_Model::Refinement_Job& job, int slot, int k, int n, float& dH_d2theta,
                              float& deta_d2theta);

}  // namespace Refinement_Cycle
