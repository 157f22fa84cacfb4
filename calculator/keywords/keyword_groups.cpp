#include "calculator/keywords/keyword_groups.hpp"

#include "calculator/keywords/keyword_line.hpp"

namespace Calculator {

// Each group's registration goes through Register_Keyword_Forms, which refuses a form already
// in the chain; the wrapper below remembers a refusal.
// Every run of the program registers the groups: a chain that a complete registration built
// and that nothing changed since is that registration's result already, so it is kept.
bool Register_All_Keyword_Groups() {
    if (Keyword_Chain_Complete()) {
        Reset_Keyword_Chain_Status();
        return true;
    }
    Clear_Keyword_Forms();
    Reset_Keyword_Chain_Status();
    Register_Expert_Debug_Keywords();
    Register_Cif_Export_Keywords();
    Register_Atom_List_Keywords();
    Register_Reflection_File_Keywords();
    Register_Extinction_Search_Keywords();
    Register_Reflection_Search_Keywords();
    Register_Reflection_Selection_Keywords();
    Register_Matrix_Keywords();
    Register_Program_Path_Keywords();
    Register_Sort_Shell_Keywords();
    Register_Generation_Keywords();
    Register_Distance_Keywords();
    Register_Angle_Keywords();
    Register_Reciprocal_Value_Keywords();
    Register_Run_Control_Keywords();
    Register_Displacement_Keywords();
    Register_Space_Group_Info_Keywords();
    Register_Help_Keywords();
    Register_Cell_Transformation_Keywords();
    Register_Element_Data_Keywords();
    Register_Web_Report_Keywords();
    Register_Device_Reference_Keywords();
    Register_Structure_Reading_Keywords();
    Register_Space_Group_List_Keywords();
    if (!Keyword_Chain_Status()) return false;
    Mark_Keyword_Chain_Complete();
    return true;
}

}  // namespace Calculator
