// Removal of a pattern from the editor's model.
#pragma once

#include <string>

namespace Editor {

// Removes pattern n (1 to NPATT) from the model and lowers NPATT by one: every per-pattern
// datum of the later patterns moves down one place and the dynamic arrays lose the pattern's
// column (Refinement_Model::Delete_Pattern_From_Model), the last pattern included. With a
// single pattern only NPATT is lowered (the arrays keep their one column). Returns an empty
// text when done; otherwise the message to show, and the model is as it was.
std::string Remove_Pattern(int n);

}  // namespace Editor
