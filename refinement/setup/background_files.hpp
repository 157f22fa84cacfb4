// Background files and the starting background: the additional background profiles a
// pattern asks for, the background of every point from the pattern's background model or its
// background file (".bac", one value per point or abscissa-value lines), and the linear
// combination of the additional profiles added to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "refinement/model/job_files.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Creates the store when it is not made yet (extents from every pattern of the job) and adds
// its size, 4 bytes per value, to the model's array byte count.
void Make_Background_Profile_Store(Refinement_Model::Refinement_Job& job);

// The name of additional profile k of pattern n is Refinement_Model::Additional_Profile_File_Name
// (job_files.hpp), which the run's inputs are listed by too.
using Refinement_Model::Additional_Profile_File_Name;

// Pass 1: the additional profiles of every pattern with MORE 2 or 3 (Int off), read into a
// new store, with the listing lines. A missing or short file stops the program.
void Read_Additional_Background_Profiles(Refinement_Model::Refinement_Job& job);

// Pass 2: the starting background BK of every pattern (Int off) from its model or its
// background file, plus the additional profiles. A missing or short background file stops
// the program.
void Compute_Starting_Background(Refinement_Model::Refinement_Job& job);

// Both passes, in order: step 13 of the run set-up.
void Set_Up_Backgrounds(Refinement_Model::Refinement_Job& job);

// Pattern n's starting background from its background file on unit 12 (title line, then one
// value per point, or abscissa-value lines for variable-step data).
void Read_Background_File(Refinement_Model::Refinement_Job& job, int n);

// The twelve-term background polynomial at abscissa x, B the 12 values Bck_0..Bck_11.
float Polynomial_Background(const float* B, float bkpos, float x);

}  // namespace Refinement_Setup
