// The control-file (RCF) reader: the whole file read into the refinement model, block by
// block, each block reader continuing where the previous one stopped. Every reader leaves
// a failure in FindFMT's state (see rcf_reading.hpp) and returns at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace RCF_Reader {

// The whole file, open on unit 1 at its first line. The normal run passes 1, the
// sequential mode nothing.
void Read_RCF_Control_File(Refinement_Model::Refinement_Job& job, std::optional<int> plot_request = std::nullopt);

// Everything from the per-pattern global parameters to the end of the phase blocks.
void Read_Pattern_Global_Parameters(Refinement_Model::Refinement_Job& job);

// Phase block of phase n (1-based); natoms receives the phase's number of atom entries.
void Read_Phase_Block(Refinement_Model::Refinement_Job& job, int n, int& natoms);

// Atom block of phase n: nat atom entries.
void Read_Atom_Block(Refinement_Model::Refinement_Job& job, int n, int nat);

// Profile parameters of phase n for every pattern, with its size, strain, shift and
// further lines.
void Read_Phase_Profile_Block(Refinement_Model::Refinement_Job& job, int n);

// Distance, angle and moment restraints of phase n.
void Read_Soft_Constraints(Refinement_Model::Refinement_Job& job, int n);

}  // namespace RCF_Reader
