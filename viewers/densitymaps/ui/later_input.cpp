// Stand-ins for the Input Data dialog, the level dialogs and the level command until they are
// built: no dialog opens and nothing changes.
#include "viewers/densitymaps/ui/input_dialog.hpp"

namespace Densmap {

void Input_Data_Dialog(int) {}
void Data_Files_Tab(const std::string&) {}
void Cell_Tab(const std::string&) {}
void Space_Group_Tab(const std::string&) {}
void Fourier_Tab(const std::string&) {}
void Atoms_Tab(const std::string&) {}
void Reflections_Tab(const std::string&) {}
void Peaks_Tab(const std::string&) {}
void Output_Tab(const std::string&) {}
void New_Fourier_Input() {}
void Edit_Input_Tab(int) {}
void Level_Colours_Dialog() {}
void Level_Styles_Dialog() {}
void Define_Map_Levels() {}

}  // namespace Densmap
