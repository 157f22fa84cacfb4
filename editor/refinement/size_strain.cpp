// Stand-in until the size and strain dialog lands: it keeps the program linked and does nothing.
#include "editor/refinement/refinement_dialogs.hpp"

namespace Editor {

void Size_Strain_Dialog(int&, int&) {}

}  // namespace Editor
