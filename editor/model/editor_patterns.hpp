// Removal of a pattern from the editor's model.
#pragma once

#include "refinement/model/refinement_job.hpp"

#include <string>

namespace Editor {

// Removes pattern n (1 to NPATT) from the job and lowers NPATT by one: every per-pattern
// datum of the later patterns moves down one place and the dynamic arrays lose the pattern's
// column (Refinement_Model::Delete_Pattern_From_Model), the last pattern included. With a
// single pattern only NPATT is lowered (the arrays keep their one column). Returns an empty
// text when done; otherwise the message to show, and the model is as it was.
std::string Remove_Pattern(Refinement_Model::Refinement_Job& job, int n);

}  // namespace Editor
