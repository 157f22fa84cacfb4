// The job the editor's window edits: the document of its control file.
#pragma once

#include "platform/runtime/program_record.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Editor {

// The editor edits one control file per process: the job of the program's record
// (Editor_State::Model, editor/editor_record.hpp), which the program's main installs for the
// run. Where no main installed one (a test of one dialog), a start job made on first use.
inline Refinement_Model::Refinement_Job& Editor_Job() {
    return runtime::Current_Record<Refinement_Model::Refinement_Job>();
}

}  // namespace Editor
