// Stand-ins until the dialogs of a pattern and of a phase in a pattern land.
#include "editor/refinement/refinement_dialogs.hpp"

namespace Editor {

void Hkl_Shifts_Dialog(int, int) {}

}  // namespace Editor
