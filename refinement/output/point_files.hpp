// Point files of a pattern at the end of the run (background, difference, XYDATA), the
// simulated counts, the monitor rescaling and the TOF resolution template; and the naming and
// whole-file opening that the end-of-run writers of point and reflection files share.
#pragma once

#include <string>

#include "platform/runtime/whole_file.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Output {

// "_<n>" when the job numbers its files by pattern (a multi-pattern job), else "".
std::string Pattern_File_Suffix(const Refinement_Model::Refinement_Job& job, int pattern);

// The job code without trailing blanks.
std::string Job_Code(const Refinement_Model::Refinement_Job& job);

// Whether `name` is the job's control file (<code>.rcf) or the data file of one of its patterns.
bool Is_Job_Input_File(Refinement_Model::Refinement_Job& job, const std::string& name);

// Opens `name` to be written whole on `unit`. A job input (Is_Job_Input_File) is refused with
// a screen line and false. On failure the job error pair receives
// " => Error opening file: <name> Unit:<unit>"; with `stop` the job stops with it, otherwise
// the message goes to the screen and false is returned (files whose loss the job survives).
bool Open_Whole_Job_File(Refinement_Model::Refinement_Job& job, runtime::Whole_File& file, const std::string& name, int unit, bool stop = true);
// Puts the finished file in place; a failed write, close or rename is reported on the screen
// and the target is left as it was.
bool Commit_Whole_Job_File(runtime::Whole_File& file);

// The point file of Ppl 2, 3 or 4: "<code>[_n].bac", or "<code>[_n]_new.bac" when that name is
// the background the job reads (input_background receives that name, else "").
std::string Point_File_Name(Refinement_Model::Refinement_Job& job, int pattern, std::string* input_background = nullptr);

// The TOF resolution template: "TOF_irf_file.irf"; a multi-pattern job "<code>_TOF_irf_file.irf".
std::string TOF_Template_File_Name(const Refinement_Model::Refinement_Job& job);

// Monitor rescaling of a data file read apart from the model: the number of pairs the heading
// announces (start, step, end), cut to `points`; 0 when the step gives no count.
int Monitor_Pair_Count(float start, float step, float end, int points);

}  // namespace Refinement_Output
