// Closing blocks of the control file: parameter limits, search control, single-crystal
// parameters, linear restraints, and the profile-intensity file of a simulated-annealing
// search.
#pragma once

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace RCF_Reader {

// The closing blocks after the last phase, in file order. A failure is left in FindFMT's
// state.
void Read_Closing_Blocks(Refinement_Model::Refinement_Job& job);

// The parameter numbers the tables hold: MaxPARAM once the arrays are allocated (0 before).
int Parameter_Limit(Refinement_Model::Refinement_Job& job);

// The blocks one by one (each returns false on failure, with the state set).
bool Read_Parameter_Limits(Refinement_Model::Refinement_Job& job);
bool Read_Search_Control(Refinement_Model::Refinement_Job& job);
bool Read_Single_Crystal_Parameters(Refinement_Model::Refinement_Job& job);
bool Read_Linear_Restraints(Refinement_Model::Refinement_Job& job);

// Reads the profile-intensity file of pattern k (1-based) into Profile_Intensity, replacing
// what was there; false with code 100 and a message on failure.
bool Read_Profile_Intensity_File(Refinement_Model::Refinement_Job& job, int k);

}  // namespace RCF_Reader
