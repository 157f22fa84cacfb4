// The control-file writer's blocks. Write_RCF_Control_File (later_services.hpp) writes the
// header and the global and pattern blocks, then for each phase its head, symmetry and atom
// blocks and its groups of lines per pattern, and ends with the job-wide closing blocks; every
// block writes on the open unit it is given, in the layout the control-file reader reads back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_atom_block.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// Separator and R_Bragg lines, name, commands, phase items, contributions, bond-valence
// settings, space group and symmetry operators of phase `phase`.
void Write_RCF_Phase_Head_Blocks(Refinement_Model::Refinement_Job& job, int unit, int phase);
// Pieces of that head which the search's solution files write too. The COMMANDS block, its
// MAGDOM lines rewritten with the current domain populations and their codewords (formed for
// the text when the model's codes are decoded, the model's codes left as they are).
void Write_RCF_Phase_Commands(Refinement_Model::Refinement_Job& job, int unit, int phase);
// The phase control lines in this job's layout; a given `irf` stands in every Irf column.
void Write_RCF_Phase_Control_Lines(Refinement_Model::Refinement_Job& job, int unit, int phase, std::optional<int> irf = std::nullopt);
// Bond-valence settings, the space-group line, the symmetry block and the time reversal.
void Write_RCF_Phase_Symmetry_Blocks(const Refinement_Model::Refinement_Job& job, int unit, int phase);
// The atoms of the phase's kind (nuclear, magnetic, rigid bodies), form-factor, multipole and
// orbital blocks, symmetry modes and the multiple cell transformation.
void Write_RCF_Phase_Atom_Blocks(Refinement_Model::Refinement_Job& job, int unit, int phase);
// For each pattern the phase contributes to: scale, profile, cell, orientation and the further
// optional blocks up to TLS and special reflections; then the phase's propagation vectors,
// chiral fractions and soft constraints.
void Write_RCF_Phase_Pattern_Groups(Refinement_Model::Refinement_Job& job, int unit, int phase);
// The refinement flags of the first `count` amplitudes of a symmetry-mode phase as its A_MODES line writes them
// after the count: the Fortran edit descriptor of the values and the values. read_back is
// false when no form of the line gives every flag back to the control-file reader (the reader
// takes at most 100 integers from the line, and a first flag within +-2 makes the flags past
// them 0); the usual form is written all the same.
struct Mode_Flag_Line {
    std::string format;
    std::vector<int> values;
    bool read_back = true;
};
Mode_Flag_Line A_Modes_Line(const RCF_Reader::Amplitude_Flag_List& flags, int count);

// After the last phase: limits, search, single-crystal, restraint and plot-range blocks.
void Write_RCF_Closing_Blocks(Refinement_Model::Refinement_Job& job, int unit);

// The switch to write: in the editor's build, the file's value while the model still holds the
// one the reader made of it, so that a file opened and saved keeps its switches; otherwise (and
// after an edit) the model's.
int Written_Switch(int value, const Refinement_Model::Switch_As_Read& as_read);

// The writer takes the angles of a rigid body's atoms (DEG above 0) in radians, as the run's
// set-up holds them, and writes them in degrees. A model read and not set up for a run holds
// the file's degrees: this puts the atom's angles in radians for the writer.
void Rigid_Body_Angles_To_Radians(Refinement_Model::Atom_Record& atom);

}  // namespace Refinement_Output
