// Stand-ins until the editor's main window lands: they keep the program linked and do nothing.
#include "editor/shell/editor_state.hpp"

namespace Editor {

void Open_Editor_Main_Window() {}
void Show_Editor_Status() {}
void Show_Job_Picture() {}
void Set_File_Menu_State(bool) {}
void Set_Section_Buttons_State(bool) {}
void Show_About_Box() {}

}  // namespace Editor
