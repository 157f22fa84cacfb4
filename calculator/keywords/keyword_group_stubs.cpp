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
void Register_Distance_Keywords() {}
void Register_Angle_Keywords() {}
void Register_Reciprocal_Value_Keywords() {}
void Register_Run_Control_Keywords() {}
void Register_Displacement_Keywords() {}
void Register_Space_Group_Info_Keywords() {}
void Register_Help_Keywords() {}
void Register_Element_Data_Keywords() {}
void Register_Web_Report_Keywords() {}
void Register_Device_Reference_Keywords() {}
void Register_Structure_Reading_Keywords() {}
void Register_Space_Group_List_Keywords() {}

}  // namespace Calculator
