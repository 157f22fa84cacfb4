#pragma once
// The old names of the job's members, for the tests that still set up and read the program's
// one job through them. The engine's routines are handed the job they work on; a test passes
// `Refinement_Model::Process_Job`.
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {
}  // namespace Refinement_Model

// The structure factors' and the cycle's records.
namespace Refinement_Calc {
inline auto& Group_Molecules = Refinement_Model::Process_Job.Group_Molecules;
inline auto& Molecule_Error_Flag = Refinement_Model::Process_Job.Molecule_Error_Flag;
inline auto& Molecule_Error_Message = Refinement_Model::Process_Job.Molecule_Error_Message;
inline auto& Rigid_Body_Gradients = Refinement_Model::Process_Job.Rigid_Body_Gradients;
inline auto& Modulated_Cell_Multiplicities = Refinement_Model::Process_Job.Modulated_Cell_Multiplicities;
inline auto& Rigid_Body_Model = Refinement_Model::Process_Job.Rigid_Body_Model;
}  // namespace Refinement_Calc

namespace Refinement_Cycle {
inline auto& Analysis_Noise_Seeds = Refinement_Model::Process_Job.Analysis_Noise_Seeds;
inline auto& Job_Clock_State = Refinement_Model::Process_Job.Job_Clock_State;
}  // namespace Refinement_Cycle

// The run set-up's records.
namespace Refinement_Setup {
inline auto& Site_Occupation_Numbers = Refinement_Model::Process_Job.Site_Occupation_Numbers;
inline auto& Cylinder_Absorption = Refinement_Model::Process_Job.Cylinder_Absorption;
inline auto& Incident_Spectrum_Histogram = Refinement_Model::Process_Job.Incident_Spectrum_Histogram;
inline auto& Working_Profile = Refinement_Model::Process_Job.Working_Profile;
inline auto& Initial_Magnetic_Form_Factors = Refinement_Model::Process_Job.Initial_Magnetic_Form_Factors;
inline auto& Gaussian_Fit_Points = Refinement_Model::Process_Job.Gaussian_Fit_Points;
inline auto& Gaussian_Fit_S2 = Refinement_Model::Process_Job.Gaussian_Fit_S2;
inline auto& Gaussian_Fit_Y = Refinement_Model::Process_Job.Gaussian_Fit_Y;
}  // namespace Refinement_Setup

namespace Refinement_Output {
inline auto& Final_Tables = Refinement_Model::Process_Job.Final_Tables;
}  // namespace Refinement_Output

namespace Refinement_Intensities {
inline auto& Laue_Generated_Reflections = Refinement_Model::Process_Job.Laue_Generated_Reflections;
inline auto& Laue_Correction_List = Refinement_Model::Process_Job.Laue_Correction_List;
inline auto& Wavelength_Histogram_Counts = Refinement_Model::Process_Job.Wavelength_Histogram_Counts;
inline auto& Laue_Data_Read = Refinement_Model::Process_Job.Laue_Data_Read;
inline auto& Max_Dif_Sig = Refinement_Model::Process_Job.Max_Dif_Sig;
inline auto& Last_Intensity_Agreement = Refinement_Model::Process_Job.Last_Intensity_Agreement;
}  // namespace Refinement_Intensities

namespace Refinement_Search {
inline auto& Search_References = Refinement_Model::Process_Job.Search_References;
inline auto& Solution_Costs = Refinement_Model::Process_Job.Solution_Costs;
inline auto& Mode_Position_Table_Built = Refinement_Model::Process_Job.Mode_Position_Table_Built;
}  // namespace Refinement_Search
