// Limited angles of a search held in radians. A rigid-body phase may give its angles in
// degrees (DEG 1); the run turns them into radians, and a Monte Carlo or simulated-annealing
// search then moves them inside boxes and by steps that must be in radians too. The limits,
// step and value of such a limited parameter are converted with the angles and marked
// (VL_Ch); the control-file writer turns the marked entries back into degrees, and the
// search reports show their values in degrees, as the control file gives them.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// Whether the run is a Monte Carlo (or grid) or simulated-annealing search.
bool Is_Structure_Search(const Refinement_Job& job);

// Multiplies the value and spread (VALX, SVALX), the limits (VLIM1, VLIM2) and the step (DVX)
// of limited parameter l (1-based position in the limits list) by the factor. Entries the
// arrays do not hold are left alone.
void Scale_Limited_Entry(Refinement_Job& job, int l, float factor);

// Whether limited parameter l is held in radians while the control file gives it in degrees.
bool Limited_Entry_In_Radians(const Refinement_Job& job, int l);

// A value of limited parameter l (or of parameter number p) as the control file gives it:
// in degrees when the run holds it in radians, else unchanged.
float Limited_Value_As_Given(const Refinement_Job& job, int l, float value);
float Parameter_Value_As_Given(const Refinement_Job& job, int p, float value);

}  // namespace Refinement_Model
