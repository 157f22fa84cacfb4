// The numerical peak profile and a pattern's intensity corrections, read from their files at
// the start of the pattern's conditions section.
#pragma once

#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Units the two files are read on.
inline constexpr int Numerical_Profile_Unit = 24;
inline constexpr int Intensity_Correction_Unit = 25;

// Pattern n (1-based): reads the numerical profile when the pattern uses profile function 8
// and the run has not read it yet, and the intensity-correction file when its Cor is not 0.
// A file that cannot be opened or read, or a count beyond its table, stops the program.
void Read_Profile_And_Correction_Files(Refinement_Model::Refinement_Job& job, int n);

// The numerical profile ("<code>.shp", else "global.shp") into Job.Numerical_Profile.
void Read_Numerical_Profile(Refinement_Model::Refinement_Job& job, int n);
// Pattern n's correction file ("<code><sfx>.cor", else "cor<sfx>.cor") into its record.
void Read_Intensity_Corrections(Refinement_Model::Refinement_Job& job, int n);

// The per-pattern suffix of job file names: "_" and the pattern number in a job of more than one
// pattern, nothing otherwise.
std::string Pattern_File_Suffix(const Refinement_Model::Refinement_Job& job, int n);

}  // namespace Refinement_Setup
