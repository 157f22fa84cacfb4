// Stand-ins until the profile and size-strain dialogs lands: they keep the program linked and do nothing.
#include "editor/refinement/refinement_dialogs.hpp"

namespace Editor {

void Profile_Parameters_Dialog(int, int) {}
void Size_Strain_Dialog(int&, int&) {}

}  // namespace Editor
