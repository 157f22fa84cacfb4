// Stand-ins until the phase dialogs land: they keep the program linked and do nothing.
#include "editor/dialogs/section_dialogs.hpp"

namespace Editor {

void Edit_Phase_Symmetry(int, int) {}

}  // namespace Editor
