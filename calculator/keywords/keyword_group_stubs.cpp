// Placeholders for keyword groups being written; each is replaced by its group's own file.
#include "calculator/keywords/keyword_groups.hpp"

namespace Calculator {

void Register_Expert_Debug_Keywords() {}
void Register_Cif_Export_Keywords() {}
void Register_Atom_List_Keywords() {}
void Register_Reflection_File_Keywords() {}
void Register_Extinction_Search_Keywords() {}
void Register_Reflection_Search_Keywords() {}
void Register_Reflection_Selection_Keywords() {}
void Register_Program_Path_Keywords() {}
void Register_Distance_Keywords() {}
void Register_Angle_Keywords() {}
void Register_Run_Control_Keywords() {}
void Register_Space_Group_Info_Keywords() {}
void Register_Help_Keywords() {}
void Register_Cell_Transformation_Keywords() {}
void Register_Element_Data_Keywords() {}
void Register_Web_Report_Keywords() {}
void Register_Device_Reference_Keywords() {}
void Register_Structure_Reading_Keywords() {}
void Register_Space_Group_List_Keywords() {}

}  // namespace Calculator
