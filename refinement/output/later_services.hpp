// Writers the end-of-run driver calls that live outside the final-output listings: the
// control-file writer, the plot and profile files, the microstructure lines, the size and strain
// files and the array report, each built in its own file of this group.
#pragma once

#include "refinement/output/final_reflection.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// The complete control file with the refined values, written whole: over the job's control
// file when Rcf is 1, into <code>.new otherwise.
void Write_RCF_Control_File(Refinement_Model::Refinement_Job& job);

// Anomalous-scattering plot files of pattern p against the reference pattern.
void Write_Difference_Plot_File(Refinement_Model::Refinement_Job& job, int pattern, int reference, int points, int reference_points);
void Write_Anomalous_Dispersion_Files(Refinement_Model::Refinement_Job& job, int pattern, int reference, int points);

// Plot and profile files of a pattern.
void Write_Calculated_Pattern_File(Refinement_Model::Refinement_Job& job, int pattern, float maximum);
void Write_Pl_Files_Code4(Refinement_Model::Refinement_Job& job, int pattern, int reflections, float minimum, float maximum);
void Write_Pl_Files_Code5(Refinement_Model::Refinement_Job& job, int pattern, int reflections, float minimum, float maximum);
void Write_Pl_Files_Code6(Refinement_Model::Refinement_Job& job, int pattern, int reflections, float minimum, float maximum);
void Write_Grace_Project_File(Refinement_Model::Refinement_Job& job, int pattern, int reflections, float maximum, int points);
// The three profile files write on unit 17, which the caller opens and closes.
void Write_Stepped_Profile_File(Refinement_Model::Refinement_Job& job, int pattern, int total_nvk, int reflections, float zero, float maximum);
void Write_Igor_Waves_File(Refinement_Model::Refinement_Job& job, int pattern, int reflections, int nph, int points);
void Write_Prf_File(Refinement_Model::Refinement_Job& job, int pattern, int reflections, int total_nvk, float minimum, float maximum);
void List_Pattern_Points(Refinement_Model::Refinement_Job& job, int pattern);

// The microstructure line of reflection r on unit 29 with its sums; no_size and no_strain
// come back 1 when the reflection had no size (strain) broadening.
void List_Reflection_Microstructure(Refinement_Model::Refinement_Job& job, int pattern, int phase, const Final_Reflection& r, Microstructure_Sums& sums,
                                    int& no_size, int& no_strain);
void Write_Size_File(Refinement_Model::Refinement_Job& job, int phase, int pattern);
void Write_Strain_File(Refinement_Model::Refinement_Job& job, int phase, int pattern);
void Report_Array_Dimensions(Refinement_Model::Refinement_Job& job, int unit);

}  // namespace Refinement_Output
