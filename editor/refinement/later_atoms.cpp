// Stand-ins until the atoms dialogs lands: they keep the program linked and do nothing.
#include "editor/refinement/refinement_dialogs.hpp"

namespace Editor {

void Standard_Atoms_Dialog(int) {}
void Magnetic_Atoms_Dialog(int) {}
void Conical_Atoms_Dialog(int) {}
void Rigid_Body_Atoms_Dialog(int) {}

}  // namespace Editor
