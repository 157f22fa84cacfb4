#pragma once
// The old names of the job's members, for the tests that still set up and read the program's
// one job through them. The engine's routines are handed the job they work on; a test passes
// `Refinement_Model::Process_Job`.
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {
}  // namespace Refinement_Model

namespace Refinement_Calc {
inline auto& Group_Molecules = Refinement_Model::Process_Job.Group_Molecules;
inline auto& Molecule_Error_Flag = Refinement_Model::Process_Job.Molecule_Error_Flag;
inline auto& Molecule_Error_Message = Refinement_Model::Process_Job.Molecule_Error_Message;
inline auto& Rigid_Body_Gradients = Refinement_Model::Process_Job.Rigid_Body_Gradients;
inline auto& Modulated_Cell_Multiplicities = Refinement_Model::Process_Job.Modulated_Cell_Multiplicities;
}  // namespace Refinement_Calc

namespace Refinement_Cycle {
inline auto& Analysis_Noise_Seeds = Refinement_Model::Process_Job.Analysis_Noise_Seeds;
inline auto& Job_Clock_State = Refinement_Model::Process_Job.Job_Clock_State;
}  // namespace Refinement_Cycle
