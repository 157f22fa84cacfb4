// Stand-ins until the phase dialogs and the structure import lands: they keep the program linked and do nothing.
#include "editor/dialogs/section_dialogs.hpp"

namespace Editor {

void Import_Shelx_Structure() {}
void Import_Cif_Structure() {}
void Import_Lmk_Structure(const std::string&) {}
void Edit_Phases_Information() {}
void Edit_Pattern_Contribution(int) {}
void Edit_Phase_Symmetry(int, int) {}

}  // namespace Editor
