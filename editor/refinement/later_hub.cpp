// Stand-ins until the Refinement Information dialog and its small dialogs lands: they keep the program linked and do nothing.
#include "editor/refinement/refinement_dialogs.hpp"

namespace Editor {

void Refinement_Information_Dialog() {}
void Show_Pattern_Page(int) {}
void Show_Phase_Page(int) {}
void Open_Background_Dialog(int) {}
void Open_Atoms_Dialog(int) {}
void Background_Points_Dialog(int) {}
void Background_Coefficients_Dialog(int) {}
int Read_Background_Points_File(const std::string&, int, int& count) { count = 0; return 1; }
void Micro_Absorption_Dialog(int) {}
void Propagation_Vectors_Dialog(int) {}
void Further_Parameters_Dialog(int, int) {}
void Integrated_Intensities_Dialog(int, int) {}
void Hkl_Shifts_Dialog(int, int) {}
void Instrumental_Parameters_Dialog(int) {}

}  // namespace Editor
