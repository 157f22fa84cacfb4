// Services of the run's set-up that the control-file reader calls: the resolution-file reader,
// the symmetry constraints and the job driver's error pair. The run set-up replaces the two
// routines; until then they do nothing and succeed.
#pragma once

#include <functional>
#include <string>

namespace Refinement_Model {

// The job driver's error flag and message (512 characters): set by the resolution-file
// reader when it fails, cleared when the model is reset for a new control file.
inline bool Job_Error = false;
inline std::string Job_Error_Message;

// Reads the instrumental resolution file of pattern p (1-based).
void Read_Resolution_File(int pattern);

// Derives the symmetry constraints of every phase (with debug, a listing of them).
void Apply_Symmetry_Constraints(bool debug);

// One line of the user's answer to a prompt: blank in the window and silent builds, a line
// of standard input in the console build (blank at its end). Tests install their own source.
using Answer_Source = std::function<std::string()>;
inline Answer_Source Answer_Line_Source;
std::string Read_Answer_Line();

}  // namespace Refinement_Model
