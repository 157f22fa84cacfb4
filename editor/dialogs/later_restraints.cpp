// Stand-in until the restraints dialog lands: it keeps the program linked and does nothing.
#include "editor/dialogs/section_dialogs.hpp"

namespace Editor {

void Edit_Restraints_Information() {}

}  // namespace Editor
