// Stand-ins until the constraints and restraints dialogs lands: they keep the program linked and do nothing.
#include "editor/dialogs/section_dialogs.hpp"

namespace Editor {

void Edit_Constraints_Definitions() {}
void Edit_Restraints_Information() {}

}  // namespace Editor
