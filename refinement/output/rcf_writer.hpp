// The control-file writer's blocks. Write_RCF_Control_File (later_services.hpp) writes the
// header and the global and pattern blocks, then for each phase its head, symmetry and atom
// blocks and its groups of lines per pattern, and ends with the job-wide closing blocks; every
// block writes on the open unit it is given, in the layout the control-file reader reads back.
#pragma once

namespace Refinement_Output {

// Separator and R_Bragg lines, name, commands, phase items, contributions, bond-valence
// settings, space group and symmetry operators of phase `phase`.
void Write_RCF_Phase_Head_Blocks(int unit, int phase);
// The atoms of the phase's kind (nuclear, magnetic, rigid bodies), form-factor, multipole and
// orbital blocks, symmetry modes and the multiple cell transformation.
void Write_RCF_Phase_Atom_Blocks(int unit, int phase);
// For each pattern the phase contributes to: scale, profile, cell, orientation and the further
// optional blocks up to TLS and special reflections; then the phase's propagation vectors,
// chiral fractions and soft constraints.
void Write_RCF_Phase_Pattern_Groups(int unit, int phase);
// After the last phase: limits, search, single-crystal, restraint and plot-range blocks.
void Write_RCF_Closing_Blocks(int unit);

}  // namespace Refinement_Output
