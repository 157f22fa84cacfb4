// Placeholders for keyword groups being written; each is replaced by its group's own file.
#include "calculator/keywords/keyword_groups.hpp"

namespace Calculator {

void Register_Expert_Debug_Keywords() {}
void Register_Cif_Export_Keywords() {}
void Register_Atom_List_Keywords() {}
void Register_Matrix_Keywords() {}
void Register_Program_Path_Keywords() {}
void Register_Sort_Shell_Keywords() {}
void Register_Generation_Keywords() {}
void Register_Reciprocal_Value_Keywords() {}
void Register_Run_Control_Keywords() {}
void Register_Displacement_Keywords() {}
void Register_Help_Keywords() {}

}  // namespace Calculator
