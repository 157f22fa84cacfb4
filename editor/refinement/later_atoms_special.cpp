// Stand-in until the symmetry-mode atoms dialog lands: it keeps the program linked and does nothing.
#include "editor/refinement/refinement_dialogs.hpp"

namespace Editor {

void Symmetry_Mode_Atoms_Dialog(int) {}

}  // namespace Editor
