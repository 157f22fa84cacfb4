// Stand-ins until the nuclear-magnetic, modulated and symmetry-mode atoms dialogs lands: they keep the program linked and do nothing.
#include "editor/refinement/refinement_dialogs.hpp"

namespace Editor {

void Nuclear_Magnetic_Atoms_Dialog(int) {}
void Modulated_Atoms_Dialog(int) {}
void Symmetry_Mode_Atoms_Dialog(int) {}

}  // namespace Editor
