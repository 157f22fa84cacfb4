// Services of the run's set-up that the control-file reader calls: the resolution-file reader,
// the symmetry constraints and the job driver's error pair. The run set-up replaces the two
// routines; until then they do nothing and succeed.
#pragma once

#include <functional>
#include <string>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// The job driver's error flag and message are the job's Job_Error and Job_Error_Message
// (refinement_job.hpp): set by the resolution-file reader when it fails, cleared when the
// model is reset for a new control file.

// Reads the instrumental resolution file of pattern p (1-based).
void Read_Resolution_File(Refinement_Job& job, int pattern);

// Completes the codes of every phase from its constraint keywords and its symmetry: opposite
// propagation vectors, d-limits, cell codes by Laue class and the site constraints of the
// atoms. Called once after the last phase block; with the debug listing open the multipliers
// and the site analysis go there. A count the model cannot hold sets the reading error state.
void Apply_Symmetry_Constraints(Refinement_Job& job);

// One line of the user's answer to a prompt: blank in the window and silent builds, a line
// of standard input in the console build (blank at its end). Tests install their own source.
// The source is the process's Answer_Line_Source (refinement_job.hpp).
std::string Read_Answer_Line();

}  // namespace Refinement_Model
