// The set-up of the rigid-body groups of a phase at the start of every cycle: origins,
// orientations, rotation matrices, internal coordinates and the positions of the group atoms
// from the current parameter values, with the checks of the input.
#pragma once

namespace Refinement_Calc {

// Sets up every group of phase `phase` for the parameter values of `pattern`; the phase's
// atoms are the global atoms atom_offset+1 .. atom_offset+atom_count. Writes the group listing
// and the TLS report, opens the phase's .ort file once per execution. Input errors stop the
// program through Show_Stop_Warning.
void Set_Up_Rigid_Body_Groups(int pattern, int phase, int atom_count, int atom_offset);

}  // namespace Refinement_Calc
