// What the end of a job does with the refined parameters as a whole: whether they may
// overwrite the control file or go to a second file beside it, the inverse matrix and the
// correlations in the listing, the final list of refined parameters and the record of a
// sequential run.
#pragma once

#include <span>
#include <string>
#include <vector>
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// The job runs in sequential mode (its command line began with "seq" or "cyc").
bool Sequential_Run(const Refinement_Model::Refinement_Job& job);

// The save rule: true when the refined values must go to <code>.new instead of the control
// file given by rcf: |cry| <= 1, every active pattern measured, rcf not already 2, the final
// Chi2 not below 1.2 times the initial one (a Chi2 that is not a number diverts too) and not
// a sequential run. Never true for rcf 0.
bool Control_File_Diverted(int rcf, int cry, bool all_profile, float initial_chi2, float final_chi2, bool sequential);

// The save step: the decision, the control-file writer and its messages, then unit 1 closed.
void Save_Refined_Control_File(Refinement_Model::Refinement_Job& job, bool all_profile);

// The inverse of the normal matrix (Mat = 3) and the correlations above 50 %, whatever their
// sign, in the listing; nothing when Nref <= 1 or Mat = 0.
void Write_Correlation_Listing(const Refinement_Model::Refinement_Job& job);
// The correlation lines of the refined parameters (above 50 % in absolute value).
std::vector<std::string> Correlation_Lines(const Refinement_Model::Refinement_Job& job);

// The final list of refined parameters in the listing.
void Write_Final_Parameter_List(const Refinement_Model::Refinement_Job& job);

// The block of this run in <code>.seq (started when Rpa = -3, which then becomes -2, appended
// when Rpa = -2); fraction and sigma are the weight fractions by phase - 1 as last computed.
void Write_Sequential_Record(Refinement_Model::Refinement_Job& job, std::span<const float> fraction, std::span<const float> sigma);

}  // namespace Refinement_Output
