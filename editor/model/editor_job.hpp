// The job the editor's window edits: the document of its control file.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Editor {

// The editor edits one control file per process. The refinement routines it calls still fill
// the program's one job, so the window's job is that one.
inline Refinement_Model::Refinement_Job& Editor_Job() { return Refinement_Model::Process_Job; }

}  // namespace Editor
