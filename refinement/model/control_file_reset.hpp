// The reset the control-file reader runs once it has read the file's head.
#pragma once

#include <functional>

namespace Refinement_Model {

struct Refinement_Job;

// The reset of the job being read: Reset_Model_Defaults unless a program with a reset of its
// own (the control-file editor) sets it.
inline std::function<void(Refinement_Job& job)> Control_File_Reset_Hook;

}  // namespace Refinement_Model
