// Stand-ins until the editor's control-file operations lands: they keep the program linked and do nothing.
#include "editor/shell/editor_state.hpp"

namespace Editor {

void Take_Command_Line_File(int, char**) {}
void Open_Editor_Main_Window() {}
void Show_Editor_Status() {}
void Show_Job_Picture() {}
void Set_File_Menu_State(bool) {}
void Set_Section_Buttons_State(bool) {}
void Load_Control_File() {}
void New_Control_File() {}
void Open_Control_File() {}
void Save_Control_File() {}
void Save_Control_File_As() {}
void Reload_Control_File() {}
void Close_Control_File() {}
void Check_External_Change() {}
void Show_About_Box() {}
void Run_Refinement_Program() {}

}  // namespace Editor
