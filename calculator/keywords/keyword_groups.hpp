// The keyword groups of the command-keyword reader. Each group adds the forms of its keywords to
// the reader's chain; their readings check the arguments, store them in the keyword state and
// raise the keyword's flag.
#pragma once

namespace Calculator {

void Register_Expert_Debug_Keywords();            // expert and debug switches
void Register_Cif_Export_Keywords();              // CIF and export-file keywords
void Register_Atom_List_Keywords();               // atom-list output and file-edit keywords
void Register_Reflection_File_Keywords();         // reflection-file and P4P-file keywords
void Register_Extinction_Search_Keywords();       // extinction and space-group search keywords
void Register_Reflection_Search_Keywords();       // reflection search and statistics keywords
void Register_Reflection_Selection_Keywords();    // reflection selection keywords
void Register_Matrix_Keywords();                  // transformation matrix keywords
void Register_Program_Path_Keywords();            // program path, report and settings keywords
void Register_Sort_Shell_Keywords();              // sort and shell keywords
void Register_Generation_Keywords();              // reflection generation and pattern simulation
void Register_Distance_Keywords();                // distance and connectivity keywords
void Register_Angle_Keywords();                   // angle, vector-angle and centroid keywords
void Register_Reciprocal_Value_Keywords();        // reciprocal-space value keywords
void Register_Run_Control_Keywords();             // run-control and shell keywords
void Register_Displacement_Keywords();            // displacement, transmission, 2-theta shift
void Register_Space_Group_Info_Keywords();        // space-group information and operators
void Register_Help_Keywords();                    // help and documentation keywords
void Register_Cell_Transformation_Keywords();     // cell-transformation and twinning keywords
void Register_Element_Data_Keywords();            // element and table-data keywords
void Register_Web_Report_Keywords();              // web page and state-report keywords
void Register_Device_Reference_Keywords();        // device reference keywords
void Register_Structure_Reading_Keywords();       // structure-file reading keywords
void Register_Space_Group_List_Keywords();        // space-group list selection

// Builds the whole chain afresh; false when a form was given by two keywords.
bool Register_All_Keyword_Groups();

}  // namespace Calculator
